/*
 * Checks the round trip of a unit's settings between the module and an editable state.
 * LoadUnitSetup turns a module into rows, labels, choices and visibility flags; the tests change
 * that state as a user would, and WriteUnitSetup puts it back into the module's groups and points.
 * Bare, Group and Point are called in that order to build a module with just the data a case
 * needs. Several tests are about stored values that must survive because they have no row or
 * because nothing else was picked.
 */
#include "model/UnitSetup.h"

#include <gtest/gtest.h>

namespace {

class TDefaults : public TUnitSetupTexts {
 public:
  std::string Text(std::string_view, std::string_view key, std::string_view def, bool) override {
    // The leading "B -" is not part of the label that the balance test expects, so this text shows
    // that it is cut off.
    if (key == "chkVstupVyvazeny") return "B -Balanced input (security system)";
    return std::string(def);
  }
};

// A unit of the type with only the groups the test gives it.
THardware_Module Bare(int32_t type) {
  THardware_Module m(type, 1, 77);
  for (auto& g : m.Groups) g.reset();
  return m;
}

// Replaces whatever the slot held. The group belongs to the module, so the reference is good only
// while that module keeps it.
TZarizeni& Group(THardware_Module& m, int slot, int kind, bool used = true) {
  m.Groups[slot] = std::make_unique<TZarizeni>(kind, 8);
  m.Groups[slot]->Used = used;
  // Drops the data and captions that the new group may bring along, so that only points set up
  // through Point carry data. Absent is left alone here; Point clears it.
  for (auto& p : m.Groups[slot]->Points) {
    p.Data.Reset();
    p.Caption.clear();
  }
  return *m.Groups[slot];
}

template <class T>
T& Point(TZarizeni& g, int p) {
  g.Points[p].Absent = false;
  return g.Points[p].Data.Emplace<T>();
}

// Returns the first group in slot order, or null when the module has none of that kind, so callers
// check the result before using it.
TZarizeni* FirstOfKind(THardware_Module& m, int kind) {
  for (auto& g : m.Groups)
    if (g && g->Kind == kind) return g.get();
  return nullptr;
}

TEST(UnitSetup, AUnitWithoutRowsShowsNoGroupAtTheNarrowWidth) {
  TDefaults texts;
  THardware_Module m = Bare(3110);
  const TUnitSetupState s = LoadUnitSetup(m, texts, 1029);
  EXPECT_FALSE(s.AnyGroupShown());
  EXPECT_EQ(s.Width(), 304);
}

TEST(UnitSetup, Type3311HasEightBlockRowsAndBitSevenIsTheEighth) {
  TDefaults texts;
  THardware_Module m(3311, 1, 77);
  TZarizeni* outputs = FirstOfKind(m, ikDO);
  ASSERT_NE(outputs, nullptr);
  outputs->Used = true;
  // 0x81 sets bits 0 and 7, so the first and the eighth row load with mode 1. 0x80 sets bit 7
  // alone, so only the eighth is manual.
  outputs->OptionBits = 0x81;
  outputs->ManualBits = 0x80;
  TUnitSetupState s = LoadUnitSetup(m, texts, 1029);
  ASSERT_TRUE(s.ShowBinaryOutputs);
  const char* suffixes[] = {" DO1 - DO3", " DO4 - DO6", " DO7 - DO9", " DO10 - DO12", " DO13 - DO16", " DO17",
                            " DO18", " DO19"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(s.BinaryOutputs[i].Shown);
    EXPECT_TRUE(s.BinaryOutputs[i].ManualShown);
    EXPECT_EQ(s.BinaryOutputs[i].Label, std::string("Nastavení blokace") + suffixes[i]);
  }
  EXPECT_EQ(s.BinaryOutputs[7].Mode, 1);
  EXPECT_TRUE(s.BinaryOutputs[7].Manual);
  EXPECT_EQ(s.BinaryOutputs[0].Mode, 1);
  EXPECT_FALSE(s.BinaryOutputs[0].Manual);
  EXPECT_EQ(s.Width(), 606);
  // Clearing the mode of row 7 leaves bit 0, which is 0x01. Moving the manual mark from row 7 to
  // row 1 turns 0x80 into 0x02.
  s.BinaryOutputs[7].Mode = 0;
  s.BinaryOutputs[7].Manual = false;
  s.BinaryOutputs[1].Manual = true;
  WriteUnitSetup(m, s);
  EXPECT_EQ(outputs->OptionBits, 0x01);
  EXPECT_EQ(outputs->ManualBits, 0x02);
}

TEST(UnitSetup, BalanceRowsGoToTheLeadingRunOfBalanceCapableInputs) {
  TDefaults texts;
  // Rows stop at the first input that cannot be balanced: 0, 1, 2 gives three rows, 1 alone gives
  // none because input 0 ends the run at once, and 0, 2 gives one.
  const struct {
    std::vector<int> Capable;
    int Rows;
  } cases[] = {{{0, 1, 2}, 3}, {{1}, 0}, {{0, 2}, 1}};
  for (const auto& c : cases) {
    THardware_Module m = Bare(3110);
    TZarizeni& g = Group(m, 0, ikDI);
    // All four inputs get the same kind of data, so CanBalance is the only thing that differs
    // between them.
    for (int p = 0; p < 4; ++p) Point<TDataDI>(g, p);
    for (int p : c.Capable) g.Points[p].Data.As<TDataDI>()->CanBalance = true;
    const TUnitSetupState s = LoadUnitSetup(m, texts, 1029);
    EXPECT_TRUE(s.ShowBinaryInputs);
    int rows = 0;
    for (const TBalanceRow& r : s.BinaryInputs) rows += r.Shown;
    EXPECT_EQ(rows, c.Rows);
  }
}

TEST(UnitSetup, UntickingBalancedKeepsTheDoubleMarkAndOKStoresBoth) {
  TDefaults texts;
  THardware_Module m = Bare(3110);
  TZarizeni& g = Group(m, 0, ikDI);
  g.Caption = "Door";
  // This refers to the data inside the point, so the checks at the end read what WriteUnitSetup
  // stored.
  TDataDI& d = Point<TDataDI>(g, 0);
  d.CanBalance = true;
  d.Balanced = true;
  d.DoubleBalanced = true;
  TUnitSetupState s = LoadUnitSetup(m, texts, 1029);
  ASSERT_TRUE(s.BinaryInputs[0].Shown);
  EXPECT_EQ(s.BinaryInputs[0].Label, "Balanced input (security system) : Door ");
  EXPECT_TRUE(s.BinaryInputs[0].DoubleEnabled());
  // Without Balanced the double mark is disabled, but its value stays in the state and is written
  // back as it was.
  s.BinaryInputs[0].Balanced = false;
  EXPECT_FALSE(s.BinaryInputs[0].DoubleEnabled());
  EXPECT_TRUE(s.BinaryInputs[0].DoubleBalanced);
  WriteUnitSetup(m, s);
  EXPECT_FALSE(d.Balanced);
  EXPECT_TRUE(d.DoubleBalanced);
}

TEST(UnitSetup, FiltersStoreTenthsAndAFifthInputKeepsItsValues) {
  TDefaults texts;
  THardware_Module m = Bare(3148);
  TZarizeni& g = Group(m, 0, ikAI);
  for (int p = 0; p < 5; ++p) {
    Point<TDataAI>(g, p).Filter = 7;
  }
  TUnitSetupState s = LoadUnitSetup(m, texts, 1029);
  ASSERT_TRUE(s.ShowAnalogInputs);
  EXPECT_DOUBLE_EQ(s.AnalogInputs[0].Filter, 0.7);
  // The byte holds tenths: 1.5 is stored as 15, and 25.5 as 255, the largest value a byte can
  // take. Only four rows exist, so the fifth input has to keep its 7.
  const double filters[] = {25.5, 1.5, 2.3, 0.0};
  const uint8_t stored[] = {255, 15, 23, 0};
  for (int i = 0; i < 4; ++i) s.AnalogInputs[i].Filter = filters[i];
  WriteUnitSetup(m, s);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.Points[i].Data.As<TDataAI>()->Filter, stored[i]) << i;
  EXPECT_EQ(g.Points[4].Data.As<TDataAI>()->Filter, 7);
}

