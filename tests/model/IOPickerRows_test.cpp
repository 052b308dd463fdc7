/*
 * Checks which points the picker offers from a small project of three modules, and which row it
 * marks and focuses. The picker works in two steps: IOPicker_Units finds the units that the filter
 * offers and whether each is ticked, and IOPicker_Rows turns the ticked ones into rows, narrowed
 * by the typed text. The tests change the project or the setup and compare the resulting captions.
 * HDMode is a global that also decides what is listed.
 */
#include "model/IOPickerRows.h"

#include <gtest/gtest.h>

#include "common/Globals.h"

namespace {

// A module of no catalogue type with the groups given, all used.
std::unique_ptr<THardware_Module> Unit(uint16_t id, const std::string& caption,
                                       std::initializer_list<std::pair<int32_t, int>> groups, int32_t type = 1) {
  // The ID serves as the bus address too, so one number identifies the unit in these tests.
  auto m = std::make_unique<THardware_Module>(type, id, id);
  m->Caption = caption;
  int g = 0;
  for (auto [kind, count] : groups) {
    // Groups fill the slots from 0 in the order given, and that slot is the group number in a
    // TIOAddress.
    m->Groups[g] = std::make_unique<TZarizeni>(kind, count);
    // Thermometer groups start out unused, and the picker leaves unused groups out unless asked
    // for them.
    m->Groups[g]->Used = true;
    m->Groups[g]->Caption = "G" + std::to_string(g);
    ++g;
  }
  return m;
}

// The system module as the catalogue makes it, and two units: inputs and outputs in the hall, a
// thermometer and analog inputs in the kitchen (the second input configured as 0 - 10 V).
THardwareList Project() {
  THardwareList l;
  l.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID));
  l[0]->Caption = "Systém";
  l.push_back(Unit(10, "Hall", {{ikDI, 4}, {ikDO, 2}}));
  l.push_back(Unit(11, "Kitchen", {{ikTHERM, 1}, {ikAI, 2}, {ikAO, 1}}));
  l[1]->Groups[0]->Points[2].Caption = "Door bell";
  // The first analog input keeps the constructor's InputType, 32, and so is still offered as a
  // thermometer.
  l[2]->Groups[1]->Points[1].Data.As<TDataAI>()->InputType = 0x05;
  return l;
}

// Each test gets a project of its own and may change it freely. HDMode outlives a test, so it is
// cleared both before and after.
struct IOPickerRows : ::testing::Test {
  THardwareList List = Project();
  void SetUp() override { HDMode = 0; }
  void TearDown() override { HDMode = 0; }
  std::vector<std::string> Texts(const TIOPickerRows& rows) {
    std::vector<std::string> out;
    for (const TIOPickerRow& r : rows.Rows)
      out.push_back(r.Module->Caption + "/" + r.Group->Caption + "/" + r.Point->Caption);
    return out;
  }
  // Passes no unticked IDs, so every unit the filter offers contributes its rows.
  TIOPickerRows Rows(int32_t filter, std::string_view text = "", bool whole = false, bool showUnused = false) {
    TIOPickerSetup s{&List, filter, TIOAddress(), whole, false};
    return IOPicker_Rows(s, IOPicker_Units(s, {}), text, showUnused, TIOAddress());
  }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(IOPickerRows, FiltersOfferTheirKinds) {
  struct Case {
    int32_t filter;
    Names rows;
  } cases[] = {
      {ikDI, {"Systém/IN/IN1", "Systém/IN/IN2", "Systém/IN/IN3", "Systém/IN/IN4", "Hall/G0/IN 1", "Hall/G0/IN 2", "Hall/G0/Door bell", "Hall/G0/IN 4"}},
      {kPickOutputs, {"Hall/G1/RE1", "Hall/G1/RE2", "Kitchen/G2/OUT1"}},
      {kPickBinaryOrAnalogOutputs, {"Hall/G1/RE1", "Hall/G1/RE2", "Kitchen/G2/OUT1"}},
      {ikAO, {"Kitchen/G2/OUT1"}},
      // thermometers and analog inputs typed as thermometers, never the one set to 0 - 10 V
      {ikTHERM, {"Kitchen/G0/TERM", "Kitchen/G1/IN 1"}},
      {kPickInputs,
       {"Systém/IN/IN1", "Systém/IN/IN2", "Systém/IN/IN3", "Systém/IN/IN4", "Hall/G0/IN 1", "Hall/G0/IN 2",
        "Hall/G0/Door bell", "Hall/G0/IN 4", "Kitchen/G0/TERM", "Kitchen/G1/IN 1"}},
  };
  // The filter value is printed on failure, since all cases share this one comparison.
  for (const Case& c : cases) EXPECT_EQ(Texts(Rows(c.filter)), c.rows) << c.filter;
}

TEST_F(IOPickerRows, UnitsOfferedByTheFilterCheckedUnlessUnticked) {
  TIOPickerSetup s{&List, ikAO, TIOAddress(), false, false};
  auto units = IOPicker_Units(s, {});
  // Stops the test here if the size is wrong, as the next lines index into the list.
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0].Module->Caption, "Kitchen");
  EXPECT_TRUE(units[0].Checked);
  EXPECT_EQ(IOPicker_HiddenUnits(units), 0);

  s.Filter = kPickAnyButIR;
  const uint16_t system = kSystemModuleID;
  // The units come in project order: system, Hall, Kitchen. The ID 999 belongs to none of them, so
  // it hides nothing and is missing from the unchecked IDs read back below.
  units = IOPicker_Units(s, {system, 11, 999});
  ASSERT_EQ(units.size(), 3u);
  EXPECT_FALSE(units[0].Checked);
  EXPECT_TRUE(units[1].Checked);
  EXPECT_FALSE(units[2].Checked);
  EXPECT_EQ(IOPicker_UncheckedIDs(units), (std::vector<uint16_t>{system, 11}));
  EXPECT_EQ(IOPicker_HiddenUnits(units), 2);
  // unticked IDs of units this picker does not offer hide nothing
  units = IOPicker_Units(s, {999});
  EXPECT_TRUE(units[0].Checked && units[1].Checked && units[2].Checked);
  // every unit unticked would leave an empty list: all are offered
  units = IOPicker_Units(s, {system, 10, 11});
  EXPECT_TRUE(units[0].Checked && units[1].Checked && units[2].Checked);
  // Only Hall stays ticked, with 4 inputs and 2 outputs.
  EXPECT_EQ(Texts(IOPicker_Rows(s, IOPicker_Units(s, {system, 11}), "", false, TIOAddress())).size(), 6u);
}

