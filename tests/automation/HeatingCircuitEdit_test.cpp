/*
 * Exercises the editing and display of heating circuits without a window. The tests fill a
 * TCircuitControls with texts, pass it to EditCircuits with a row selection and the control that
 * sent the edit, and then read back the circuit objects or the output's record. ShowCircuit goes
 * the other way, from stored circuit to shown texts. Both calls need the hardware list, because
 * the boiler delay is kept in the output that a circuit's HeatingSource names and not in the
 * circuit itself.
 */
#include "automation/HeatingCircuitEdit.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {
// Two circuits on the binary outputs of one module; both share output 0 as their boiler.
struct THeatingFixture {
  THardwareList Hardware;
  TOkruhVytapeniList Circuits;

  // The module's last constructor argument is the id that addresses refer to, so
  // TIOAddress::Make(9, 1, 0) leads to Groups[1]->Points[0] of this module, the point captioned
  // "Kotel".
  THeatingFixture() {
    Hardware.push_back(std::make_unique<THardware_Module>(3107, 9, 9));
    Hardware[0]->Caption = "Kotelna";
    Hardware[0]->Groups[1]->Used = true;
    Hardware[0]->Groups[1]->Points[0].Caption = "Kotel";
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(AddCircuit(Circuits));
      // The name is held twice, in the list row and in the circuit object, so the fixture sets
      // both and the rename test checks both.
      Circuits.back().Object->Caption = Circuits.back().Caption = "Okruh " + std::to_string(i);
      Circuits.back().Object->HeatingSource = Boiler();
    }
    // Moves the third circuit to output 1. A delay stored through circuit 0 must then show in
    // circuit 1 but not in circuit 2.
    Circuits[2].Object->HeatingSource = TIOAddress::Make(9, 1, 1);
  }
  static TIOAddress Boiler() { return TIOAddress::Make(9, 1, 0); }
  // Dereferences the record directly, so output 0 of group 1 must already hold a TDataDO when a
  // test calls this.
  TDataDO& BoilerRecord() { return *Hardware[0]->Groups[1]->Points[0].Data.As<TDataDO>(); }
};
}  // namespace

TEST(HeatingCircuitEdit, OnlyTheSendersFieldGoesIntoTheSelectionAndTheNameOnlyIntoTheFocusedCircuit) {
  THeatingFixture f;
  // A value unlike both the default 0.1 and the "9" typed below, so any write to this field would
  // show.
  f.Circuits[1].Object->Hysteresis = 0.5f;
  TCircuitControls c;
  c.Caption = "Obývák";
  // A decimal comma is accepted: "45,5" is stored as 45.5.
  c.CriticalTemperature = "45,5";
  c.Hysteresis = "9";  // the focused circuit's box, not the sender
  // The selection is the focused row first, then the marked rows. Row 0 has the focus and rows 0
  // and 1 are marked, so both get the temperature, only row 0 gets the name, and the result lists
  // the rows edited.
  const std::vector<int> edited =
      EditCircuits(&f.Hardware, f.Circuits, {0, {0, 1}}, TCircuitControl::CriticalTemperature, c);
  EXPECT_EQ(edited, (std::vector<int>{0, 1}));
  EXPECT_FLOAT_EQ(f.Circuits[0].Object->CriticalTemperature, 45.5f);
  EXPECT_FLOAT_EQ(f.Circuits[1].Object->CriticalTemperature, 45.5f);
  EXPECT_FLOAT_EQ(f.Circuits[2].Object->CriticalTemperature, 0.0f);
  EXPECT_FLOAT_EQ(f.Circuits[1].Object->Hysteresis, 0.5f);
  EXPECT_EQ(f.Circuits[0].Caption, "Obývák");
  EXPECT_EQ(f.Circuits[0].Object->Caption, "Obývák");
  EXPECT_EQ(f.Circuits[1].Caption, "Okruh 1");
}

