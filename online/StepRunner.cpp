#include "online/StepRunner.h"

#include <utility>

#include "link/LinkFailure.h"

namespace {
// A closing part never needs many steps; a broken operation must not hang the program's end.
constexpr int MaxStepsWhenAbandoned = 10000;
}  // namespace

TFailure StepAccessRefused() { return LinkBusy(); }

bool TStepResult::NothingSent() const { return !Outcome.Ok() && Outcome.Failure().Key == LinkBusy().Key; }

TStepRunner::~TStepRunner() {
  if (!FOperation) return;
  FScheduler.CancelPending();
  FOperation->Cancel();
  for (int i = 0; i < MaxStepsWhenAbandoned; ++i) {
    if (FOperation->Step().Kind != TStepNext::TKind::Continue) break;
  }
}

bool TStepRunner::Start(std::unique_ptr<TStepOperation> operation, TOnEnd onEnd, TOnProgress onProgress) {
  if (FOperation || !operation) return false;
  FOperation = std::move(operation);
  FOnEnd = std::move(onEnd);
  FOnProgress = std::move(onProgress);
  FCancelled = false;
  RunStep();
  return true;
}

void TStepRunner::Cancel() {
  if (!FOperation || FCancelled) return;
  FCancelled = true;
  FOperation->Cancel();
  if (FInStep) return;  // the step under way sees it when it returns
  FScheduler.CancelPending();
  FScheduler.After(0, [this] { RunStep(); });
}

void TStepRunner::RunStep() {
  if (!FOperation) return;
  FInStep = true;
  TStepNext next = FOperation->Step();
  FInStep = false;
  if (FOnProgress && FOperation) FOnProgress(*FOperation);
  switch (next.Kind) {
    case TStepNext::TKind::Continue:
      FScheduler.After(next.WaitMs, [this] { RunStep(); });
      return;
    case TStepNext::TKind::Succeeded:
      Finish({TStatus::Success(), FCancelled});
      return;
    case TStepNext::TKind::Failed:
      Finish({std::move(next.Why), FCancelled});
      return;
  }
}

void TStepRunner::Finish(TStepResult result) {
  // The operation goes before the caller hears of the end, so that the callback may start another.
  FOperation.reset();
  TOnEnd onEnd = std::move(FOnEnd);
  FOnProgress = {};
  if (onEnd)
    onEnd(result);
  else
    result.Outcome.Ignore();  // started without anyone to hear the end
}