TEST_F(IOPickerRows, AtMost32DropDownLines) {
  EXPECT_EQ(IOPicker_DropDownLines(40), 32);
  // Counts below the limit pass through unchanged, 0 included.
  EXPECT_EQ(IOPicker_DropDownLines(3), 3);
  EXPECT_EQ(IOPicker_DropDownLines(0), 0);
}

TEST_F(IOPickerRows, TextFilterOnModuleGroupOrPointCaptions) {
  struct Case {
    const char* text;
    Names rows;
  } cases[] = {
      // in the module's caption, any case: all its points
      {"itch", {"Kitchen/G0/TERM", "Kitchen/G1/IN 1", "Kitchen/G2/OUT1"}},
      // in neither caption: the points whose caption has it
      {"bell", {"Hall/G0/Door bell"}},
      {"OUT1", {"Kitchen/G2/OUT1"}},
      // the text as typed: its blanks count once it is not blanks only
      {" bell", {"Hall/G0/Door bell"}},
      {"door  ", {}},
  };
  // Kitchen's IN 2 is missing even with the any-kind filter, because its analog input is not typed
  // as a thermometer.
  for (const Case& c : cases) EXPECT_EQ(Texts(Rows(kPickAnyKind, c.text)), c.rows) << c.text;
  // Text made of blanks only counts as no text.
  EXPECT_EQ(Rows(kPickAnyKind, "   ").Rows.size(), Rows(kPickAnyKind).Rows.size());
}

TEST_F(IOPickerRows, CzechTextMatchesWithoutCase) {
  List[1]->Caption = "Kuchyň";
  // Ň takes two bytes in UTF-8, so folding ASCII letters alone would not match it. The hit is in
  // the module's caption, hence both outputs are listed.
  EXPECT_EQ(Rows(ikDO, "KUCHYŇ").Rows.size(), 2u);
}

TEST_F(IOPickerRows, SystemModuleInputsOnlyUnlessWhole) {
  TZarizeni& timers = *List[0]->Groups[2];
  // Timer 3 is left without a record on purpose: the listing stops there, so timer 4 is not
  // reached although it has one.
  for (int n : {0, 1, 2, 4}) timers.Points[n].Data.Emplace<TDataCNTR_TIM>();
  // Keeps the rows of the system module and cuts its caption off, leaving group/point to compare.
  auto system = [&](bool whole) {
    Names out;
    for (const std::string& n : Texts(Rows(kPickAnyButIR, "", whole)))
      if (n.starts_with(List[0]->Caption + "/")) out.push_back(n.substr(List[0]->Caption.size() + 1));
    return out;
  };
  // With the whole flag off, even a filter this wide gives just the four inputs of the system
  // module.
  EXPECT_EQ(system(false), (Names{"IN/IN1", "IN/IN2", "IN/IN3", "IN/IN4"}));
  const Names whole = system(true);
  auto count = [&](const std::string& prefix) {
    return std::count_if(whole.begin(), whole.end(), [&](const std::string& n) { return n.starts_with(prefix); });
  };
  EXPECT_EQ(count("user bits/"), 32);
  EXPECT_EQ(count("CNTR/"), 32);
  EXPECT_EQ(count("TIM/"), 3);  // up to the first timer without a record
  EXPECT_EQ(count("AG/"), 16);
  // The SYS group stays out even when the whole module is asked for.
  EXPECT_EQ(count("SYS/"), 0);
  EXPECT_EQ(count("IN/"), 4);
}

