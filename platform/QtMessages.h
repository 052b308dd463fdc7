#pragma once
// Messages to a window, delivered on the thread of its Qt object (the GUI thread): Send blocks until
// the handler has run there, Post queues. Sending from the GUI thread itself runs the handler at once.
// A thread that Sends must never be waited on by the GUI thread without pumping events.
#include <QObject>
#include <QPointer>

#include "platform/Messages.h"

class TQtMessageTarget : public TMessageTarget {
 public:
  // The handler runs on the context's thread; messages for a destroyed context are dropped (Send
  // then returns 0).
  TQtMessageTarget(QObject* context, TMessageHandler handler);
  intptr_t Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
  void Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;

 private:
  QPointer<QObject> FContext;
  TMessageHandler FHandler;
};
