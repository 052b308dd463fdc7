/*
 * Checks that stepping to the next or previous row stops at both ends of the list, and gives no
 * row when nothing is focused or the list is empty.
 */
#include "automation/DescriptionKeys.h"

#include <gtest/gtest.h>

TEST(DescriptionKeys, TheStepStaysWithinTheList) {
  struct TCase {
    int Rows, Focused;
    TDescriptionStep Step;
    std::optional<int> Expected;
  };
  const TCase cases[] = {
      {5, 2, TDescriptionStep::Down, 3}, {5, 2, TDescriptionStep::Up, 1},   {5, 4, TDescriptionStep::Down, 4},
      {5, 0, TDescriptionStep::Up, 0},   {1, 0, TDescriptionStep::Down, 0}, {5, -1, TDescriptionStep::Down, std::nullopt},
      {0, 0, TDescriptionStep::Up, std::nullopt},
  };
  for (const TCase& c : cases) EXPECT_EQ(DescriptionStepRow(c.Rows, c.Focused, c.Step), c.Expected) << c.Rows << " " << c.Focused;
}
