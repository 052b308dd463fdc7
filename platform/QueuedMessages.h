#pragma once
// A message target owned by one thread, as a window belongs to the GUI thread: Send from another
// thread queues the message and blocks until the owner pumps it; Send from the owner runs the
// handler at once. Tests use it where the program has the Qt event loop.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/MessagePump.h"
#include "platform/Messages.h"

class TQueuedMessageTarget : public TMessageTarget, public TMessagePump {
 public:
  // The constructing thread owns the target.
  explicit TQueuedMessageTarget(TMessageHandler handler = {});
  ~TQueuedMessageTarget() override;
  TQueuedMessageTarget(const TQueuedMessageTarget&) = delete;
  TQueuedMessageTarget& operator=(const TQueuedMessageTarget&) = delete;

  void SetHandler(TMessageHandler handler);
  intptr_t Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
  void Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
  // On the owner thread: handles every queued message (waiting up to `maxWaitMs` for the first).
  void Pump(uint32_t maxWaitMs) override;

 private:
  struct TEntry {
    TMessage Message;
    bool Sent = false;  // a sender waits for it
    bool Handled = false;
    intptr_t Result = 0;
    std::thread::id Sender;
  };
  intptr_t Run(const TMessage& m);

  std::thread::id FOwner;
  std::mutex FLock;
  std::condition_variable FChanged;
  TMessageHandler FHandler;
  std::deque<std::shared_ptr<TEntry>> FQueue;
  bool FClosed = false;
  int FWaitingSenders = 0;
};
