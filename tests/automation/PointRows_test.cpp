/*
 * Builds small module lists and checks the rows and choices made from them. Modules are added
 * first, then a TUnitFilterTree is built over the list, and FillPointRows turns the tree's checked
 * units into rows with texts and packed addresses. Counters and timers ignore the checks. The
 * heating and card reader choices skip the tree and work on the module list directly.
 */
#include "automation/PointRows.h"

#include <gtest/gtest.h>

#include "common/TextProvider.h"

namespace {
// The list owns the module. The returned pointer stays valid while the list grows, because each
// module has its own heap allocation.
THardware_Module* Add(THardwareList& list, int type, uint16_t id, const char* caption, int master = 0, int line = 0) {
  auto m = std::make_unique<THardware_Module>(type, 5, id);
  m->Caption = caption;
  m->MasterIndex = uint8_t(master);
  m->Line = uint8_t(line);
  list.push_back(std::move(m));
  return list.back().get();
}

// RestoreChecks with an empty list leaves everything checked, whereas a list of ids checks just
// those modules. Sorting comes last and fixes the order of the roots.
TUnitFilterTree AllChecked(const THardwareList& list) {
  TUnitFilterTree t;
  t.Build(list);
  t.RestoreChecks({});
  t.Sort();
  return t;
}
}  // namespace

TEST(PointRows, RowTextsOfInputsThermometersAndLighting) {
  THardwareList list;
  THardware_Module* m = Add(list, 3107, 7, "Hall");
  TDataDI* di = m->Groups[0]->Points[0].Data.As<TDataDI>();
  di->Active = true;
  di->Negated = true;
  m->Groups[0]->Points[1].Data.As<TDataDI>()->Active = false;
  TDataTeplomer* t = m->Groups[3]->Points[0].Data.As<TDataTeplomer>();
  t->LowTemp = 5;
  t->HighTemp = 30;
  t->Offset = 0;
  t->Hysteresis = 1;
  // Set on the thermometer alone, so the row flags below show that Changed is taken per point and
  // not per module.
  m->Groups[3]->Points[0].Changed = true;
  THardware_Module* d = Add(list, 3104, 8, "Dimmer");
  d->Groups[0]->Points[2].Data.As<TDataAO>()->MaxLevel = 80;
  const TUnitFilterTree tree = AllChecked(list);

  const TPointRowsFill inputs = FillPointRows(TPointList::Inputs, tree, false);
  ASSERT_EQ(inputs.Rows.size(), 2u);
  EXPECT_EQ(inputs.Rows[0].Caption, "Hall");
  // The last column has one place per flag, with a dash for a flag that is off: active and negated
  // give "A-I-", and the inactive second input gives "----".
  EXPECT_EQ(inputs.Rows[0].SubItems, (std::vector<std::string>{m->Groups[0]->Caption, m->Groups[0]->Points[0].Caption, "", "A-I-"}));
  EXPECT_EQ(inputs.Rows[1].SubItems[3], "----");
  EXPECT_EQ(inputs.Rows[1].Address, TIOAddress::Make(7, 0, 1).FullAddress);
  EXPECT_FALSE(inputs.Rows[0].Changed);

  const TPointRowsFill thermo = FillPointRows(TPointList::Thermometers, tree, false);
  ASSERT_EQ(thermo.Rows.size(), 1u);
  ASSERT_EQ(thermo.Rows[0].SubItems.size(), 7u);
  // Columns 3 to 6 hold low, high, offset and hysteresis, each with one decimal.
  EXPECT_EQ(thermo.Rows[0].SubItems[3], "5.0");
  EXPECT_EQ(thermo.Rows[0].SubItems[4], "30.0");
  EXPECT_EQ(thermo.Rows[0].SubItems[5], "0.0");
  EXPECT_EQ(thermo.Rows[0].SubItems[6], "1.0");
  EXPECT_TRUE(thermo.Rows[0].Changed);
  EXPECT_EQ(thermo.Rows[0].Address, TIOAddress::Make(7, 3, 0).FullAddress);

  const TPointRowsFill light = FillPointRows(TPointList::Lighting, tree, false);
  ASSERT_EQ(light.Rows.size(), 4u);
  // Of the dimmer's four outputs the one at index 2 was given a maximum of 80; its minimum was
  // left alone.
  EXPECT_EQ(light.Rows[2].SubItems[3], "0.0");
  EXPECT_EQ(light.Rows[2].SubItems[4], "80.0");
}

