// Pieces of a job spread over threads: each runs once, on a worker of its own numbering, and a
// failing piece fails the job only after the others have run.
#include "platform/ParallelFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(ParallelFor, EveryPieceRunsOnceOnAWorkerBelowTheThreadCount) {
  for (const std::size_t threads : {1u, 2u, 4u, 9u}) {
    std::vector<std::atomic<int>> runs(500);
    std::mutex lock;
    std::set<std::thread::id> ids;
    std::vector<std::set<std::thread::id>> byWorker(threads);
    ParallelFor(runs.size(), threads, [&](std::size_t i, std::size_t worker) {
      ++runs[i];
      // The sets are shared by the workers and need the lock; the run counters are atomic and do
      // not.
      std::lock_guard<std::mutex> g(lock);
      // ASSERT leaves only this lambda, which is enough to keep a worker number out of range from
      // indexing byWorker.
      ASSERT_LT(worker, threads);
      byWorker[worker].insert(std::this_thread::get_id());
      ids.insert(std::this_thread::get_id());
    });
    for (std::size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i], 1) << i << " of " << threads;
    // A worker is one thread, and worker 0 the caller.
    for (const auto& w : byWorker) {
      EXPECT_LE(w.size(), 1u);
    }
    // The other workers may take every piece before the caller gets one, so worker 0 is compared
    // only if it ran something.
    if (!byWorker[0].empty()) {
      EXPECT_EQ(*byWorker[0].begin(), std::this_thread::get_id());
    }
    EXPECT_LE(ids.size(), threads);
  }
}

TEST(ParallelFor, NoPiecesRunNothingAndMoreThreadsThanPiecesAreNotStarted) {
  int runs = 0;
  ParallelFor(0, 8, [&](std::size_t, std::size_t) { ++runs; });
  EXPECT_EQ(runs, 0);
  std::atomic<std::size_t> highest{0};
  ParallelFor(2, 8, [&](std::size_t, std::size_t worker) {
    // Keeps the highest worker number seen. A failed exchange reloads h, so the loop ends once the
    // stored number is at least this worker's. With two pieces only 0 and 1 may appear, although
    // eight threads are allowed.
    std::size_t h = highest.load();
    while (worker > h && !highest.compare_exchange_weak(h, worker)) {
    }
  });
  EXPECT_LT(highest.load(), 2u);
}

TEST(ParallelFor, AFailingPieceIsThrownAfterTheOthersRan) {
  for (const std::size_t threads : {1u, 4u}) {
    std::atomic<int> runs{0};
    EXPECT_THROW(ParallelFor(100, threads,
                             [&](std::size_t i, std::size_t) {
                               ++runs;
                               if (i == 3) throw std::runtime_error("piece 3");
                             }),
                 std::runtime_error);
    // All 100 pieces count, the failing one included, and with a single thread as well: the loop
    // must not stop at piece 3 there either.
    EXPECT_EQ(runs, 100) << threads;
  }
}

TEST(ParallelThreads, SmallJobsStayOnTheCallerAndLargeOnesAreCapped) {
  // The second argument is the number of pieces that justifies one thread: 47 / 24 gives 1 and 48
  // / 24 gives 2. For 100000 the quotient is far above the cap, which is 8 unless a third argument
  // sets it.
  EXPECT_EQ(ParallelThreads(0, 24), 1u);
  EXPECT_EQ(ParallelThreads(47, 24), 1u);
  // hardware_concurrency may return 0 when the count is unknown, so at least one core is assumed,
  // as the expected results need.
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  EXPECT_EQ(ParallelThreads(48, 24), std::min<std::size_t>(2, cores));
  EXPECT_EQ(ParallelThreads(100000, 24), std::min<std::size_t>(8, cores));
  EXPECT_EQ(ParallelThreads(100000, 24, 3), std::min<std::size_t>(3, cores));
}

TEST(ParallelFor, BesideRunsOnAThreadOfItsOwnAndBothAreDoneOnReturn) {
  // Plain values written on both sides and read after the return: a missing join is a race.
  std::vector<int> besideValues, hereValues;
  std::thread::id besideThread, hereThread;
  // The first callable gets the new thread and the second stays on the caller, which the thread
  // ids below confirm.
  RunBeside(
      [&] {
        besideThread = std::this_thread::get_id();
        for (int i = 0; i < 1000; ++i) besideValues.push_back(i);
      },
      [&] {
        hereThread = std::this_thread::get_id();
        for (int i = 0; i < 1000; ++i) hereValues.push_back(-i);
      });
  EXPECT_EQ(besideValues.size(), 1000u);
  EXPECT_EQ(hereValues.size(), 1000u);
  EXPECT_EQ(hereThread, std::this_thread::get_id());
  EXPECT_NE(besideThread, std::this_thread::get_id());
}

TEST(ParallelFor, BesideFailuresAreThrownAfterBothRanTheCallersFirst) {
  struct TCase {
    bool BesideThrows, HereThrows;
    const char* Expected;
  };
  // When both fail only one exception can leave the call, and it is the one from the caller's own
  // side.
  for (const TCase& c : {TCase{true, false, "beside"}, TCase{false, true, "here"}, TCase{true, true, "here"}}) {
    std::atomic<int> runs{0};
    try {
      RunBeside(
          [&] {
            ++runs;
            if (c.BesideThrows) throw std::runtime_error("beside");
          },
          [&] {
            ++runs;
            if (c.HereThrows) throw std::runtime_error("here");
          });
      ADD_FAILURE() << "nothing thrown, expected " << c.Expected;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.Expected);
    }
    // The count is 2 in each case: a failure on one side neither skips nor abandons the other.
    EXPECT_EQ(runs, 2) << c.Expected;
  }
}
