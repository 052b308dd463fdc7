/*
 * Delivers messages to a handler on the thread of a Qt object. Send returns the handler's result,
 * blocking when called from another thread; Post queues the call and returns at once. Without a
 * context or a handler, Send gives 0 and Post does nothing.
 */
#include "platform/QtMessages.h"

#include <QMetaObject>
#include <QThread>
#include <thread>

#include "platform/SendContext.h"

TQtMessageTarget::TQtMessageTarget(QObject* context, TMessageHandler handler)
    : FContext(context), FHandler(std::move(handler)) {}

intptr_t TQtMessageTarget::Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  QObject* context = FContext.data();
  if (!context || !FHandler) return 0;
  const TMessage m{msg, wParam, lParam};
  // Called directly, since a blocking queued call to one's own thread would deadlock.
  if (QThread::currentThread() == context->thread()) return FHandler(m);
  intptr_t result = 0;
  TMessageHandler handler = FHandler;
  const std::thread::id sender = std::this_thread::get_id();
  // The captures by reference hold because this thread stays blocked until the lambda has run.
  QMetaObject::invokeMethod(
      context,
      [&result, &handler, m, sender] {
        TSendScope scope(sender);
        result = handler(m);
      },
      Qt::BlockingQueuedConnection);
  return result;
}

void TQtMessageTarget::Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  QObject* context = FContext.data();
  if (!context || !FHandler) return;
  const TMessage m{msg, wParam, lParam};
  // Handler and message are captured by value, as the call runs after Post has returned.
  QMetaObject::invokeMethod(context, [handler = FHandler, m] { handler(m); }, Qt::QueuedConnection);
}
