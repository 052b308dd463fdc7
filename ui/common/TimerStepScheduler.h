#pragma once
// The windows' step scheduler: one single-shot timer, so the event loop runs between the steps of
// a long controller operation.
#include <QObject>
#include <QTimer>
#include <functional>

#include "online/StepRunner.h"

class TTimerStepScheduler : public TStepScheduler {
 public:
  TTimerStepScheduler();
  void After(int delayMs, std::function<void()> callback) override;
  void CancelPending() override;

 private:
  QTimer FTimer;
  std::function<void()> FCallback;
};
