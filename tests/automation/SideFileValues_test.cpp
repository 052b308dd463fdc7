#include "automation/SideFileValues.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(SideFileValues, IntegerFieldsKeepTheTargetWhenAbsentOrUnreadable) {
  const TValueFields f = SplitValue("12; x ;4294967297;-1;0x1F;;");
  struct Row {
    std::size_t index;
    int32_t any, within32;
  } rows[] = {
      {0, 12, 12},
      {1, 7, 7},   // not an integer
      {2, 1, 7},   // beyond 32 bits: low bits, or unreadable
      {3, -1, -1},
      {4, 31, 31},
      {5, 7, 7},   // empty field
      {9, 7, 7},   // absent
  };
  for (const auto& r : rows) {
    int32_t any = 7, within32 = 7;
    ReadIntField(f, r.index, any);
    ReadInt32Field(f, r.index, within32);
    EXPECT_EQ(any, r.any) << r.index;
    EXPECT_EQ(within32, r.within32) << r.index;
  }
  uint8_t low = 0;
  ReadInt32Field(SplitValue("258"), 0, low);
  EXPECT_EQ(low, 2);
  bool flag = false;
  ReadIntField(SplitValue("-3"), 0, flag);
  EXPECT_TRUE(flag);
}

TEST(SideFileValues, FloatFields) {
  const TValueFields f = SplitValue("21,5;2.5abc;x;;1e39;-0.25");
  struct Row {
    std::size_t index;
    float prefix, whole, wholeKeeping;
  } rows[] = {
      {0, 21.5f, 21.5f, 21.5f},
      {1, 2.5f, 0, 9},  // a number followed by text
      {2, 0, 0, 9},
      {3, 0, 0, 9},     // empty field
      {5, -0.25f, -0.25f, -0.25f},
      {8, 9, 9, 9},     // absent
  };
  for (const auto& r : rows) {
    float prefix = 9, whole = 9, wholeKeeping = 9;
    ReadFloatField(f, r.index, prefix);
    ReadWholeFloatField(f, r.index, whole, 0.0f);
    ReadWholeFloatField(f, r.index, wholeKeeping, wholeKeeping);
    EXPECT_EQ(prefix, r.prefix) << r.index;
    EXPECT_EQ(whole, r.whole) << r.index;
    EXPECT_EQ(wholeKeeping, r.wholeKeeping) << r.index;
  }
  // Beyond the range of a float: 0, as for a number beyond the range of a double.
  float big = 9;
  ReadFloatField(f, 4, big);
  EXPECT_EQ(big, 0.0f);
  big = 9;
  ReadFloatField(SplitValue("1e400"), 0, big);
  EXPECT_EQ(big, 0.0f);
  EXPECT_EQ(SideFloatText(21.5), "21.500000");
}