TEST(HeatingCircuitEdit, ChoiceListsStoreTheirObjectsAndTypedNumbersAreClamped) {
  // One edit through a single control: the sender, the control contents, and a check on the
  // circuit after the edit.
  struct TCase {
    TCircuitControl Sender;
    TCircuitControls Controls;
    std::function<bool(const TOkruhVytapeni&)> Stored;
  };
  TCircuitControls therm, crit, stat, week, on, off, hyst, huge;
  therm.Thermometer = 0x00030009u;
  crit.CriticalThermometer = 0x00030009u;
  stat.Thermostat = 0xFFFF0009u;
  week.WeekProgram = "{WEEK}";
  on.CriticalOn = "{ON}";
  off.CriticalOff = "";
  // Text that is no number is stored as 0. A new circuit shows a hysteresis of 0.1, so the 0
  // proves that the edit was stored and not skipped.
  hyst.Hysteresis = "abc";
  // Too large for a float, so the stored value is the largest finite float rather than infinity.
  huge.CriticalTemperature = "1e60";
  const TCase cases[] = {
      {TCircuitControl::Thermometer, therm, [](const TOkruhVytapeni& z) { return z.Thermometer.FullAddress == 0x00030009u; }},
      {TCircuitControl::CriticalThermometer, crit,
       [](const TOkruhVytapeni& z) { return z.CriticalThermometer.FullAddress == 0x00030009u && z.Thermometer.IsNone(); }},
      {TCircuitControl::Thermostat, stat, [](const TOkruhVytapeni& z) { return z.SetpointUnit.FullAddress == 0xFFFF0009u; }},
      {TCircuitControl::WeekProgram, week, [](const TOkruhVytapeni& z) { return z.TimeProgram == "{WEEK}"; }},
      {TCircuitControl::CriticalOn, on, [](const TOkruhVytapeni& z) { return z.CriticalEvents.Activate == "{ON}"; }},
      {TCircuitControl::CriticalOff, off,
       [](const TOkruhVytapeni& z) { return z.CriticalEvents.Deactivate.empty() && z.CriticalEvents.Activate == "{KEEP}"; }},
      {TCircuitControl::Hysteresis, hyst, [](const TOkruhVytapeni& z) { return z.Hysteresis == 0.0f; }},
      {TCircuitControl::CriticalTemperature, huge,
       [](const TOkruhVytapeni& z) { return z.CriticalTemperature == std::numeric_limits<float>::max(); }},
  };
  for (const TCase& c : cases) {
    // A new fixture for each case, so that a value stored by an earlier case cannot satisfy a
    // later check.
    THeatingFixture f;
    // Both events start filled: the CriticalOff case has to empty Deactivate while Activate still
    // reads "{KEEP}".
    f.Circuits[0].Object->CriticalEvents = {"{KEEP}", "{OLD}"};
    TCircuitControls controls = c.Controls;
    // The focused circuit takes its name from the controls whichever control is the sender, so the
    // present name is passed to keep it.
    controls.Caption = f.Circuits[0].Caption;
    EditCircuits(&f.Hardware, f.Circuits, {0, {}}, c.Sender, controls);
    EXPECT_TRUE(c.Stored(*f.Circuits[0].Object)) << static_cast<int>(c.Sender);
  }
}

TEST(HeatingCircuitEdit, TheBoilerDelayLivesInTheSourceOutputSharedByItsCircuits) {
  THeatingFixture f;
  TCircuitControls c;
  c.Caption = f.Circuits[0].Caption;
  c.BoilerDelay = true;
  // Minutes and seconds are each limited to 59 and do not carry over: 75 and 80 both become 59,
  // which gives 59 * 60 + 59 = 3599 seconds, or 3599000 ms.
  c.BoilerDelayTime = "00:75:80.000";
  EditCircuits(&f.Hardware, f.Circuits, {0, {}}, TCircuitControl::BoilerDelayTime, c);
  EXPECT_TRUE(f.BoilerRecord().BoilerDelay);
  EXPECT_EQ(f.BoilerRecord().BoilerDelayMs, 3599000);
  EXPECT_TRUE(f.Hardware[0]->Groups[1]->Points[0].Changed);
  // The second circuit shares the boiler and shows the same delay; the third has its own output.
  const TCircuitShown second = ShowCircuit(&f.Hardware, f.Circuits[1].Object.get());
  EXPECT_TRUE(second.HasBoilerDelay);
  EXPECT_TRUE(second.Values.BoilerDelay);
  EXPECT_EQ(second.Values.BoilerDelayTime, "00:59:59.000");
  EXPECT_FALSE(ShowCircuit(&f.Hardware, f.Circuits[2].Object.get()).Values.BoilerDelay);

  // Another sender leaves the record alone; a source that does not resolve stores nothing.
  c.BoilerDelay = false;
  EditCircuits(&f.Hardware, f.Circuits, {0, {}}, TCircuitControl::Hysteresis, c);
  EXPECT_TRUE(f.BoilerRecord().BoilerDelay);
  // No module has id 77. The row still counts as edited, but there is no output record to write
  // to, so the old boiler keeps its delay.
  f.Circuits[1].Object->HeatingSource = TIOAddress::Make(77, 1, 0);
  EXPECT_EQ(EditCircuits(&f.Hardware, f.Circuits, {1, {}}, TCircuitControl::BoilerDelay, c), std::vector<int>{1});
  EXPECT_TRUE(f.BoilerRecord().BoilerDelay);
  EXPECT_FALSE(ShowCircuit(&f.Hardware, f.Circuits[1].Object.get()).HasBoilerDelay);
}

