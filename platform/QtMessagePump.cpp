#include "platform/QtMessagePump.h"

#include <QCoreApplication>
#include <QThread>

#include "platform/Tick.h"

void TQtMessagePump::Pump(uint32_t maxWaitMs) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app != nullptr && QThread::currentThread() == app->thread()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(maxWaitMs));
    // Inside a posted event's handler (a zero timer, a queued call, a deferred delete) the loop
    // takes what was posted before that handler began for already seen and leaves it: a thread's
    // blocking send among it would wait for ever on a wait for that thread. Delivered here directly.
    QCoreApplication::sendPostedEvents();
    return;
  }
  if (maxWaitMs != 0) SleepMs(1);
}