TEST(PointRows, TheFilterLimitsTheListsButNotCountersAndTimers) {
  THardwareList list;
  Add(list, 3119, 1, "Alpha");
  Add(list, 3119, 2, "Beta", 1, 0);
  auto sys = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
  sys->Caption = "System";
  // A counter or timer is listed once it is in use (has its record).
  for (int io : {0, 3, 5}) sys->Groups[1]->Points[io].Data.Emplace<TDataCNTR_TIM>();
  // With the line above this makes three counters and two timers; the points without a record
  // yield no rows.
  for (int io : {0, 1}) sys->Groups[2]->Points[io].Data.Emplace<TDataCNTR_TIM>();
  // The records are filled in before the move, since sys is empty afterwards.
  list.push_back(std::move(sys));
  TUnitFilterTree tree = AllChecked(list);
  // Two inputs from each ordinary module and four from the system module.
  EXPECT_EQ(FillPointRows(TPointList::Inputs, tree, false).Rows.size(), 2u + 2u + 4u);

  tree.RestoreChecks({2});
  const TPointRowsFill one = FillPointRows(TPointList::Inputs, tree, false);
  EXPECT_EQ(one.Rows.size(), 2u);
  // Each name is followed by a comma and a blank, the last one included.
  EXPECT_EQ(one.SelectText, "Beta, ");
  EXPECT_EQ(FillPointRows(TPointList::Counters, tree, false).Rows.size(), 3u);

  tree.SetAll(false);
  const TPointRowsFill none = FillPointRows(TPointList::Outputs, tree, false);
  EXPECT_TRUE(none.Rows.empty());
  EXPECT_EQ(none.SelectText, "");
  const TPointRowsFill timers = FillPointRows(TPointList::Timers, tree, false);
  ASSERT_EQ(timers.Rows.size(), 2u);
  // A timer row has a single column, empty here, because the module itself is its caption.
  EXPECT_EQ(timers.Rows[0].SubItems, std::vector<std::string>{""});
  EXPECT_EQ(timers.Rows[0].Address, TIOAddress::Make(kSystemModuleID, 2, 0).FullAddress);

  // Unchecking the system module's node takes its inputs off the input list only.
  tree.SetAll(true);
  // The system module is the last root after sorting, and Toggle turns its check off because
  // SetAll has just set it.
  tree.Toggle(static_cast<int>(tree.Roots.size()) - 1);
  EXPECT_EQ(FillPointRows(TPointList::Inputs, tree, false).Rows.size(), 4u);
  EXPECT_EQ(FillPointRows(TPointList::Counters, tree, false).Rows.size(), 3u);
}

TEST(PointRows, HiddenGroupsOnlyWithTheHDSwitch) {
  THardwareList list;
  THardware_Module* m = Add(list, 3148, 4, "Sensor");
  // Gives the point of the hidden group a record, so that its missing row is due to the group
  // being hidden and not to an empty point.
  m->Groups[0]->Points[0].Data.Attach(std::make_unique<TDataDI>());
  ASSERT_EQ(m->Groups[0]->Kind, ikSTAT);
  const TUnitFilterTree tree = AllChecked(list);
  // The four rows come from the analog inputs; the false argument leaves the status group out.
  EXPECT_EQ(FillPointRows(TPointList::AnalogInputs, tree, false).Rows.size(), 4u);
  EXPECT_TRUE(IsHiddenGroup(*m, *m->Groups[0]));
  EXPECT_FALSE(IsHiddenGroup(*m, *m->Groups[1]));
}

