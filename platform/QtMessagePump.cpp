#include "platform/QtMessagePump.h"

#include <QCoreApplication>
#include <QThread>

#include "platform/Tick.h"

void TQtMessagePump::Pump(uint32_t maxWaitMs) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app != nullptr && QThread::currentThread() == app->thread()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(maxWaitMs));
    return;
  }
  if (maxWaitMs != 0) SleepMs(1);
}
