// Subscription handles of the communication thread against the virtual controller: what a reset,
// a move and the thread's end do to the notices, and a reset that meets a notice on its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "CommThreadFixture.h"
#include "link/Subscription.h"
#include "platform/ManualResetEvent.h"

namespace {
std::unique_ptr<TNotifyWindow> Record(TMessageTarget* wnd, int32_t tag) {
  auto r = std::make_unique<TNotifyWindow>();
  r->Wnd = wnd;
  r->Tag = tag;
  r->Enabled = true;
  return r;
}

// Holds a notice from the loop until told to pass it on to the window behind it.
class GateTarget : public TMessageTarget {
 public:
  explicit GateTarget(TMessageTarget& inner) : FInner(inner) {}
  intptr_t Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
    Reached.Set();
    Open.Wait(5000);
    return FInner.Send(msg, wParam, lParam);
  }
  void Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) override { FInner.Post(msg, wParam, lParam); }

  TManualResetEvent Reached{false};
  TManualResetEvent Open{false};

 private:
  TMessageTarget& FInner;
};

// The subscribed windows are the main window, as all windows are the GUI thread's in the program;
// the tag of the record a notice carries tells whose it is.
class SubscriptionTest : public CommThreadTest {
 protected:
  void SetUp() override {
    CommThreadTest::SetUp();
    MainWnd.SetHandler([this](const TMessage& m) {
      if (m.Msg == WM_COMM_NOTIFY) {
        const auto* r = reinterpret_cast<const TNotifyWindow*>(m.WParam);
        Notices.push_back(r->Tag);
        if (OnNotice) OnNotice(*r);
      }
      return intptr_t{0};
    });
  }
  std::size_t Count(int32_t tag) const {
    return static_cast<std::size_t>(std::count(Notices.begin(), Notices.end(), tag));
  }
  bool PumpNotices(int32_t tag, std::size_t n) {
    const std::size_t target = Count(tag) + n;
    return PumpUntil([&] { return Count(tag) >= target; });
  }

  std::vector<int32_t> Notices;
  std::function<void(const TNotifyWindow&)> OnNotice;
};
}  // namespace

TEST_F(SubscriptionTest, NoticesStopAfterReset) {
  ConnectAndStart();
  TSubscription s = Thread->Subscribe(Record(&MainWnd, 1));
  ASSERT_TRUE(s);
  EXPECT_EQ(s.Record()->Tag, 1);
  EXPECT_EQ(Thread->Subscriptions(), 1u);
  ASSERT_TRUE(PumpNotices(1, 2));
  s.Reset();
  EXPECT_FALSE(s);
  EXPECT_EQ(s.Record(), nullptr);
  EXPECT_EQ(Thread->Subscriptions(), 0u);
  const std::size_t seen = Count(1);
  ASSERT_TRUE(PumpPolls(3));
  EXPECT_EQ(Count(1), seen);
}

TEST_F(SubscriptionTest, ResetTwiceIsHarmless) {
  ConnectAndStart();
  TSubscription s = Thread->Subscribe(Record(&MainWnd, 1));
  TSubscription other = Thread->Subscribe(Record(&MainWnd, 2));
  s.Reset();
  const std::size_t seen = Count(1);
  s.Reset();
  TSubscription empty;
  empty.Reset();
  EXPECT_EQ(Thread->Subscriptions(), 1u);
  ASSERT_TRUE(PumpNotices(2, 2));
  EXPECT_EQ(Count(1), seen);
}

TEST_F(SubscriptionTest, HandleOutlivesTheThread) {
  ConnectAndStart();
  TSubscription ended = Thread->Subscribe(Record(&MainWnd, 1));
  TSubscription destroyed = Thread->Subscribe(Record(&MainWnd, 2));
  TSubscription kept = Thread->Subscribe(Record(&MainWnd, 3));
  ASSERT_TRUE(PumpNotices(1, 1));
  // An ended loop still has its records, and a reset takes one out as before.
  ASSERT_TRUE(Thread->End(5000));
  ended.Reset();
  EXPECT_EQ(Thread->Subscriptions(), 2u);
  Thread.reset();
  // Its record is the handle's own and stays readable; taking it out has nowhere to go.
  EXPECT_EQ(kept.Record()->Tag, 3);
  kept.Record()->Enabled = false;
  kept.Reset();
  kept.Reset();
  EXPECT_FALSE(kept);
  {
    TSubscription gone = std::move(destroyed);
  }
  EXPECT_FALSE(destroyed);
}

