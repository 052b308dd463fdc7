#pragma once
// A window's first open in a process, timed in fresh processes: one side has first run what the main
// window prepares once its first project is open, the other has shown no window before. The child's
// mode argument is "prepared" or "cold".
#include "bench/FreshProcess.h"

#include <algorithm>
#include <vector>

struct TFirstOpens {
  std::vector<double> Seconds;
  double Best() const { return *std::min_element(Seconds.begin(), Seconds.end()); }
  double Median() const {
    std::vector<double> s = Seconds;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
  }
};

// The sides alternate, and their order turns every round, so that a stretch of load falls on both.
// False if a child failed.
inline bool RunFirstOpens(int rounds, TFirstOpens& prepared, TFirstOpens& cold) {
  for (int round = 0; round < rounds; ++round)
    for (int side = 0; side < 2; ++side) {
      const bool isPrepared = (side == 0) == (round % 2 == 0);
      const TFreshRun run = RunFreshProcess({isPrepared ? "prepared" : "cold"});
      if (!run.Ok) return false;
      (isPrepared ? prepared : cold).Seconds.push_back(run.Seconds);
    }
  return true;
}