TEST(UnitSetup, AnUnofferedTypeStaysStoredUnlessAnotherIsPicked) {
  TDefaults texts;
  THardware_Module m = Bare(3148);
  TZarizeni& g = Group(m, 0, ikAI);
  Point<TDataAI>(g, 0).InputType = 250;
  Point<TDataAI>(g, 1).InputType = 250;
  TUnitSetupState s = LoadUnitSetup(m, texts, 1029);
  // Code 250 is not offered, so the row falls back to entry 0. Leaving it there must not store the
  // code of that entry; picking entry 1 on the second input does store a new code.
  EXPECT_EQ(s.AnalogInputs[0].Type.Selected, 0);
  ASSERT_GE(s.AnalogTypes.size(), 2u);
  s.AnalogInputs[1].Type.Selected = 1;
  WriteUnitSetup(m, s);
  EXPECT_EQ(g.Points[0].Data.As<TDataAI>()->InputType, 250);
  EXPECT_EQ(g.Points[1].Data.As<TDataAI>()->InputType, s.AnalogTypes[1].Code);
}

TEST(UnitSetup, ThermometerOffsetsAreFloatsAndAFifthGetsNoRow) {
  TDefaults texts;
  THardware_Module m = Bare(3320);
  TZarizeni& g = Group(m, 0, ikTHERM);
  g.SensorSetup = true;
  for (int p = 0; p < 5; ++p) Point<TDataTeplomer>(g, p).Offset = 2.0f;
  TUnitSetupState s = LoadUnitSetup(m, texts, 1029);
  ASSERT_TRUE(s.ShowThermometers);
  EXPECT_TRUE(s.ShowSensorTypes);
  EXPECT_EQ(s.Thermometers[0].Label, "Internal thermo senzor");
  EXPECT_EQ(s.Thermometers[1].Label, "External thermo senzor");
  EXPECT_FALSE(s.Thermometers[0].SensorShown);
  // Both -1.5 and 2.0 are exact as float and as double, so the stored values can be compared for
  // equality.
  s.Thermometers[0].Offset = -1.5;
  WriteUnitSetup(m, s);
  EXPECT_EQ(g.Points[0].Data.As<TDataTeplomer>()->Offset, -1.5f);
  EXPECT_EQ(g.Points[4].Data.As<TDataTeplomer>()->Offset, 2.0f);
}

