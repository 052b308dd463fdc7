/*
 * Checks both halves of choosing a week program: the request a button makes and the program kept
 * after OK, including a choice of the wrong kind.
 */
#include "automation/WeekProgramButton.h"

#include <gtest/gtest.h>

TEST(WeekProgramButton, TheHeatingButtonTakesOnlyATemperatureProgramTheBarsTakesNone) {
  const TWeekProgramRequest heating = WeekProgramRequest(true, "{OLD}");
  EXPECT_EQ(heating.Preselected, "{OLD}");
  EXPECT_EQ(heating.KindFilter, 0u);
  EXPECT_EQ(WeekProgramAfterOk(heating, "{NEW}", 0), "{NEW}");
  // Kind 1 fails the heating filter of 0, so the old program stays.
  EXPECT_EQ(WeekProgramAfterOk(heating, "{ONOFF}", 1), "{OLD}");
  EXPECT_EQ(WeekProgramAfterOk(heating, "", 255), "{OLD}");

  const TWeekProgramRequest bar = WeekProgramRequest(false, "{OLD}");
  EXPECT_EQ(bar.Preselected, "");
  EXPECT_FALSE(bar.KindFilter);
  EXPECT_EQ(WeekProgramAfterOk(bar, "{NEW}", 0), "");
}
