#pragma once
// A window benchmark's count of rounds: a number given as its first argument (one for a profiler's
// run), else its own. Any other argument (the test command passes its benchmark options to every
// benchmark) leaves the rounds as they are, as a single round would measure only the process's first,
// cold paint.
#include <algorithm>
#include <cstdlib>
#include <cstring>

inline int RoundsFromArguments(int argc, char** argv, int rounds) {
  if (argc < 2 || argv[1][0] == '\0') return rounds;
  const char* text = argv[1];
  if (!std::all_of(text, text + std::strlen(text), [](char c) { return c >= '0' && c <= '9'; })) return rounds;
  return std::max(1, std::atoi(text));
}
