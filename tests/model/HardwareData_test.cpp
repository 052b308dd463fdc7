/*
 * Pins down the values that hardware records start with and the small rules of the containers that
 * hold them. The defaults are compared through one table of doubles. The other tests change a
 * single object step by step, so each expectation depends on the calls before it: code slots are
 * taken, freed and filled up, a point's data slot passes from empty to record to marker and back,
 * and a group map is set, copied and cleared.
 */
#include "model/HardwareData.h"
#include "model/Hardware.h"

#include <gtest/gtest.h>

TEST(HardwareData, CounterTimerDefaults) {
  TDataCNTR_TIM r;
  EXPECT_FALSE(r.CallEventOnValue);
  EXPECT_EQ(r.AutoAction, 0);
  EXPECT_EQ(r.TestValue, 0u);
  EXPECT_EQ(r.TestCondition, ifGreaterThanOrEqual);
  EXPECT_EQ(r.Event, "");
}

TEST(HardwareData, VoiceCommandDefaults) {
  TVoiceCommand c;
  EXPECT_EQ(c.Number, 256);
  EXPECT_EQ(c.Caption, "Voice Command");
  EXPECT_EQ(c.Event, "");
  EXPECT_EQ(c.Parent, 255);
  TVoiceCommand nested;
  // Parent is one byte, so a wider number is cut to its low byte: 0x0107 becomes 7. The default
  // 255 stands apart from that.
  nested.Parent = static_cast<uint8_t>(0x0107 & 0xFF);
  EXPECT_EQ(nested.Parent, 7);
}

// Numeric defaults of every record, in field order.
TEST(HardwareData, RecordDefaults) {
  struct Row {
    const char* record;
    // Flags, integers, addresses and decimals are all turned into double so that one loop can
    // compare every record. got and want must list the fields in the same order, because a failure
    // reports only the record and the position.
    std::vector<double> got, want;
  };
  TDataSYS sys;
  TDATA_AG ag;
  TDataDI di;
  TDataAI ai;
  TAITestValue tv;
  TDataDO dout;
  TDataAO ao;
  TDataTeplomer th;
  TDataLight li;
  TDataVOICE vo;
  TDataCARD ca;
  THWData_ZUM2 zum;
  THWDataPTV ptv;
  const Row rows[] = {
      {"TDataSYS", {sys.MainsLevel, sys.BatteryLevel}, {20.0, 20.5}},
      {"TDATA_AG",
       {ag.GuardSignalPoint.FileValue() * 1.0, ag.AlarmSignalPoint.FileValue() * 1.0, ag.GuardOnPoint.FileValue() * 1.0,
        ag.GuardOffPoint.FileValue() * 1.0, ag.RestorePoint.FileValue() * 1.0, 1.0 * ag.Fixed, 1.0 * ag.Vociferous},
       {-1, -1, -1, -1, -1, 0, 1}},
      {"TDataDI",
       {1.0 * di.CanNegate, 1.0 * di.CanBalance, 1.0 * di.CanDoubleBalance, 1.0 * di.Active, 1.0 * di.Balanced,
        1.0 * di.Negated, 1.0 * di.PushDistinction, 1.0 * di.DoubleBalanced},
       {0, 0, 0, 1, 0, 0, 0, 0}},
      {"TDataAI",
       {1.0 * ai.InputType, 1.0 * ai.Filter, ai.DirectControlPoint.FileValue() * 1.0, ai.MinIn, ai.MaxIn, ai.MinOut,
        ai.MaxOut, 1.0 * ai.CheckMin, 1.0 * ai.CheckMax, ai.CheckMaxIn, ai.CheckMinIn, ai.CheckMinOut, ai.CheckMaxOut},
       {32, 0, -1, 2.0, -2.0, 0, 100, 0, 0, 0, 0, 0, 0}},
      {"TAITestValue",
       {1.0 * tv.Enabled, tv.Hysteresis, tv.Value1, tv.Value2, 1.0 * tv.Condition1, 1.0 * tv.Condition2, 1.0 * tv.Join},
       {0, 0, 0, 0, 0, 0, 6}},
      {"TDataDO", {1.0 * dout.Negated, 1.0 * dout.BoilerDelay, 1.0 * dout.BoilerDelayMs}, {0, 0, 5000}},
      {"TDataAO",
       {ao.MinLevel, ao.MaxLevel, 1.0 * ao.RampUpMs, 1.0 * ao.RampDownMs, 1.0 * ao.LevelChangeMs, 1.0 * ao.AutoOffMs,
        1.0 * ao.DelayedOffMs, 1.0 * ao.OutputType},
       {0, 100, 10000, 10000, 10000, 0, 10000, 0}},
      {"TDataTeplomer", {th.LowTemp, th.HighTemp, th.Offset, th.Hysteresis, 1.0 * th.SensorType}, {5, 100, 0, 3, 32}},
      {"TDataLight", {1.0 * li.LowLevel, 1.0 * li.HighLevel}, {255, 255}},
      {"TDataVOICE", {1.0 * vo.Commands.size(), 1.0 * vo.Messages.size(), 1.0 * vo.Language, 1.0 * vo.Threshold,
                      1.0 * vo.QualityInv},
       {0, 0, -1, 3, 112}},
      {"TDataCARD",
       {1.0 * ca.Level, 1.0 * ca.LevelCondition, 1.0 * ca.LedOnRead, 1.0 * ca.Impulse, 1.0 * ca.Beep, 1.0 * ca.LoginUser,
        1.0 * ca.Param},
       {0, 3, 0, 0, 0, 0, 5}},
      {"THWData_ZUM2",
       {1.0 * zum.BeepOnKeyPress, 1.0 * zum.UseHeat, 1.0 * zum.UseAlarm, 1.0 * zum.AutoLogOut, 1.0 * zum.BeepOnLocking,
        1.0 * zum.BeepOnArrivalDelay},
       {1, 1, 0, 1, 0, 1}},
      {"THWDataPTV", {ptv.InternalThermo.FileValue() * 1.0, ptv.ExternalThermo.FileValue() * 1.0}, {-1, -1}},
  };
  for (const auto& r : rows) {
    // The loop below indexes want by got's size, so a row with unequal lengths must end the test
    // here.
    ASSERT_EQ(r.got.size(), r.want.size()) << r.record;
    for (size_t i = 0; i < r.got.size(); ++i) EXPECT_DOUBLE_EQ(r.got[i], r.want[i]) << r.record << " field " << i;
  }
  // The table checks a single TAITestValue; this makes sure the ones inside TDataAI start with the
  // same Join.
  for (const auto& t : ai.Tests) EXPECT_EQ(t.Join, ifAND);
  for (uint8_t b : dout.Groups) EXPECT_EQ(b, 0);
  for (uint8_t b : ao.Groups) EXPECT_EQ(b, 0);
  EXPECT_TRUE(sys.StartEvent.empty() && ag.AlarmEvent.empty() && di.OnEvent.empty() && ca.LevelEvent.empty());
}

