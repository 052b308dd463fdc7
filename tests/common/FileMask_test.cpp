/*
 * Checks masks against whole file names, ignoring case.
 */
#include "common/FileMask.h"

#include <gtest/gtest.h>

// "*.*" also takes names without a dot. A star must be able to try again: in "x.tmp.tmp" the first
// ".tmp" is followed by more text, and only the second ends the name.
TEST(MatchesMask, WindowsStyleWithoutCase) {
  struct Row {
    const char* name;
    const char* mask;
    bool match;
  } rows[] = {
      {"a.lng", "*.lng", true},       {"A.LNG", "*.lng", true},     {"a.lng", "*.LnG", true},
      {"a.lngx", "*.lng", false},     {"lng", "*.lng", false},      {"noext", "*.*", true},
      {"noext", "*", true},           {"1029_CSY.lng", "1029_*.lng", true},
      {"1033_ENU.lng", "1029_*.lng", false},
      {"ab.c", "a?.c", true},         {"a.c", "a?.c", false},       {"abcabd", "*abd", true},
      {"x.tmp.bak", "*.tmp", false},  {"x.tmp.tmp", "*.tmp", true}, {"", "*", true},
      {"abc", "abc", true},           {"abc", "ab", false},
  };
  for (const auto& r : rows) EXPECT_EQ(MatchesMask(r.name, r.mask), r.match) << r.name << " ~ " << r.mask;
}
