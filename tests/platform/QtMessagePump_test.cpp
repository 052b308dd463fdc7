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

TEST(QtMessagePump, AWaitOnTheGuiThreadServesASendFromAnotherThread) {
  static int argc = 1;
  static char name[] = "test_platform";
  static char* argv[] = {name, nullptr};
  auto app = std::make_unique<QCoreApplication>(argc, argv);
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