// AssignCodeEvent returns the slot it used: the code's own slot if it has one, otherwise the first
// slot with an empty CodeID, or -1 when all are taken.
TEST(HardwareData, IRinSlots) {
  TDataIRin r;
  EXPECT_EQ(r.AssignCodeEvent("{A}", "e1"), 0);
  EXPECT_EQ(r.AssignCodeEvent("{B}", "e2"), 1);
  EXPECT_EQ(r.AssignCodeEvent("{A}", "e3"), 0);  // a code keeps its slot
  EXPECT_EQ(r.Slots[0].Event, "e3");
  // Clearing CodeID alone frees the slot; the old event left in it does not keep {C} out.
  r.Slots[0].CodeID.clear();
  EXPECT_EQ(r.AssignCodeEvent("{C}", "e4"), 0);  // first free slot
  // Every slot gets a different code, so {new} finds neither a match nor a gap and must leave the
  // slots as they are.
  for (int i = 0; i < TDataIRin::kSlotCount; ++i) r.Slots[i].CodeID = "{X" + std::to_string(i) + "}";
  EXPECT_EQ(r.AssignCodeEvent("{new}", "e"), -1);
  for (const auto& s : r.Slots) EXPECT_NE(s.CodeID, "{new}");
}

TEST(HardwareData, VoiceMessagesAndCommands) {
  TDataVOICE v;
  EXPECT_EQ(v.NextMessageNumber(), 256);
  v.Messages.push_back({"a", 256});
  v.Messages.push_back({"b", 258});
  // With 256 and 258 taken, the lowest free number is the gap at 257, not 259.
  EXPECT_EQ(v.NextMessageNumber(), 257);
  v.Commands.push_back(std::make_unique<TVoiceCommand>());
  EXPECT_EQ(v.Commands.size(), 1u);
}

TEST(HardwareData, PointDataSlot) {
  TPointData d;
  EXPECT_FALSE(d.HasData());
  // Emplace returns a reference to the new record inside the slot, so the change to TestValue must
  // be visible through As.
  d.Emplace<TDataCNTR_TIM>().TestValue = 9;
  ASSERT_NE(d.As<TDataCNTR_TIM>(), nullptr);
  EXPECT_EQ(d.As<TDataCNTR_TIM>()->TestValue, 9u);
  // As gives null for any type other than the one held, which lets callers probe the types one
  // after another.
  EXPECT_EQ(d.As<TDataDI>(), nullptr);
  EXPECT_EQ(d.MarkerKind(), 0);
  // A marker replaces the record: the slot still counts as having data, but the counter can no
  // longer be reached.
  d.SetMarker(ikIROUT);
  EXPECT_TRUE(d.HasData());
  EXPECT_EQ(d.As<TDataCNTR_TIM>(), nullptr);
  d.Reset();
  EXPECT_FALSE(d);
}

// A group map takes bytes of its own only once a bit is set; until then, and after copies, it reads
// as zeros.
TEST(GroupMap, ReadsZerosUntilABitIsSetAndCopiesWhatItHolds) {
  TGroupMap map;
  // Clearing a bit that was never set must not make the map take bytes.
  HW_SetBit(map, 9, 0);
  EXPECT_FALSE(map.Held());
  EXPECT_EQ(HW_GetBit(map, 9), 0);
  EXPECT_EQ(HW_NextBit(map, 0), -1);
  EXPECT_EQ(map, TGroupMap());
  // Bit 2047 is the last one of a map of 256 bytes (256 * 8 - 1).
  HW_SetBit(map, 2047, 1);
  EXPECT_TRUE(map.Held());
  const TGroupMap copy = map;
  // The copy was made before this line, so it must still report 2047 while the source has no bit
  // left.
  HW_SetBit(map, 2047, 0);
  EXPECT_EQ(HW_NextBit(copy, 0), 2047);
  EXPECT_EQ(HW_NextBit(map, 0), -1);
  // Equality goes by content: a map whose last bit was cleared equals one that never had any.
  EXPECT_EQ(map, TGroupMap());
  EXPECT_FALSE(copy == map);
}
