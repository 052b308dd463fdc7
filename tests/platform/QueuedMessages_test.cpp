/*
 * Checks that a TQueuedMessageTarget handles messages on its owner's thread. A Send from another
 * thread blocks until the owner calls Pump, while the owner's own Send runs at once and its Post
 * waits for Pump.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/QueuedMessages.h"
#include "platform/SendContext.h"
#include "platform/Tick.h"

TEST(QueuedMessages, SendFromAnotherThreadWaitsForThePump) {
  std::thread::id sender;
  std::thread::id handledOn;
  TQueuedMessageTarget target([&](const TMessage& m) {
    handledOn = std::this_thread::get_id();
    sender = SendingThread();
    return static_cast<intptr_t>(m.WParam * 2);
  });
  // Atomic because the pumping loop reads it while the other thread may be setting it.
  std::atomic<bool> returned{false};
  intptr_t result = 0;
  std::thread::id other;
  std::thread t([&] {
    other = std::this_thread::get_id();
    result = target.Send(1, 21, 0);
    returned = true;
  });
  SleepMs(50);
  EXPECT_FALSE(returned);  // nobody pumped yet
  uint32_t start = GetTickCount();
  while (!returned && TicksSince(start, GetTickCount()) < 2000) target.Pump(5);
  t.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(handledOn, std::this_thread::get_id());
  EXPECT_EQ(sender, other);
  // Outside the handler there is no sending thread, so the default id is expected.
  EXPECT_EQ(SendingThread(), std::thread::id());
}

TEST(QueuedMessages, OwnerSendRunsAtOncePostWaitsForThePump) {
  int calls = 0;
  TQueuedMessageTarget target([&](const TMessage&) { return static_cast<intptr_t>(++calls); });
  EXPECT_EQ(target.Send(1, 0, 0), 1);
  target.Post(2, 0, 0);
  EXPECT_EQ(calls, 1);
  target.Pump(0);
  EXPECT_EQ(calls, 2);
}
