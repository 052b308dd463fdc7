/*
 * Builds a hardware list with a single system module and drives counter, timer and system event
 * editing through it. AddCounterOrTimer turns a free point into a list row; the edit functions
 * take such rows plus a focus and selection, and the tests then compare the record behind the
 * point with what the row and ShowCounter report. A row finds its point again through its address,
 * so the rows in each test come from the same list that is edited.
 */
#include "automation/SystemPointEdit.h"

#include <gtest/gtest.h>

#include "common/Functions.h"

namespace {
// System is a plain pointer to a module that Hardware owns, so it is valid only while that module
// stays in the list.
struct TSystemFixture {
  THardwareList Hardware;
  THardware_Module* System = nullptr;
  TSystemFixture() {
    Hardware.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID));
    System = Hardware.back().get();
  }
  // Gives nullptr once the point holds no counter or timer record, which is how the removal test
  // sees that a point is free.
  TDataCNTR_TIM* Record(int group, int io) {
    return System->Groups[static_cast<std::size_t>(group)]->Points[static_cast<std::size_t>(io)].Data.As<TDataCNTR_TIM>();
  }
};
}  // namespace

TEST(SystemPointEdit, CountersTakeTheFirstFreePointUpTo32) {
  TSystemFixture f;
  std::vector<TPointRow> rows;
  for (int i = 0; i < 32; ++i) {
    const auto row = AddCounterOrTimer(&f.Hardware, kCounterGroup);
    ASSERT_TRUE(row) << i;
    // Points count from 0 but captions from 1, so i = 4 gives IO 4 and "CNTR5".
    EXPECT_EQ(row->Address, TIOAddress::Make(kSystemModuleID, kCounterGroup, static_cast<uint8_t>(i)).FullAddress);
    EXPECT_EQ(row->Caption, "CNTR" + std::to_string(i + 1));
    rows.push_back(*row);
  }
  EXPECT_FALSE(AddCounterOrTimer(&f.Hardware, kCounterGroup));
  // Removing the fifth row frees IO 4 in an otherwise full group, so the next add must land there
  // and not after the last point.
  ASSERT_TRUE(RemoveCounterOrTimer(&f.Hardware, rows[4]));
  EXPECT_EQ(f.Record(kCounterGroup, 4), nullptr);
  const auto again = AddCounterOrTimer(&f.Hardware, kCounterGroup);
  ASSERT_TRUE(again);
  EXPECT_EQ(TIOAddress(again->Address).IO(), 4);
  // The counters are full again here, yet the first timer still fits: the two groups are counted
  // separately.
  const auto timer = AddCounterOrTimer(&f.Hardware, kTimerGroup);
  ASSERT_TRUE(timer);
  EXPECT_EQ(timer->Caption, "TIM1");

  THardwareList none;
  EXPECT_FALSE(AddCounterOrTimer(&none, kCounterGroup));
}

