#include "link/Subscription.h"

#include <utility>

#include "link/SubscriptionRegistry.h"

TSubscription::TSubscription(std::weak_ptr<TSubscriptionRegistry> registry, uint64_t id,
                             std::shared_ptr<TNotifyWindow> record)
    : FRegistry(std::move(registry)), FId(id), FRecord(std::move(record)) {}

TSubscription::~TSubscription() { Reset(); }

TSubscription::TSubscription(TSubscription&& other) noexcept
    : FRegistry(std::move(other.FRegistry)), FId(std::exchange(other.FId, 0)), FRecord(std::move(other.FRecord)) {}

TSubscription& TSubscription::operator=(TSubscription&& other) noexcept {
  if (this != &other) {
    // The old record goes last, so that whatever its removal's wait runs sees this handle complete.
    TSubscription previous(std::move(*this));
    FRegistry = std::move(other.FRegistry);
    FId = std::exchange(other.FId, 0);
    FRecord = std::move(other.FRecord);
  }
  return *this;
}

void TSubscription::Reset() {
  // Emptied before the removal, which may run handlers that reach this handle again.
  const std::weak_ptr<TSubscriptionRegistry> registry = std::move(FRegistry);
  const uint64_t id = std::exchange(FId, 0);
  const std::shared_ptr<TNotifyWindow> record = std::move(FRecord);
  if (id == 0) return;
  if (const auto r = registry.lock()) r->Remove(id);
}
