/*
 * Messages travel as shared entries through one queue guarded by FLock, while FChanged signals new
 * entries, finished entries and departing senders. Pump and the blocked Send hold the same entry,
 * so the result still reaches the sender after the entry has left the queue. A Send from the owner
 * bypasses the queue and can overtake messages posted earlier.
 */
#include "platform/QueuedMessages.h"

#include <chrono>

#include "platform/SendContext.h"

TQueuedMessageTarget::TQueuedMessageTarget(TMessageHandler handler)
    : FOwner(std::this_thread::get_id()), FHandler(std::move(handler)) {}

TQueuedMessageTarget::~TQueuedMessageTarget() {
  // A sender still waiting is released with 0, as for a window that is gone, and has left before
  // the lock it waits on goes.
  std::unique_lock<std::mutex> g(FLock);
  // Set under the lock, so a Send or Post that gets the lock next returns without queueing an
  // entry nobody would pump.
  FClosed = true;
  for (auto& e : FQueue) e->Handled = true;
  FQueue.clear();
  FChanged.notify_all();
  FChanged.wait(g, [&] { return FWaitingSenders == 0; });
}

void TQueuedMessageTarget::SetHandler(TMessageHandler handler) {
  std::lock_guard<std::mutex> g(FLock);
  FHandler = std::move(handler);
}

intptr_t TQueuedMessageTarget::Run(const TMessage& m) {
  // The handler is copied under the lock but called after its release, so it may itself call Send,
  // Post or SetHandler without deadlock.
  TMessageHandler h;
  {
    std::lock_guard<std::mutex> g(FLock);
    h = FHandler;
  }
  return h ? h(m) : 0;
}

intptr_t TQueuedMessageTarget::Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  const TMessage m{msg, wParam, lParam};
  if (std::this_thread::get_id() == FOwner) return Run(m);
  auto entry = std::make_shared<TEntry>();
  entry->Message = m;
  entry->Sent = true;
  entry->Sender = std::this_thread::get_id();
  std::unique_lock<std::mutex> g(FLock);
  if (FClosed) return 0;
  FQueue.push_back(entry);
  ++FWaitingSenders;
  FChanged.notify_all();
  FChanged.wait(g, [&] { return entry->Handled; });
  --FWaitingSenders;
  // Wakes a destructor that waits for the count to reach zero.
  FChanged.notify_all();
  return entry->Result;
}

void TQueuedMessageTarget::Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  auto entry = std::make_shared<TEntry>();
  entry->Message = TMessage{msg, wParam, lParam};
  std::lock_guard<std::mutex> g(FLock);
  if (FClosed) return;
  FQueue.push_back(entry);
  FChanged.notify_all();
}

void TQueuedMessageTarget::Pump(uint32_t maxWaitMs) {
  if (std::this_thread::get_id() != FOwner) return;
  {
    std::unique_lock<std::mutex> g(FLock);
    FChanged.wait_for(g, std::chrono::milliseconds(maxWaitMs), [&] { return !FQueue.empty(); });
  }
  // Drains until the queue is empty, so messages a handler posts meanwhile are handled in the same
  // call.
  while (true) {
    std::shared_ptr<TEntry> e;
    {
      std::lock_guard<std::mutex> g(FLock);
      if (FQueue.empty()) return;
      e = FQueue.front();
      FQueue.pop_front();
    }
    intptr_t result = 0;
    {
      // A posted entry carries a default id, so SendingThread() names no sender while it is
      // handled.
      TSendScope scope(e->Sender);
      result = Run(e->Message);
    }
    std::lock_guard<std::mutex> g(FLock);
    e->Result = result;
    e->Handled = true;
    FChanged.notify_all();
  }
}
