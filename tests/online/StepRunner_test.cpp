/*
 * Runs a scripted operation through the step runner and checks the order of its steps, the waits
 * between them and the result at the end. The runner calls Step, reports progress and passes the
 * returned wait to the scheduler, whose RunAll lets the steps go on. A failure or a cancel turns
 * the operation to its closing part instead of stopping it, so the halt is still followed by
 * run+release before the result is handed over.
 */
#include "online/StepRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingScheduler.h"

namespace {

// Three working steps with waits 600, 60, 60, then a closing step that waits 500 and ends.
// Records what ran so the tests can see the closing part came once and last.
class TScriptedOperation : public TStepOperation {
 public:
  explicit TScriptedOperation(std::vector<std::string>& log, bool failAtTwo = false)
      : FLog(log), FFailAtTwo(failAtTwo) {}
  // Works in two phases: exchanges until FClosing is set, then the halt and the final step. A
  // failure or cancel just sets flags, and the outcome is chosen at the very end, where a cancel
  // takes precedence over a failed exchange.
  TStepNext Step() override {
    if (FClosing) {
      if (!FClosed) {
        FClosed = true;
        FLog.push_back("halt");
        return TStepNext::Wait(500);
      }
      FLog.push_back("run+release");
      if (FCancelled) return TStepNext::Failure({"textScriptFailed", "The script failed.", "cancelled"});
      return FFailed ? TStepNext::Failure({"textScriptFailed", "The script failed.", "block 2 not acknowledged"})
                     : TStepNext::Success();
    }
    ++FDone;
    FLog.push_back("exchange " + std::to_string(FDone));
    if (FFailAtTwo && FDone == 2) {
      FFailed = FClosing = true;
      // A wait of zero moves on to the closing part without the usual pause.
      return TStepNext::Wait(0);
    }
    if (FDone == 3) FClosing = true;
    return TStepNext::Wait(FDone == 1 ? 600 : 60);
  }
  // Sends nothing itself; the next Step sees the flag and starts closing. Calling it again changes
  // nothing.
  void Cancel() override { FCancelled = FClosing = true; }
  int ProgressPosition() const override { return FDone; }
  int ProgressMax() const override { return 3; }

 private:
  std::vector<std::string>& FLog;
  bool FFailAtTwo;
  int FDone = 0;
  bool FClosing = false, FClosed = false, FFailed = false, FCancelled = false;
};

struct StepRunnerTest : ::testing::Test {
  TRecordingScheduler Scheduler;
  TStepRunner Runner{Scheduler};
  std::vector<std::string> Log;
  std::vector<TStepResult> Results;
  std::vector<int> Progress;

  // The callbacks write into the fixture's vectors, so a test can compare the results and progress
  // positions afterwards.
  bool StartScripted(bool failAtTwo = false) {
    return Runner.Start(
        std::make_unique<TScriptedOperation>(Log, failAtTwo), [this](const TStepResult& r) { Results.push_back(r); },
        [this](const TStepOperation& op) { Progress.push_back(op.ProgressPosition()); });
  }
};

TEST_F(StepRunnerTest, RunsEachStepAfterItsWaitAndReportsTheEnd) {
  ASSERT_TRUE(StartScripted());
  EXPECT_EQ(Log.size(), 1u) << "the first step runs at once";
  Scheduler.RunAll();
  EXPECT_EQ(Log, (std::vector<std::string>{"exchange 1", "exchange 2", "exchange 3", "halt", "run+release"}));
  // Five steps need four waits, since the last one ends the operation. Progress is still reported
  // for each step, so it stays at 3 through the closing part.
  EXPECT_EQ(Scheduler.Waits, (std::vector<int>{600, 60, 60, 500}));
  ASSERT_EQ(Results.size(), 1u);
  EXPECT_TRUE(Results[0].Succeeded());
  EXPECT_FALSE(Results[0].Cancelled);
  EXPECT_EQ(Progress, (std::vector<int>{1, 2, 3, 3, 3}));
  EXPECT_FALSE(Runner.Running());
}

TEST_F(StepRunnerTest, AFailureStillRunsTheClosingPartAndCarriesItsReason) {
  ASSERT_TRUE(StartScripted(true));
  Scheduler.RunAll();
  EXPECT_EQ(Log, (std::vector<std::string>{"exchange 1", "exchange 2", "halt", "run+release"}));
  ASSERT_EQ(Results.size(), 1u);
  EXPECT_FALSE(Results[0].Succeeded());
  EXPECT_EQ(Results[0].Outcome.Failure().Key, "textScriptFailed");
  // The log text joins message and detail, turning the message's full stop into a colon.
  EXPECT_EQ(Results[0].Outcome.Failure().LogText(), "The script failed: block 2 not acknowledged");
  EXPECT_FALSE(Results[0].NothingSent());
}

TEST_F(StepRunnerTest, ASecondStartIsRefusedWhileOneRuns) {
  ASSERT_TRUE(StartScripted());
  std::vector<std::string> other;
  // The refused operation must not take even its first step, which a successful Start would run at
  // once. The running one keeps its own callback and delivers its result there.
  EXPECT_FALSE(Runner.Start(std::make_unique<TScriptedOperation>(other), {}));
  EXPECT_TRUE(other.empty());
  Scheduler.RunAll();
  EXPECT_EQ(Results.size(), 1u);
}

TEST_F(StepRunnerTest, CancelCutsThePendingWaitShortAndEndsThroughTheClosingPart) {
  ASSERT_TRUE(StartScripted());
  Scheduler.RunAll(1);  // exchange 2 ran; its 60 ms wait is pending
  Runner.Cancel();
  Runner.Cancel();  // a second click changes nothing
  EXPECT_TRUE(Runner.CancelRequested());
  Scheduler.RunAll();
  EXPECT_EQ(Log, (std::vector<std::string>{"exchange 1", "exchange 2", "halt", "run+release"}));
  // The pending 60 is replaced by a wait of 0, and the second Cancel adds no further one. The
  // closing wait of 500 is kept in full, since cancelling does not hurry the halt.
  EXPECT_EQ(Scheduler.Waits, (std::vector<int>{600, 60, 0, 500}));
  ASSERT_EQ(Results.size(), 1u);
  EXPECT_FALSE(Results[0].Succeeded());
  EXPECT_TRUE(Results[0].Cancelled);
  EXPECT_EQ(Results[0].Outcome.Failure().Detail, "cancelled");
}

TEST_F(StepRunnerTest, TheEndCallbackMayStartTheNextOperation) {
  std::vector<std::string> second;
  ASSERT_TRUE(Runner.Start(std::make_unique<TScriptedOperation>(Log), [&](const TStepResult&) {
    // Succeeds only if the runner has let go of the finished operation before it calls back. The
    // same RunAll then carries the second operation to its end.
    EXPECT_TRUE(Runner.Start(std::make_unique<TScriptedOperation>(second), {}));
  }));
  Scheduler.RunAll();
  EXPECT_EQ(second.back(), "run+release");
}

// The log stands outside the block because the destructor still runs steps that write to it.
// Exchange 2 is missing, so the operation was cancelled first, and the scheduler keeps no callback
// into the dead runner.
TEST(StepRunner, DestroyedMidRunItStepsThroughTheClosingPartWithoutWaiting) {
  std::vector<std::string> log;
  TRecordingScheduler scheduler;
  {
    TStepRunner runner(scheduler);
    ASSERT_TRUE(runner.Start(std::make_unique<TScriptedOperation>(log), {}));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"exchange 1", "halt", "run+release"}));
  EXPECT_TRUE(scheduler.Idle());
}

}  // namespace