TEST(HeatingCircuitEdit, ShowingDescribesThePointsAndChangesNothing) {
  THeatingFixture f;
  TOkruhVytapeni& z = *f.Circuits[0].Object;
  z.HeatingValve = TIOAddress::Make(55, 1, 0);  // gone from the project
  const TCircuitShown shown = ShowCircuit(&f.Hardware, &z);
  // The first point is the valve: its text is empty because module 55 is not in the list, yet its
  // address is still reported. The second is the boiler, shown as module caption, " ~ ", point
  // caption.
  EXPECT_TRUE(shown.HasCircuit);
  EXPECT_EQ(shown.PointTexts[0], "");
  EXPECT_EQ(shown.Points[0], TIOAddress::Make(55, 1, 0).FullAddress);
  EXPECT_EQ(shown.PointTexts[1], "Kotelna ~ Kotel");
  EXPECT_EQ(shown.PointTexts[2], "");
  EXPECT_EQ(shown.Values.Hysteresis, "0.1");
  EXPECT_EQ(shown.Values.CriticalTemperature, "0.0");
  EXPECT_EQ(shown.Values.BoilerDelayTime, "00:00:05.000");
  // Showing the boiler delay reads the output's record and must not mark the point as changed.
  EXPECT_FALSE(f.Hardware[0]->Groups[1]->Points[0].Changed);
  EXPECT_FALSE(ShowCircuit(&f.Hardware, nullptr).HasCircuit);
}

TEST(HeatingCircuitEdit, WeekProgramRowFindsOnlyListedTemperaturePrograms) {
  TTimeProgList programs;
  for (const char* guid : {"{AAAA}", "{BBBB}"}) {
    auto p = std::make_unique<TCasovyProgram>(tpTeplota, false);
    p->GUID = guid;
    programs.push_back({guid, std::move(p)});
  }
  // The GUID is compared without regard to case, and the result is the row in the list, or -1 if
  // nothing matches.
  EXPECT_EQ(WeekProgramRow(programs, "{bbbb}"), 1);
  EXPECT_EQ(WeekProgramRow(programs, "{ONOFF}"), -1);  // an on/off program is never listed
  EXPECT_EQ(WeekProgramRow(programs, ""), -1);
}

TEST(HeatingCircuitEdit, The65thCircuitIsRefusedAndDeletingTakesTheRowsCircuit) {
  TOkruhVytapeniList circuits;
  for (int i = 0; i < kMaxHeatingCircuits; ++i) ASSERT_TRUE(AddCircuit(circuits));
  EXPECT_FALSE(AddCircuit(circuits));
  EXPECT_EQ(circuits.size(), 64u);
  EXPECT_NE(circuits[0].Object->GUID, circuits[1].Object->GUID);
  EXPECT_EQ(circuits[0].Caption, circuits[0].Object->Caption);
  const std::string third = circuits[2].Object->GUID;
  // The rows behind the deleted one move up, so the former third circuit is now at index 1.
  EXPECT_TRUE(DeleteCircuit(circuits, 1));
  EXPECT_EQ(circuits[1].Object->GUID, third);
  // With 63 circuits left the last index is 62, so 63 is refused. The deletion has also made room
  // for one more circuit.
  EXPECT_FALSE(DeleteCircuit(circuits, 63));
  EXPECT_TRUE(AddCircuit(circuits));
}
