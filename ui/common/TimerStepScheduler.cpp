/*
 * Holds one callback behind a single-shot timer; After replaces whatever is still waiting.
 */
#include "ui/common/TimerStepScheduler.h"

#include <utility>

TTimerStepScheduler::TTimerStepScheduler() {
  FTimer.setSingleShot(true);
  QObject::connect(&FTimer, &QTimer::timeout, [this] {
    // Emptied before the call, so the callback may itself call After.
    auto callback = std::move(FCallback);
    FCallback = {};
    if (callback) callback();
  });
}

void TTimerStepScheduler::After(int delayMs, std::function<void()> callback) {
  FCallback = std::move(callback);
  FTimer.start(delayMs < 0 ? 0 : delayMs);
}

void TTimerStepScheduler::CancelPending() {
  FTimer.stop();
  FCallback = {};
}
