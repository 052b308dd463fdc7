#pragma once
// A window's hold on the communication thread's notices. Resetting or destroying the handle takes
// its record out of the thread that made it; a handle that outlives the thread holds nothing there.
#include <cstdint>
#include <memory>

#include "link/NotifyWindow.h"

class TSubscriptionRegistry;

class TSubscription {
 public:
  TSubscription() = default;
  ~TSubscription();
  TSubscription(TSubscription&& other) noexcept;
  TSubscription& operator=(TSubscription&& other) noexcept;
  TSubscription(const TSubscription&) = delete;
  TSubscription& operator=(const TSubscription&) = delete;

  // Once this returns, no notice reaches the record. A notice already on its way is waited for
  // (turning the GUI thread's messages when called there), except from inside that notice itself.
  void Reset();
  // The record this handle subscribed, which the notices carry; null once reset or moved from.
  TNotifyWindow* Record() const { return FRecord.get(); }
  explicit operator bool() const { return FRecord != nullptr; }

 private:
  friend class TSubscriptionRegistry;
  TSubscription(std::weak_ptr<TSubscriptionRegistry> registry, uint64_t id, std::shared_ptr<TNotifyWindow> record);

  std::weak_ptr<TSubscriptionRegistry> FRegistry;
  uint64_t FId = 0;
  std::shared_ptr<TNotifyWindow> FRecord;
};
