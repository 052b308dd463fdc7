/*
 * An event that stays set, letting every waiter through, until Reset is called. The flag changes
 * only under the mutex that the waits use, so a Set cannot slip in between a waiter's test and its
 * sleep.
 */
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class TManualResetEvent {
 public:
  explicit TManualResetEvent(bool initiallySet = false) : FSet(initiallySet) {}
  void Set() {
    std::lock_guard<std::mutex> g(FLock);
    FSet = true;
    FCond.notify_all();
  }
  void Reset() {
    std::lock_guard<std::mutex> g(FLock);
    FSet = false;
  }
  bool IsSet() const {
    std::lock_guard<std::mutex> g(FLock);
    return FSet;
  }
  // True when the event is set within the timeout.
  bool Wait(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> g(FLock);
    // The predicate lets an event already set return at once and sends a spurious wake-up back to
    // waiting; at the timeout the flag's current value is returned.
    return FCond.wait_for(g, std::chrono::milliseconds(timeoutMs), [this] { return FSet; });
  }
  void Wait() {
    std::unique_lock<std::mutex> g(FLock);
    FCond.wait(g, [this] { return FSet; });
  }

 private:
  mutable std::mutex FLock;
  std::condition_variable FCond;
  bool FSet;
};
