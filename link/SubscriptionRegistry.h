#pragma once
// The communication thread's subscriptions. The thread shares the registry with the handles it gave
// out, so that a handle outliving the thread finds it gone rather than freed. Notices are sent
// without the lock held; a removal waits for a notice on its way to the record it takes out.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "link/Subscription.h"
#include "platform/MessagePump.h"

class TSubscriptionRegistry : public std::enable_shared_from_this<TSubscriptionRegistry> {
 public:
  // `pump` is the message loop of the constructing (GUI) thread, turned by a removal there while it
  // waits: the notice it waits for may be queued to that very thread.
  explicit TSubscriptionRegistry(TMessagePump* pump);
  TSubscriptionRegistry(const TSubscriptionRegistry&) = delete;
  TSubscriptionRegistry& operator=(const TSubscriptionRegistry&) = delete;

  // An empty handle for no record or a record without a window.
  TSubscription Add(std::unique_ptr<TNotifyWindow> record);
  void Remove(uint64_t id);
  std::size_t Count() const;
  // Sends WM_COMM_NOTIFY to the enabled records in the order they came, those added meanwhile
  // included, until `stop` is set.
  void NotifyAll(const std::atomic<bool>& stop);

 private:
  struct TEntry {
    uint64_t Id = 0;
    std::shared_ptr<TNotifyWindow> Record;
  };
  // Whether the calling thread runs the notice now on its way (sends it, or handles it for the sender).
  bool InsideDelivery() const;
  void EndDelivery();

  TMessagePump* const FPump;
  const std::thread::id FPumpThread;
  mutable std::mutex FLock;
  std::condition_variable FDelivered;
  std::vector<TEntry> FEntries;  // in the order of their ids
  uint64_t FNextId = 1;
  uint64_t FDelivering = 0;
  std::thread::id FDeliverer;
};
