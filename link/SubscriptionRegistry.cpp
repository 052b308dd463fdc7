/*
 * Keeps the subscribed records and sends each enabled one its notice, one at a time and with the
 * lock released. NotifyAll marks the record being delivered, and Remove waits on that mark, so a
 * removed record gets no notice after Remove returns unless the removal came from inside its own
 * delivery.
 */
#include "link/SubscriptionRegistry.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/SendContext.h"

namespace {
constexpr auto kPumpSlice = std::chrono::milliseconds(2);
}

TSubscriptionRegistry::TSubscriptionRegistry(TMessagePump* pump)
    : FPump(pump), FPumpThread(std::this_thread::get_id()) {}

TSubscription TSubscriptionRegistry::Add(std::unique_ptr<TNotifyWindow> record) {
  if (record == nullptr || record->Wnd.load() == nullptr) return {};
  std::shared_ptr<TNotifyWindow> shared(std::move(record));
  std::lock_guard<std::mutex> g(FLock);
  const uint64_t id = FNextId++;
  // Ids grow under the lock and entries are appended, so the list stays sorted by id, which both
  // binary searches rely on.
  FEntries.push_back(TEntry{id, shared});
  return TSubscription(weak_from_this(), id, std::move(shared));
}

void TSubscriptionRegistry::Remove(uint64_t id) {
  std::unique_lock<std::mutex> g(FLock);
  auto at = std::lower_bound(FEntries.begin(), FEntries.end(), id,
                             [](const TEntry& e, uint64_t wanted) { return e.Id < wanted; });
  if (at != FEntries.end() && at->Id == id) FEntries.erase(at);
  const bool onPumpThread = FPump != nullptr && std::this_thread::get_id() == FPumpThread;
  while (FDelivering == id && !InsideDelivery()) {
    if (onPumpThread) {
      // The lock is dropped while messages are turned, because a handler run by the pump may call
      // back into the registry, and the delivery may need this thread to finish.
      g.unlock();
      FPump->Pump(static_cast<uint32_t>(kPumpSlice.count()));
      g.lock();
      FDelivered.wait_for(g, kPumpSlice, [&] { return FDelivering != id; });
    } else {
      FDelivered.wait(g, [&] { return FDelivering != id; });
    }
  }
}

std::size_t TSubscriptionRegistry::Count() const {
  std::lock_guard<std::mutex> g(FLock);
  return FEntries.size();
}

// True on the delivering thread itself and in a handler running on its behalf; waiting there would
// wait for itself. Remove calls it with the lock held.
bool TSubscriptionRegistry::InsideDelivery() const {
  return FDeliverer == std::this_thread::get_id() || FDeliverer == SendingThread();
}

void TSubscriptionRegistry::EndDelivery() {
  std::lock_guard<std::mutex> g(FLock);
  FDelivering = 0;
  FDeliverer = {};
  FDelivered.notify_all();
}

void TSubscriptionRegistry::NotifyAll(const std::atomic<bool>& stop) {
  // Ends the delivery on leaving the scope, even by an exception, so that a waiting Remove is
  // woken.
  struct TDeliveryEnd {
    TSubscriptionRegistry& Registry;
    ~TDeliveryEnd() { Registry.EndDelivery(); }
  };
  // The walk resumes by id, not by iterator, since entries may go while the lock is free: with 3,
  // 5 and 8, if 5 is removed during the notice to 3, the next is 8.
  uint64_t after = 0;
  while (!stop) {
    // Held by the walk as well, so that a reset inside the notice's handler leaves it readable.
    std::shared_ptr<TNotifyWindow> record;
    TMessageTarget* wnd = nullptr;
    {
      std::lock_guard<std::mutex> g(FLock);
      auto at = std::upper_bound(FEntries.begin(), FEntries.end(), after,
                                 [](uint64_t last, const TEntry& e) { return last < e.Id; });
      for (; at != FEntries.end(); ++at) {
        after = at->Id;
        wnd = at->Record->Wnd.load();
        if (wnd != nullptr && at->Record->Enabled) {
          record = at->Record;
          FDelivering = at->Id;
          FDeliverer = std::this_thread::get_id();
          break;
        }
      }
    }
    if (record == nullptr) return;
    TDeliveryEnd end{*this};
    wnd->Send(WM_COMM_NOTIFY, reinterpret_cast<uintptr_t>(record.get()), 0);
  }
}
