/*
 * Checks the defaults of a fresh alarm setup and that ToAlarm holds 65535 without turning
 * negative.
 */
#include "model/AlarmRecords.h"

#include <gtest/gtest.h>

TEST(AlarmRecords, SetupDefaultsInFieldOrder) {
  TAlarm_Setup a;
  const int64_t got[] = {a.Length, a.Delay1, a.Delay2, a.CountOfFalseLogin, a.DelayDepart, a.ToAlarm};
  const int64_t want[] = {1, 1, 1, 3, 1, 5};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(got[i], want[i]) << "field " << i;
  a.ToAlarm = 65535;  // the side file writes it unsigned
  EXPECT_EQ(a.ToAlarm, 65535);
}
