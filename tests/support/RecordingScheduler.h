#pragma once
// A step scheduler for tests: it records each wait asked for and runs the callbacks in order when
// told, at once, so that a run of many seconds takes none.
#include <deque>
#include <functional>
#include <vector>

#include "online/StepRunner.h"

class TRecordingScheduler : public TStepScheduler {
 public:
  void After(int delayMs, std::function<void()> callback) override {
    Waits.push_back(delayMs);
    FPending.push_back(std::move(callback));
  }
  void CancelPending() override { FPending.clear(); }

  // Runs pending callbacks (and those they schedule) until none is left or `limit` have run.
  int RunAll(int limit = 1000000) {
    int ran = 0;
    while (!FPending.empty() && ran < limit) {
      auto callback = std::move(FPending.front());
      FPending.pop_front();
      callback();
      ++ran;
    }
    return ran;
  }
  bool Idle() const { return FPending.empty(); }

  std::vector<int> Waits;

 private:
  std::deque<std::function<void()>> FPending;
};
