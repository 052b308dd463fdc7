/*
 * Covers the step from a choice button to the stored address. FindIOChoiceButton turns a button
 * name into its edit box, point filter and target list. The three store functions then write the
 * chosen address into the rows of a selection, for circuits, alarm groups and active SMS, and
 * return the rows they really changed.
 */
#include "automation/IOChoiceButtons.h"

#include <gtest/gtest.h>

#include "model/IOPickerRows.h"

TEST(IOChoiceButtons, ElevenButtonsEachWithItsEditFilterAndField) {
  struct TCase {
    const char* Button;
    const char* Edit;
    int32_t Filter;
    TIOChoiceList List;
  };
  const TCase cases[] = {
      {"btnJednotkaVytapeni", "edtJednotkaVytapeni", 513, TIOChoiceList::Circuits},
      {"btnRizeniVytapeni", "edtRizeniVytapeni", 257, TIOChoiceList::Circuits},
      {"btnJednotkaChlazeni", "edtJednotkaChlazeni", 513, TIOChoiceList::Circuits},
      {"btnVystupChlazeni", "edtVystupChlazeni", 257, TIOChoiceList::Circuits},
      {"btnAlarmSignal_NoLang", "edtAlarmSignal", 257, TIOChoiceList::AlarmGroups},
      {"btnAlarmAlarm_NoLang", "edtAlarmAlarm", 257, TIOChoiceList::AlarmGroups},
      {"btnAlarmLock", "edtAlarmLock", 17, TIOChoiceList::AlarmGroups},
      {"btnAlarmUnLock", "edtAlarmUnLock", 17, TIOChoiceList::AlarmGroups},
      {"btnAlarmRefresh", "edtAlarmRefresh", 17, TIOChoiceList::AlarmGroups},
      {"btnActiveSMS_IN", "edtActiveSMS_IN", 513, TIOChoiceList::ActiveSMS},
      {"btnInputAI_DirectControl_NoLang", "edtInputAI_DirectControl", 258, TIOChoiceList::AnalogInputs},
  };
  for (const TCase& c : cases) {
    const TIOChoiceButton* b = FindIOChoiceButton(c.Button);
    // Has to stop the test on a missing button, since the next lines dereference the pointer.
    ASSERT_NE(b, nullptr) << c.Button;
    EXPECT_STREQ(b->Edit, c.Edit);
    EXPECT_EQ(b->Filter, c.Filter) << c.Button;
    EXPECT_EQ(b->List, c.List) << c.Button;
  }
  EXPECT_EQ(FindIOChoiceButton("btnGeneruj"), nullptr);
}

TEST(IOChoiceButtons, TheClearResultStoresNoneIntoTheSelectedCircuitsOnly) {
  TOkruhVytapeniList circuits;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(AddCircuit(circuits));
    // Each circuit starts with a different valve address, so a write to the wrong row would be
    // noticed.
    circuits.back().Object->HeatingValve = TIOAddress::Make(9, 1, static_cast<uint8_t>(i));
  }
  // The HeatingUnit field is kept in HeatingValve, and storing TIOAddress::None there clears it.
  EXPECT_EQ(StoreCircuitChoice(circuits, {2, {2}}, TIOChoiceField::HeatingUnit, TIOAddress::None), std::vector<int>{2});
  EXPECT_TRUE(circuits[2].Object->HeatingValve.IsNone());
  EXPECT_EQ(circuits[1].Object->HeatingValve, TIOAddress::Make(9, 1, 1));
  // With no marked rows the focused row alone is edited.
  StoreCircuitChoice(circuits, {0, {}}, TIOChoiceField::CoolingSource, 0x00010009u);
  EXPECT_EQ(circuits[0].Object->CoolingSource.FullAddress, 0x00010009u);
  EXPECT_TRUE(circuits[0].Object->CoolingValve.IsNone());
  // An alarm field has no place in a circuit, so no row is reported as edited.
  EXPECT_TRUE(StoreCircuitChoice(circuits, {0, {}}, TIOChoiceField::AlarmSignal, 1).empty());
}

TEST(IOChoiceButtons, ASignalOutputGoesIntoEveryOneOfThreeSelectedAlarmGroups) {
  THardwareList hardware;
  hardware.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID));
  TZarizeni* groups = nullptr;
  uint8_t slot = 0;
  // Finds the alarm groups by kind instead of a fixed slot number. Slots may be empty, hence the
  // pointer check, and the slot found becomes part of the addresses below.
  for (uint8_t s = 0; s < hardware[0]->Groups.size(); ++s)
    if (hardware[0]->Groups[s] && hardware[0]->Groups[s]->Kind == ikAG) {
      groups = hardware[0]->Groups[s].get();
      slot = s;
    }
  ASSERT_NE(groups, nullptr);
  groups->Used = true;
  std::vector<uint32_t> rows;
  for (uint8_t io = 0; io < 4; ++io) {
    // Adds a record only where the point has none, because the checks below read a TDATA_AG from
    // each of these points.
    if (!groups->Points[io].Data.HasData()) groups->Points[io].Data.Emplace<TDATA_AG>();
    rows.push_back(TIOAddress::Make(kSystemModuleID, slot, io).FullAddress);
  }
  rows.push_back(TIOAddress::Make(0x1234, 4, 0).FullAddress);  // its module went away
  const uint32_t output = TIOAddress::Make(9, 1, 3).FullAddress;
  // Row 4 is marked but its module cannot be found, so it is left out of the result. Row 1 has the
  // focus and is marked too, yet it is listed once.
  EXPECT_EQ(StoreAlarmGroupChoice(&hardware, rows, {1, {0, 1, 2, 4}}, TIOChoiceField::AlarmSignal, output),
            (std::vector<int>{0, 1, 2}));
  for (uint8_t io = 0; io < 3; ++io) {
    EXPECT_EQ(groups->Points[io].Data.As<TDATA_AG>()->GuardSignalPoint.FullAddress, output);
    // The AlarmSignal choice is kept in GuardSignalPoint, so the similarly named AlarmSignalPoint
    // must stay empty.
    EXPECT_TRUE(groups->Points[io].Data.As<TDATA_AG>()->AlarmSignalPoint.IsNone());
    EXPECT_TRUE(groups->Points[io].Changed);
  }
  EXPECT_TRUE(groups->Points[3].Data.As<TDATA_AG>()->GuardSignalPoint.IsNone());
  StoreAlarmGroupChoice(&hardware, rows, {3, {}}, TIOChoiceField::AlarmRestore, output);
  EXPECT_EQ(groups->Points[3].Data.As<TDATA_AG>()->RestorePoint.FullAddress, output);
}

TEST(IOChoiceButtons, AnActiveSMSTakesThePointOfItsRow) {
  TActiveSMS a(false), b(false);
  const std::vector<TActiveSMS*> rows{&a, nullptr, &b};
  // Row 1 holds no object and is passed over, so only row 2 is reported. Row 0 is not selected and
  // keeps its empty address.
  EXPECT_EQ(StoreActiveSMSChoice(rows, {2, {1, 2}}, 0x00010009u), std::vector<int>{2});
  EXPECT_EQ(b.IOAddress.FullAddress, 0x00010009u);
  EXPECT_TRUE(a.IOAddress.IsNone());
}