TEST_F(IOPickerRows, UnusedGroupsOnlyOnRequestHiddenGroupsOnlyWithHD) {
  List[1]->Groups[1]->Used = false;
  // A STAT group with points is used from the start, so HDMode alone decides whether its rows
  // appear.
  List[2]->Groups[3] = std::make_unique<TZarizeni>(ikSTAT, 2);
  List[2]->Groups[3]->Caption = "STAT";
  EXPECT_EQ(Texts(Rows(ikDO)), Names{});
  EXPECT_EQ(Texts(Rows(ikDO, "", false, true)), (Names{"Hall/G1/RE1", "Hall/G1/RE2"}));
  EXPECT_EQ(Texts(Rows(ikSTAT)), Names{});
  HDMode = 1;
  EXPECT_EQ(Texts(Rows(ikSTAT)), (Names{"Kitchen/STAT/IN 1", "Kitchen/STAT/IN 2"}));
}

// A filter can also be a module type code; each module of that type then stands for itself with
// one row, its first input.
TEST_F(IOPickerRows, ModuleTypeFilterOneRowAModule) {
  List.push_back(Unit(20, "Buttons A", {{ikDO, 2}, {ikDI, 8}}, 3125));
  List.push_back(Unit(21, "Buttons B", {{ikDI, 8}}, 3125));
  List.push_back(Unit(22, "Other", {{ikDI, 8}}, 3126));
  TIOPickerSetup s{&List, 3125, TIOAddress(), false, false};
  EXPECT_EQ(IOPicker_Units(s, {}).size(), 2u);
  const auto rows = Rows(3125);
  // Buttons A has outputs in slot 0, so its row comes from group 1, while that of Buttons B comes
  // from group 0.
  EXPECT_EQ(Texts(rows), (Names{"Buttons A/G1/IN 1", "Buttons B/G0/IN 1"}));
  EXPECT_EQ(rows.Rows[0].IO, TIOAddress::Make(20, 1, 0));
}

// The mark follows the initial address in the setup and the focus follows the selected address
// passed in, so the two can be on different rows. A selection that matches no row puts the focus
// on row 0.
TEST_F(IOPickerRows, MarkAndFocus) {
  const TIOAddress initial = TIOAddress::Make(10, 1, 1);
  TIOPickerSetup s{&List, kPickOutputs, initial, false, false};
  const auto units = IOPicker_Units(s, {});
  struct Case {
    TIOAddress selected;
    int focused;
  } cases[] = {
      {initial, 1},
      {TIOAddress::Make(11, 2, 0), 2},
      {TIOAddress(), 0},
      // a group above 9 or a point above 63 names no row
      {TIOAddress::Make(10, 12, 0), 0},
      {TIOAddress::Make(10, 1, 70), 0},
  };
  for (const Case& c : cases) {
    const auto rows = IOPicker_Rows(s, units, "", false, c.selected);
    EXPECT_EQ(rows.Focused, c.focused) << c.selected.FullAddress;
    ASSERT_EQ(rows.Rows.size(), 3u);
    EXPECT_TRUE(rows.Rows[1].Marked);
    EXPECT_FALSE(rows.Rows[0].Marked || rows.Rows[2].Marked);
  }
  // Without modules there are no rows, even for units gathered earlier, and the focus is -1.
  s.Modules = nullptr;
  EXPECT_EQ(IOPicker_Rows(s, units, "", false, initial).Focused, -1);
  EXPECT_TRUE(IOPicker_Units(s, {}).empty());
}

TEST_F(IOPickerRows, FilterZeroLeavesOutIRAndVoiceAndWithKindsOnlyTheOtherKinds) {
  List.push_back(Unit(30, "Media", {{ikIROUT, 1}, {ikVOICEOUT, 1}, {ikLIN, 1}, {ikBit, 2}}));
  TIOPickerSetup s{&List, kPickAnyButIR, TIOAddress(), true, false};
  auto media = [&](bool kindsOnly) {
    s.IOKindsOnly = kindsOnly;
    Names out;
    // The text matches the caption of the added unit, which keeps the other units' rows out of the
    // counts.
    for (const std::string& n : Texts(IOPicker_Rows(s, IOPicker_Units(s, {}), "Media", false, TIOAddress())))
      out.push_back(n);
    return out;
  };
  EXPECT_EQ(media(false).size(), 3u);  // the light and the two bits
  // The count falls by two, the number of bits in the unit.
  EXPECT_EQ(media(true).size(), 1u);
}
