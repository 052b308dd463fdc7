#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/QtMessagePump.h"
#include "platform/QtMessages.h"
#include "platform/SendContext.h"
#include "platform/Tick.h"

namespace {
std::unique_ptr<QCoreApplication> MakeApplication() {
  static int argc = 1;
  static char name[] = "test_platform";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QCoreApplication>(argc, argv);
}
}  // namespace

TEST(QtMessagePump, AWaitOnTheGuiThreadServesASendFromAnotherThread) {
  auto app = MakeApplication();
  QObject window;
  std::thread::id sender;
  TQtMessageTarget target(&window, [&](const TMessage& m) {
    sender = SendingThread();
    return static_cast<intptr_t>(m.WParam + 1);
  });
  std::atomic<bool> done{false};
  intptr_t result = 0;
  std::thread::id worker;
  std::thread t([&] {
    worker = std::this_thread::get_id();
    result = target.Send(1, 41, 0);
    done = true;
  });
  TQtMessagePump pump;
  uint32_t start = GetTickCount();
  while (!done && TicksSince(start, GetTickCount()) < 5000) pump.Pump(5);
  t.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(sender, worker);
  EXPECT_EQ(SendingThread(), std::thread::id());
}

// A wait inside a posted event's handler (a zero timer, a queued call, a deferred delete) must serve
// a blocking send from another thread that was posted before that handler began: the event loop
// takes it for already seen and does not deliver it from there, and the sender would wait for ever
// on a window that waits for it.
TEST(QtMessagePump, AWaitInsideAPostedEventServesASendPostedBeforeIt) {
  auto app = MakeApplication();
  QObject window;
  TQtMessageTarget target(&window, [](const TMessage& m) { return static_cast<intptr_t>(m.WParam + 1); });
  std::atomic<bool> sending{false}, done{false};
  intptr_t result = 0;
  bool servedInside = false, handled = false;
  QMetaObject::invokeMethod(
      &window,
      [&] {
        TQtMessagePump pump;
        const uint32_t start = GetTickCount();
        while (!done && TicksSince(start, GetTickCount()) < 3000) pump.Pump(5);
        servedInside = done;
        handled = true;
      },
      Qt::QueuedConnection);
  std::thread t([&] {
    sending = true;
    result = target.Send(1, 41, 0);
    done = true;
  });
  while (!sending) std::this_thread::yield();
  // The send is queued behind the handler's event before the loop runs; were it not yet, the
  // test would pass without showing anything, never fail.
  SleepMs(50);
  // A send the inner wait did not serve is served by this loop once the handler returned.
  const uint32_t start = GetTickCount();
  while (!(handled && done) && TicksSince(start, GetTickCount()) < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  t.join();
  EXPECT_TRUE(handled);
  EXPECT_TRUE(servedInside);
  EXPECT_EQ(result, 42);
}
