/*
 * Runs work on several threads with the caller always taking part, so a job completes even when no
 * thread can be started. Exceptions are caught on the thread where they occur, since one leaving a
 * thread's function would end the program, and are thrown again on the caller after the joins.
 */
#include "platform/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

std::size_t ParallelThreads(std::size_t count, std::size_t minPerThread, std::size_t maxThreads) {
  // hardware_concurrency may answer 0 when the number is unknown.
  const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
  // With 1000 pieces and a minimum of 300 this gives 3 threads, if cores and maxThreads allow as
  // many.
  const std::size_t byWork = minPerThread == 0 ? count : count / minPerThread;
  return std::max<std::size_t>(1, std::min({cores, maxThreads, byWork}));
}

void ParallelFor(std::size_t count, std::size_t threads,
                 const std::function<void(std::size_t index, std::size_t worker)>& work) {
  // At least 1 even for a count of 0, so threads - 1 below cannot wrap around.
  threads = std::max<std::size_t>(1, std::min(threads, count));
  std::atomic<std::size_t> next{0};
  std::mutex failureLock;
  std::exception_ptr failure;
  auto run = [&](std::size_t worker) {
    // fetch_add hands each index to one worker only. Relaxed order is enough, as the joins make
    // the results visible to the caller.
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
      try {
        work(i, worker);
      } catch (...) {
        std::lock_guard<std::mutex> g(failureLock);
        // Only the first failure is kept; the remaining pieces still run.
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> workers;
  // Reserved before any thread runs, so that growing the vector cannot fail while started threads
  // are unjoined.
  workers.reserve(threads - 1);
  try {
    for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(run, t);
  } catch (const std::system_error&) {
    // No thread to be had: the ones started and the caller share the pieces.
  }
  run(0);
  for (std::thread& w : workers) w.join();
  if (failure) std::rethrow_exception(failure);
}

void RunBeside(const std::function<void()>& beside, const std::function<void()>& here) {
  std::exception_ptr besideFailure, hereFailure;
  auto guarded = [&] {
    try {
      beside();
    } catch (...) {
      besideFailure = std::current_exception();
    }
  };
  std::optional<std::thread> thread;
  try {
    thread.emplace(guarded);
  } catch (const std::system_error&) {
  }
  try {
    here();
  } catch (...) {
    hereFailure = std::current_exception();
  }
  if (thread)
    thread->join();
  else
    guarded();
  // Thrown only after the join, because the thread uses this function's locals by reference.
  if (hereFailure) std::rethrow_exception(hereFailure);
  if (besideFailure) std::rethrow_exception(besideFailure);
}