TEST_F(SubscriptionTest, MovedHandleCarriesTheRecord) {
  ConnectAndStart();
  TSubscription first = Thread->Subscribe(Record(&MainWnd, 1));
  TNotifyWindow* record = first.Record();
  TSubscription moved = std::move(first);
  EXPECT_FALSE(first);
  EXPECT_EQ(moved.Record(), record);
  first.Reset();
  EXPECT_EQ(Thread->Subscriptions(), 1u);
  ASSERT_TRUE(PumpNotices(1, 2));

  // Assigning onto a held handle gives up what it held.
  TSubscription target = Thread->Subscribe(Record(&MainWnd, 2));
  target = std::move(moved);
  EXPECT_FALSE(moved);
  EXPECT_EQ(target.Record(), record);
  EXPECT_EQ(Thread->Subscriptions(), 1u);
  const std::size_t seenOfTwo = Count(2);
  ASSERT_TRUE(PumpNotices(1, 2));
  EXPECT_EQ(Count(2), seenOfTwo);

  target.Reset();
  EXPECT_EQ(Thread->Subscriptions(), 0u);
  const std::size_t seen = Count(1);
  ASSERT_TRUE(PumpPolls(3));
  EXPECT_EQ(Count(1), seen);
}

TEST_F(SubscriptionTest, TwoHandlesOnOneWindowAreTwoRecords) {
  ConnectAndStart();
  TSubscription one = Thread->Subscribe(Record(&MainWnd, 1));
  TSubscription two = Thread->Subscribe(Record(&MainWnd, 2));
  EXPECT_NE(one.Record(), two.Record());
  EXPECT_EQ(Thread->Subscriptions(), 2u);
  ASSERT_TRUE(PumpNotices(1, 1));
  ASSERT_TRUE(PumpNotices(2, 1));
  one.Reset();
  EXPECT_EQ(Thread->Subscriptions(), 1u);
  const std::size_t seenOfOne = Count(1);
  ASSERT_TRUE(PumpNotices(2, 3));
  EXPECT_EQ(Count(1), seenOfOne);
}

TEST_F(SubscriptionTest, ResetInsideItsOwnNoticeEndsTheNotices) {
  TSubscription s;
  OnNotice = [&](const TNotifyWindow& r) {
    if (r.Tag == 1) s.Reset();
  };
  ConnectAndStart();
  s = Thread->Subscribe(Record(&MainWnd, 1));
  ASSERT_TRUE(PumpNotices(1, 1));
  EXPECT_FALSE(s);
  EXPECT_EQ(Thread->Subscriptions(), 0u);
  ASSERT_TRUE(PumpPolls(3));
  EXPECT_EQ(Count(1), 1u);
}

TEST_F(SubscriptionTest, ResetFromAnotherThreadWaitsForTheNoticeOnItsWay) {
  // This window's handler runs on the loop's thread and holds the first notice until released.
  TManualResetEvent entered{false};
  TManualResetEvent release{false};
  std::atomic<bool> resetReturned{false};
  std::atomic<int> notices{0};
  std::atomic<int> late{0};
  TDirectMessageTarget window([&](const TMessage& m) {
    if (m.Msg != WM_COMM_NOTIFY) return intptr_t{0};
    if (resetReturned) ++late;
    if (notices++ == 0) {
      entered.Set();
      release.Wait(5000);
      if (resetReturned) ++late;
    }
    return intptr_t{0};
  });
  ConnectAndStart();
  TSubscription s = Thread->Subscribe(Record(&window, 1));
  ASSERT_TRUE(PumpUntil([&] { return entered.IsSet(); }));
  std::thread resetter([&] {
    s.Reset();
    resetReturned = true;
  });
  // The record is out once Reset has got that far; it then waits for the held notice.
  EXPECT_TRUE(PumpUntil([&] { return Thread->Subscriptions() == 0; }));
  EXPECT_FALSE(resetReturned);
  release.Set();
  resetter.join();
  EXPECT_TRUE(resetReturned);
  ASSERT_TRUE(PumpPolls(3));
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(late, 0);
}

TEST_F(SubscriptionTest, ResetOnTheGuiThreadServesTheNoticeQueuedForIt) {
  GateTarget gate(MainWnd);
  bool resetting = false;
  bool servedInsideReset = false;
  OnNotice = [&](const TNotifyWindow& r) {
    if (r.Tag == 1) servedInsideReset = resetting;
  };
  ConnectAndStart();
  TSubscription s = Thread->Subscribe(Record(&gate, 1));
  // The loop is now inside its Send of the first notice; opened, the gate queues it to the main
  // window, which only the reset below pumps.
  ASSERT_TRUE(PumpUntil([&] { return gate.Reached.IsSet(); }));
  gate.Open.Set();
  resetting = true;
  s.Reset();
  resetting = false;
  EXPECT_EQ(Count(1), 1u);
  EXPECT_TRUE(servedInsideReset);
  EXPECT_EQ(Thread->Subscriptions(), 0u);
  ASSERT_TRUE(PumpPolls(3));
  EXPECT_EQ(Count(1), 1u);
}
