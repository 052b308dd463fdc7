#pragma once
// Long controller operations (keypad texts, firmware, the RF tools) run as a chain of single
// exchanges with waits between them. The waits are delays of a scheduler rather than a nested
// message loop, so the window stays responsive, a second start is refused while one runs, and
// tests shorten the waits and record them.
#include <functional>
#include <memory>
#include <string>

#include "common/Result.h"

// Runs a callback after a delay on the caller's thread: a timer in the windows; tests record the
// delays and run the callbacks in order. One scheduler serves one runner.
class TStepScheduler {
 public:
  virtual ~TStepScheduler() = default;
  virtual void After(int delayMs, std::function<void()> callback) = 0;
  // Drops the pending callback, if any.
  virtual void CancelPending() = 0;
};

// What a step asks for next.
struct TStepNext {
  enum class TKind { Continue, Succeeded, Failed };
  TKind Kind = TKind::Continue;
  int WaitMs = 0;  // before the next step (Continue)
  TFailure Why;    // what went wrong (Failed)

  static TStepNext Wait(int ms) { return {TKind::Continue, ms, {}}; }
  static TStepNext Success() { return {TKind::Succeeded, 0, {}}; }
  static TStepNext Failure(TFailure why) { return {TKind::Failed, 0, std::move(why)}; }
};

// The failure of a run that could not have the link at its start: nothing was sent, and the
// windows say nothing.
TFailure StepAccessRefused();

// One operation. It owns its closing part: after Cancel() its next steps are that closing part
// (RUN again, the link given back), and it ends with Failed. One exchange a step at most.
class TStepOperation {
 public:
  virtual ~TStepOperation() = default;
  virtual TStepNext Step() = 0;
  // The user asked to stop; the operation goes to its closing part at its next step.
  virtual void Cancel() = 0;
  virtual int ProgressPosition() const { return 0; }
  virtual int ProgressMax() const { return 0; }
  // A language key for the popup, empty to keep the last one.
  virtual std::string ProgressKey() const { return {}; }
};

// How a run ended: the operation's outcome, and whether the user asked to stop it (an operation
// that still ended well then did not succeed).
struct TStepResult {
  TStatus Outcome;
  bool Cancelled = false;

  bool Succeeded() const { return Outcome.Ok() && !Cancelled; }
  // The run was refused at its start (StepAccessRefused).
  bool NothingSent() const;
};

class TStepRunner {
 public:
  using TOnEnd = std::function<void(const TStepResult&)>;
  using TOnProgress = std::function<void(const TStepOperation&)>;

  explicit TStepRunner(TStepScheduler& scheduler) : FScheduler(scheduler) {}
  // An operation still running is cancelled and stepped through its closing part at once, its
  // waits skipped: the window refuses to close while a run is on, so this is the program's end.
  ~TStepRunner();
  TStepRunner(const TStepRunner&) = delete;
  TStepRunner& operator=(const TStepRunner&) = delete;

  // False (and nothing started) while another operation runs. The first step runs at once.
  bool Start(std::unique_ptr<TStepOperation> operation, TOnEnd onEnd, TOnProgress onProgress = {});
  // A pending wait is cut short; the closing part follows.
  void Cancel();
  bool Running() const { return FOperation != nullptr; }
  bool CancelRequested() const { return FCancelled; }

 private:
  void RunStep();
  void Finish(TStepResult result);

  TStepScheduler& FScheduler;
  std::unique_ptr<TStepOperation> FOperation;
  TOnEnd FOnEnd;
  TOnProgress FOnProgress;
  bool FCancelled = false;
  bool FInStep = false;
};