TEST(PointRows, HeatingOffersResistanceSensorsMarkedAndTheControllers) {
  THardwareList list;
  THardware_Module* ai = Add(list, 3148, 4, "AI");
  // Of the four analog inputs, the one set to 0x40 and the one in the unused group drop out of the
  // choice. The input set to 0x22 stays and gets the " *" mark.
  ai->Groups[1]->Points[0].Data.As<TDataAI>()->InputType = 0x22;
  ai->Groups[2]->Points[0].Data.As<TDataAI>()->InputType = 0x40;
  ai->Groups[3]->Used = false;
  Add(list, 3107, 5, "Ctl");
  const THeatingChoices c = HeatingChoices(list, "nepouzito");
  // Not used, the Pt1000, the input of type 32, the controller's correction input (type 32) and thermometer.
  ASSERT_EQ(c.Thermometers.size(), 5u);
  EXPECT_EQ(c.Thermometers[0].Text, "nepouzito");
  // The first entry stands for no thermometer and carries the empty address.
  EXPECT_EQ(c.Thermometers[0].Object, TIOAddress::None);
  EXPECT_EQ(c.Thermometers[1].Text, "AI ~ " + ai->Groups[1]->Points[0].Caption + " *");
  EXPECT_EQ(c.Thermometers[1].Object, TIOAddress::Make(4, 1, 0).FullAddress);
  ASSERT_EQ(c.Controllers.size(), 2u);
  EXPECT_EQ(c.Controllers[1].Text, "Ctl");
  // A controller is identified as a whole module: the upper half is all ones and the lower half is
  // the module id, 5.
  EXPECT_EQ(c.Controllers[1].Object, 0xFFFF0005u);
}

TEST(PointRows, CardReaderChoiceSelectsTheSecondReader) {
  THardwareList list;
  Add(list, 3119, 1, "Other");
  Add(list, 3133, 2, "Door");
  TCardReaderChoice one = ReadCardCodeChoice(list);
  ASSERT_EQ(one.Entries.size(), 1u);
  // A single reader is offered but not selected. With a second one, the selection moves to index
  // 1.
  EXPECT_EQ(one.Selected, -1);
  EXPECT_EQ(one.Entries[0].Text, "Door ~ " + list[1]->Groups[1]->Caption);
  Add(list, 3111, 3, "Keypad");
  EXPECT_EQ(ReadCardCodeChoice(list).Selected, 1);
}

TEST(PointRows, CatalogueGroupCaptionsAreShownInTheTextsLanguageAndRenamedOnesAsTheyStand) {
  class TCzech : public TGlobalTextProvider {
   public:
    // Translates two keys and hands back the default for any other, so untranslated texts pass
    // through.
    std::string GetGlobalText(std::string_view key, std::string_view def) override {
      if (key == "grpCap_Inputs") return "vstupy";
      if (key == "grpCap_ThermoSensor") return "teploměr";
      return std::string(def);
    }
  } czech;
  THardwareList list;
  Add(list, 3107, 7, "Hall");
  THardware_Module* renamed = Add(list, 3107, 8, "Kitchen");
  renamed->Groups[0]->Caption = "Tlačítka";
  const TUnitFilterTree tree = AllChecked(list);
  const TPointRowsFill inputs = FillPointRows(TPointList::Inputs, tree, false, {}, &czech);
  ASSERT_EQ(inputs.Rows.size(), 4u);
  // The count in front is kept and just the word is translated: "2x inputs" becomes "2x vstupy".
  EXPECT_EQ(inputs.Rows[0].SubItems[0], "2x vstupy");
  EXPECT_EQ(inputs.Rows[2].SubItems[0], "Tlačítka");
  EXPECT_EQ(FillPointRows(TPointList::Thermometers, tree, false, {}, &czech).Rows[0].SubItems[0], "1x teploměr");
  EXPECT_EQ(list[0]->Groups[0]->Caption, "2x inputs") << "the stored caption stays";
}
