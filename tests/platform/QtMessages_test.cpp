/*
 * Checks that a TQtMessageTarget runs its handler on the GUI thread and stops calling it once its
 * window is gone. The first test sends from both threads while the Qt event loop runs, and the
 * second destroys the window before sending and posting.
 */
#include "platform/QtMessages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {
std::unique_ptr<QCoreApplication> MakeApp() {
  // QCoreApplication keeps references to argc and argv, so they are static to outlive this call.
  static int argc = 1;
  static char name[] = "test_platform";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QCoreApplication>(argc, argv);
}
}  // namespace

TEST(QtMessages, SendRunsOnTheGuiThreadAndWaitsPostQueues) {
  auto app = MakeApp();
  QObject window;
  std::vector<uint32_t> order;
  std::atomic<bool> handlerOnGuiThread{true};
  QThread* gui = QThread::currentThread();
  TQtMessageTarget target(&window, [&](const TMessage& m) -> intptr_t {
    if (QThread::currentThread() != gui) handlerOnGuiThread = false;
    order.push_back(m.Msg);
    return static_cast<intptr_t>(m.WParam * 2);
  });

  EXPECT_EQ(target.Send(WM_COMM_STATE, 4, 0), 8);  // from the GUI thread itself: at once
  intptr_t fromThread = 0;
  std::thread worker([&] {
    target.Post(WM_VIEW_UPDATE, 0, 0);
    fromThread = target.Send(WM_COMM_NOTIFY, 21, 0);  // waits until the GUI thread ran it
    // Queued, so the quit is handled inside the running event loop, after Send has returned with
    // 21 * 2 = 42.
    QMetaObject::invokeMethod(app.get(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  });
  QTimer::singleShot(10000, app.get(), [] { QCoreApplication::quit(); });  // never hang the test run
  app->exec();
  // The join makes the worker's write to the plain variable fromThread visible to the checks
  // below.
  worker.join();
  EXPECT_EQ(fromThread, 42);
  EXPECT_TRUE(handlerOnGuiThread);
  EXPECT_EQ(order, (std::vector<uint32_t>{WM_COMM_STATE, WM_VIEW_UPDATE, WM_COMM_NOTIFY}));
}

TEST(QtMessages, DestroyedWindowDropsMessages) {
  auto app = MakeApp();
  int calls = 0;
  auto window = std::make_unique<QObject>();
  TQtMessageTarget target(window.get(), [&](const TMessage&) -> intptr_t { return ++calls; });
  window.reset();
  EXPECT_EQ(target.Send(WM_COMM_STATE, 0, 0), 0);
  target.Post(WM_COMM_STATE, 0, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 0);
}