TEST(SystemPointEdit, CounterEditsNameTheFocusedValueAllAndResetFromTheBox) {
  TSystemFixture f;
  std::vector<TPointRow> rows{*AddCounterOrTimer(&f.Hardware, kCounterGroup), *AddCounterOrTimer(&f.Hardware, kCounterGroup)};
  // Starts at 2 so that the 0 stored by the edit below shows up as a change in the row that is
  // selected but not focused.
  f.Record(kCounterGroup, 1)->AutoAction = 2;
  f.Record(kCounterGroup, 1)->TestCondition = 9;  // not listed: kept until picked
  TCounterControls c;
  c.Name = "Pulses";
  c.TestValue = 1234;
  c.AutoAction = 0;  // "Reset counter" clear
  // Row 0 is focused and rows 0 and 1 are selected: test value and auto action reach both, the
  // name only the focused one.
  EXPECT_EQ(EditCounters(TPointList::Counters, &f.Hardware, rows, {0, {0, 1}}, TSystemControl::TestValue, c), 2);
  EXPECT_EQ(f.Record(kCounterGroup, 0)->TestValue, 1234u);
  EXPECT_EQ(f.Record(kCounterGroup, 1)->TestValue, 1234u);
  EXPECT_EQ(f.Record(kCounterGroup, 1)->AutoAction, 0);
  EXPECT_EQ(f.Record(kCounterGroup, 1)->TestCondition, 9);
  EXPECT_EQ(f.System->Groups[kCounterGroup]->Points[0].Caption, "Pulses");
  EXPECT_EQ(rows[0].Caption, "Pulses");
  EXPECT_EQ(f.System->Groups[kCounterGroup]->Points[1].Caption, "CNTR2");
  const TCounterShown shown = ShowCounter(&f.Hardware, rows[1]);
  EXPECT_EQ(shown.Values.Condition, std::optional<int32_t>(9));
  c.AutoAction = 2;
  // With an empty selection the edit still goes to the focused row, here row 1.
  EditCounters(TPointList::Counters, &f.Hardware, rows, {1, {}}, TSystemControl::CallEvent, c);
  EXPECT_EQ(f.Record(kCounterGroup, 1)->AutoAction, 2);
  c.ScadaName = "a b-c";
  EditCounters(TPointList::Counters, &f.Hardware, rows, {1, {}}, TSystemControl::ScadaName, c);
  EXPECT_EQ(f.System->Groups[kCounterGroup]->Points[1].ScadaName, MakeIdentifier("a b-c"));
}

TEST(SystemPointEdit, TimerTimesClampPerField) {
  TSystemFixture f;
  std::vector<TPointRow> rows{*AddCounterOrTimer(&f.Hardware, kTimerGroup)};
  struct TCase {
    const char* Text;
    uint32_t Ms;
  };
  // Minutes and seconds are each held at 59 without carrying over: 00:75:80.000 becomes
  // 00:59:59.000, or 3540000 + 59000 = 3599000 ms. The last case leaves 3600500 ms in the record
  // for the check at the end.
  for (const TCase& k : {TCase{"00:75:80.000", 3599000u}, {"99:59:59.999", 99u * 3600000u + 3599999u}, {"01:00:00.500", 3600500u}}) {
    TCounterControls c;
    c.TestTime = k.Text;
    EditCounters(TPointList::Timers, &f.Hardware, rows, {0, {}}, TSystemControl::TestValue, c);
    EXPECT_EQ(f.Record(kTimerGroup, 0)->TestValue, k.Ms) << k.Text;
  }
  TCounterControls c;
  c.AutoAction = 1;
  // These controls carry no time text, and the stored 01:00:00.500 has to survive an edit sent by
  // another control.
  EditCounters(TPointList::Timers, &f.Hardware, rows, {0, {}}, TSystemControl::AutoStop, c);
  EXPECT_EQ(f.Record(kTimerGroup, 0)->AutoAction, 1);
  EXPECT_EQ(ShowCounter(&f.Hardware, rows[0]).Values.TestTime, "01:00:00.500");
}

TEST(SystemPointEdit, SystemEvents) {
  TSystemFixture f;
  ASSERT_NE(SystemRecord(&f.Hardware), nullptr);
  EXPECT_TRUE(SetSystemEvent(&f.Hardware, TSystemEvent::Start, "{S}"));
  EXPECT_EQ(SystemRecord(&f.Hardware)->StartEvent, "{S}");
  EXPECT_TRUE(SetSystemEvent(&f.Hardware, TSystemEvent::Start, ""));
  EXPECT_EQ(SystemRecord(&f.Hardware)->StartEvent, "");
  EXPECT_TRUE(SetSystemEvent(&f.Hardware, TSystemEvent::BatteryReturn, "{B}"));
  EXPECT_EQ(SystemRecord(&f.Hardware)->BatteryReturnEvent, "{B}");
  // 40 is above the accepted range and is stored as 30.
  EXPECT_TRUE(SetBatteryLevel(&f.Hardware, 40.0f));
  EXPECT_FLOAT_EQ(SystemRecord(&f.Hardware)->BatteryLevel, 30.0f);
  THardwareList none;
  EXPECT_FALSE(SetSystemEvent(&none, TSystemEvent::Start, "{S}"));
}