TEST(UnitSetup, AHiddenSensorTypeIsNeverWritten) {
  TDefaults texts;
  THardware_Module m = Bare(3110);  // a type without the sensor-type group
  TZarizeni& g = Group(m, 0, ikTHERM);
  // SensorSetup alone does not bring up the sensor types: the same flag shows them for 3320 in the
  // test above and not for this type.
  g.SensorSetup = true;
  Point<TDataTeplomer>(g, 0).SensorType = 99;
  Point<TDataTeplomer>(g, 1).SensorType = 99;
  Point<TDataTeplomer>(g, 2).SensorType = 99;
  TUnitSetupState s = LoadUnitSetup(m, texts, 1029);
  EXPECT_FALSE(s.ShowSensorTypes);
  // With no choice to show, the selection is -1. Writing must take that as nothing picked and
  // leave the stored 99.
  EXPECT_EQ(s.Thermometers[2].Sensor.Selected, -1);
  WriteUnitSetup(m, s);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(g.Points[p].Data.As<TDataTeplomer>()->SensorType, 99) << p;
}

TEST(UnitSetup, AnUnknownVoiceLanguageShowsTheProgramsLanguageAndStaysStored) {
  TDefaults texts;
  THardware_Module m = Bare(3123);
  TZarizeni& g = Group(m, 0, ikVOICEIN);
  Point<TDataVOICE>(g, 0).Language = 3082;
  TUnitSetupState s = LoadUnitSetup(m, texts, 1031);
  ASSERT_TRUE(s.ShowVoice);
  EXPECT_EQ(kVoiceLanguages[s.Voice.Selected], 1031);
  WriteUnitSetup(m, s);
  EXPECT_EQ(g.Points[0].Data.As<TDataVOICE>()->Language, 3082);
  s.Voice.Selected = 3;
  WriteUnitSetup(m, s);
  EXPECT_EQ(g.Points[0].Data.As<TDataVOICE>()->Language, 1049);
  // A stored language that is in the list wins, so the program's language 5555 plays no part here.
  EXPECT_EQ(kVoiceLanguages[LoadUnitSetup(m, texts, 5555).Voice.Selected], 1049);
  // Now neither the stored language nor the program's is in the list, and the selection falls back
  // to 1029.
  Point<TDataVOICE>(g, 0).Language = 1;
  EXPECT_EQ(kVoiceLanguages[LoadUnitSetup(m, texts, 5555).Voice.Selected], 1029);
}

TEST(UnitSetup, AirQualityRangeAndCalibrationAreTheFirstTwoBytes) {
  TDefaults texts;
  THardware_Module m3315(3315, 1, 77);
  EXPECT_FALSE(LoadUnitSetup(m3315, texts, 1029).ShowAirQuality);

  THardware_Module m(3312, 1, 77);
  TZarizeni* g = FirstOfKind(m, ikAI2);
  ASSERT_NE(g, nullptr);
  TUnitSetupState s = LoadUnitSetup(m, texts, 1029);
  ASSERT_TRUE(s.ShowAirQuality);
  EXPECT_EQ(s.RangeTexts[1], "0 - 5000ppm");
  s.Range.Selected = 1;
  s.Calibration.Selected = 1;
  WriteUnitSetup(m, s);
  // The first present point with data carries both settings: the range selection in InputType and
  // the calibration selection in Filter. Points after it are not looked at.
  for (auto& p : g->Points) {
    if (!p.Data.HasData() || p.Absent) continue;
    EXPECT_EQ(p.Data.As<TDataAI>()->InputType, 1);
    EXPECT_EQ(p.Data.As<TDataAI>()->Filter, 1);
    break;
  }
}

}  // namespace
