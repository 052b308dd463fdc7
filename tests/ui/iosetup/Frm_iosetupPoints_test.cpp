// The IO editor's point pages offscreen: binary inputs and outputs with the binary groups, lighting,
// analog inputs with their test values, counters and timers, the system events, and a picture of
// each page in Czech at 150 % font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>

#include "BuiltInLanguage.h"
#include "FormScreenshot.h"
#include "IOSetupContext.h"
#include "TestEnvironment.h"
#include "automation/GenerationInputs.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/TestValueTabs.h"

namespace {
// Owns the ini and the module list, which the form receives as plain pointers. Each test declares
// the project before its form, so the form is destroyed first and never outlives the data it
// edits.
struct TPointsProject {
  std::string File;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;

  explicit TPointsProject(const std::string& dir) {
    File = MakeTestDir(dir) + "/project.oxr";
    // Written before the TMemIniFile is built from the same path, so the project starts with a
    // [SETUP] section and a name.
    EXPECT_TRUE(WriteFileAtomic(File, "[SETUP]\r\nNAME=x\r\n"));
    Ini = std::make_unique<TMemIniFile>(File);
  }
  // The id is passed as both the module's address and its module id, so a test can find a module's
  // rows by the number it gave here. The returned pointer stays valid while more modules are
  // added, because the list moves owning pointers and not the modules.
  THardware_Module* Add(int type, uint16_t id, const char* caption) {
    auto m = std::make_unique<THardware_Module>(type, id, id);
    m->Caption = caption;
    // A module can have empty group slots, hence the null check; the groups that exist are marked
    // as used.
    for (auto& g : m->Groups)
      if (g) g->Used = true;
    Hardware.push_back(std::move(m));
    return Hardware.back().get();
  }
  // Tests that need other modules add them first, so the system module comes last. Where it is
  // added alone it is Hardware[0].
  void AddSystem() {
    auto s = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
    s->Caption = "System";
    Hardware.push_back(std::move(s));
  }
};

// Selects whole rows through the selection model, as clicks would, and makes one of them current.
// The current row matters apart from the selection: descriptions are stored to it alone, while
// most settings go to every selected row.
void Select(TTableView* v, std::initializer_list<int> rows, int focused) {
  QItemSelectionModel* sm = v->selectionModel();
  sm->clearSelection();
  for (int r : rows) sm->select(v->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Select without a clear flag keeps the rows picked in the loop; ClearAndSelect would leave only
  // the focused one.
  sm->setCurrentIndex(v->model()->index(focused, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Goes from a visible row to the stored point: the row gives the address, the address gives the
// group, and its IO number indexes the points. Tests read results here and not from the widgets,
// so they prove that an edit reached the data. The row must exist and its address must lead to a
// group.
TIOZarizeni& PointOf(TfrmIOSetup& f, TPointList list, int row) {
  const TIOAddress a(f.PointListModel(list)->Rows[static_cast<std::size_t>(row)].Address);
  return HW_FindGroup(f.State.Hardware, &a, true)->Points[a.IO()];
}

// Gives null when no entry has exactly this text, and the first one when several share it.
QListWidgetItem* Entry(QListWidget* list, const char* text) {
  const auto found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
  return found.isEmpty() ? nullptr : found.first();
}
}  // namespace

// A setting made for a mixed selection is stored only where the module supports it. Rows 0 and 1
// can be balanced, row 8 cannot, and the focused row 0 decides whether the check box is enabled.
TEST(IOSetupPoints, BinaryInputsTakeTheSendingBoxWhereTheModuleCan) {
  TPointsProject p("iosetup_points_inputs");
  p.Add(3109, 1, "Hall");
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  ASSERT_EQ(f.PointListModel(TPointList::Inputs)->RowCount(), 14 + 4) << "and the system module's";
  EXPECT_TRUE(f.grpNastaveniVstupu->isVisible());
  Select(f.lvSeznamVstupy, {0, 1, 8}, 0);
  EXPECT_TRUE(f.chkVstupVyvazeny->isEnabled());
  // Selecting rows fills the controls, and that filling must not be taken for an edit.
  EXPECT_FALSE(f.State.Modified) << "showing changes nothing";
  f.chkVstupVyvazeny->setChecked(true);
  EXPECT_TRUE(f.State.Modified);
  EXPECT_TRUE(PointOf(f, TPointList::Inputs, 0).Data.As<TDataDI>()->Balanced);
  EXPECT_TRUE(PointOf(f, TPointList::Inputs, 1).Data.As<TDataDI>()->Balanced);
  EXPECT_FALSE(PointOf(f, TPointList::Inputs, 8).Data.As<TDataDI>()->Balanced) << "its module cannot balance it";
  EXPECT_TRUE(f.chkVstupDvojiteVyvazeny->isEnabled());
  // The cell is read straight after the tick, with no refresh call, so the edit itself has to keep
  // the list's text current.
  EXPECT_EQ(f.PointListModel(TPointList::Inputs)->CellText(0, 4), "AB--");
  EXPECT_EQ(f.lvSeznamVstupy->selectionModel()->selectedRows().size(), 3) << "the selection stays";
  // Unlike the check box, the description goes to the focused row only, although three rows are
  // selected.
  f.edtVstupyPopis->setText("Door");
  EXPECT_EQ(PointOf(f, TPointList::Inputs, 0).Caption, "Door");
  EXPECT_NE(PointOf(f, TPointList::Inputs, 1).Caption, "Door");
  EXPECT_EQ(f.PointListModel(TPointList::Inputs)->CellText(0, 2), "Door");
  // Row 8 focused: its module cannot balance or double-balance it.
  Select(f.lvSeznamVstupy, {8}, 8);
  EXPECT_FALSE(f.chkVstupVyvazeny->isEnabled());
  EXPECT_FALSE(f.chkVstupVyvazeny->isChecked());
  f.hide();
}

TEST(IOSetupPoints, BinaryOutputsAndTheirGroups) {
  TPointsProject p("iosetup_points_outputs");
  p.Add(3107, 2, "Kitchen");
  p.Add(3107, 3, "Bath");
  p.AddSystem();
  // The second values are group numbers, not masks. Number 3 is left free on purpose so that the
  // next added group has a gap to fill.
  SaveBinaryGroups(p.Ini.get(), {{"Lights", 1}, {"Pumps", 2}, {"Fans", 4}});
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  f.pgcMainSetup->setCurrentWidget(f.tsOutputs);
  f.pgcOutputs->setCurrentIndex(tsVystupy);
  ASSERT_EQ(f.PointListModel(TPointList::Outputs)->RowCount(), 8);
  ASSERT_EQ(f.chklstBinarniSkupiny->count(), 3);
  EXPECT_EQ(f.chklstBinarniSkupiny->item(0)->text(), "Fans") << "sorted by name";
  Select(f.lvSeznamVystupu, {0, 1, 2}, 0);

  // The answer has to be queued before the handler runs, because the handler asks for the name
  // while it is working.
  questions.Type("Blinds");
  // Adding and deleting share one handler, which tells them apart by the menu item passed in.
  f.mniGroupAddClick(f.mniGroupAdd);
  ASSERT_EQ(f.chklstBinarniSkupiny->count(), 4);
  QListWidgetItem* blinds = Entry(f.chklstBinarniSkupiny, "Blinds");
  ASSERT_NE(blinds, nullptr);
  // The new group takes the lowest free number: 1, 2 and 4 are used, so it gets 3 and not 5.
  EXPECT_EQ(blinds->data(Qt::UserRole).toInt(), 3);
  blinds->setCheckState(Qt::Checked);
  // Group number n is bit n - 1 of an output's Groups, so group 3 is bit 2. The three selected
  // rows get it, and row 3 below must stay without it.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(HW_GetBit(PointOf(f, TPointList::Outputs, r).Data.As<TDataDO>()->Groups, 2), 1) << r;
  EXPECT_EQ(HW_GetBit(PointOf(f, TPointList::Outputs, 3).Data.As<TDataDO>()->Groups, 2), 0);

  // The negation goes where it is ticked; a later description edit does not copy it around.
  Select(f.lvSeznamVystupu, {4, 5}, 4);
  f.chkNegOutput->setChecked(true);
  EXPECT_TRUE(PointOf(f, TPointList::Outputs, 5).Data.As<TDataDO>()->Negated);
  // Cleared behind the form's back while the check box still shows a tick. If the description edit
  // wrote all the controls to the whole selection, the flag would come back on row 5.
  PointOf(f, TPointList::Outputs, 5).Data.As<TDataDO>()->Negated = false;
  f.edtVystupPopis->setText("Pump");
  EXPECT_FALSE(PointOf(f, TPointList::Outputs, 5).Data.As<TDataDO>()->Negated);
  EXPECT_EQ(PointOf(f, TPointList::Outputs, 4).Caption, "Pump");

  // Deleting the group clears its bit in every output, also of rows not shown.
  questions.Yes();
  // Set directly in the second module's data. The editor works on the list it was given, so the
  // delete has to find this bit without any help from the selection.
  HW_SetBit(p.Hardware[1]->Groups[1]->Points[3].Data.As<TDataDO>()->Groups, 2, 1);
  f.chklstBinarniSkupiny->setCurrentItem(Entry(f.chklstBinarniSkupiny, "Blinds"));
  f.mniGroupAddClick(f.mniGroupDelete);
  EXPECT_EQ(f.chklstBinarniSkupiny->count(), 3);
  EXPECT_EQ(HW_GetBit(p.Hardware[1]->Groups[1]->Points[3].Data.As<TDataDO>()->Groups, 2), 0);
  // The point counts as changed although the user never touched it, only the group it belonged to.
  EXPECT_TRUE(p.Hardware[1]->Groups[1]->Points[3].Changed);

  // Full: the add item is disabled and refused.
  for (int i = 0; i < 29; ++i) {
    questions.Type("Blinds");
    f.mniGroupAddClick(f.mniGroupAdd);
  }
  EXPECT_EQ(f.State.BinaryGroups.size(), 32u);
  // The popup handler sets which menu items are enabled, so it is called by hand in place of
  // opening the menu.
  f.pmSkupiny_NoLangPopup();
  EXPECT_FALSE(f.mniGroupAdd->isEnabled());
  // A direct call gets past the disabled menu item, so this checks that the handler itself refuses
  // a 33rd group.
  f.mniGroupAddClick(f.mniGroupAdd);
  EXPECT_EQ(f.chklstBinarniSkupiny->count(), 32);
  EXPECT_TRUE(questions.AllAnswered());
  // One name for the first added group, one confirmation of the delete and 29 names for the
  // refill: 1 + 1 + 29 = 31.
  EXPECT_EQ(questions.Asked.size(), 31u) << "the full list asks for no name";
  f.hide();
}

TEST(IOSetupPoints, LightingLevelsAndTheLevelExit) {
  TPointsProject p("iosetup_points_lighting");
  p.Add(3102, 4, "Dimmer");
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  f.pgcMainSetup->setCurrentWidget(f.tsOutputs);
  f.pgcOutputs->setCurrentIndex(tsOsvetleni);
  ASSERT_EQ(f.PointListModel(TPointList::Lighting)->RowCount(), 4);
  Select(f.lvSeznamOsvetleni, {0, 1}, 0);
  EXPECT_TRUE(f.cbbAOutType->isEnabled());
  // A decimal comma is accepted in the field, while the list shows the stored 12.5 with a point.
  // The checks use row 1, which is selected but not focused.
  f.edtUrovenMIN->setText("12,5");
  EXPECT_FLOAT_EQ(PointOf(f, TPointList::Lighting, 1).Data.As<TDataAO>()->MinLevel, 12.5f);
  EXPECT_EQ(f.PointListModel(TPointList::Lighting)->CellText(1, 4), "12.5");
  f.edtUrovenMAX->setText("150");
  // Called directly in place of moving the focus away. The 150 is limited to 100, and both the
  // field and the stored level must show it.
  f.edtUrovenMAXExit(f.edtUrovenMAX);
  EXPECT_EQ(f.edtUrovenMAX->text(), "100.0");
  EXPECT_FLOAT_EQ(PointOf(f, TPointList::Lighting, 0).Data.As<TDataAO>()->MaxLevel, 100.0f);
  f.hide();
}

// Types over a masked field from its first place, separators included. The check uses
// displayText() because text() drops the mask's blank characters, so it would not show the field
// as the user sees it.
void TypeTime(QLineEdit* edit, const char* typed) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClicks(edit, QString::fromLatin1(typed));
  EXPECT_EQ(edit->displayText(), QString::fromLatin1(typed)) << edit->objectName().toStdString();
}

// The masked time fields show their empty places as zeros; typed zeros are stored as digits.
TEST(IOSetupPoints, TypedTimesKeepTheirZeros) {
  TPointsProject p("iosetup_points_zeros");
  p.Add(3102, 4, "Dimmer");
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  f.pgcMainSetup->setCurrentWidget(f.tsOutputs);
  f.pgcOutputs->setCurrentIndex(tsOsvetleni);
  Select(f.lvSeznamOsvetleni, {0}, 0);
  TypeTime(f.medtRON, "00:00:10.500");
  TypeTime(f.medtROFF, "00:01:00.000");
  TypeTime(f.medtBRG, "00:00:20.000");
  TypeTime(f.medtAOFF, "10:00:00.000");
  TypeTime(f.medtTOFF, "00:30:00.000");
  // The stored times are in milliseconds: 10.5 s is 10500, 1 min is 60000, 20 s is 20000, 10 h is
  // 36000000 and 30 min is 1800000.
  const TDataAO* ao = PointOf(f, TPointList::Lighting, 0).Data.As<TDataAO>();
  EXPECT_EQ(ao->RampUpMs, 10500);
  EXPECT_EQ(ao->RampDownMs, 60000);
  EXPECT_EQ(ao->LevelChangeMs, 20000);
  EXPECT_EQ(ao->AutoOffMs, 36000000);
  EXPECT_EQ(ao->DelayedOffMs, 1800000);

  f.pgcMainSetup->setCurrentWidget(f.tsSystem);
  f.pgcSystem->setCurrentIndex(tsTimers);
  f.btnAdd_Timer->click();
  Select(f.lvTimers, {0}, 0);
  // The time field is enabled only with this box ticked. It is clicked only if it is off, since a
  // click on a ticked box would turn it off.
  if (!f.chkTimerOnAnyValueCallEvent->isChecked()) f.chkTimerOnAnyValueCallEvent->click();
  ASSERT_TRUE(f.medtTIME->isEnabled());
  TypeTime(f.medtTIME, "01:00:00.000");
  EXPECT_EQ(PointOf(f, TPointList::Timers, 0).Data.As<TDataCNTR_TIM>()->TestValue, 3600000u);
  // a time past its limits shows what was stored once it is left
  TypeTime(f.medtTIME, "00:75:80.000");
  QTest::keyClick(f.medtTIME, Qt::Key_Return);
  EXPECT_EQ(f.medtTIME->displayText(), "00:59:59.000");
  EXPECT_EQ(PointOf(f, TPointList::Timers, 0).Data.As<TDataCNTR_TIM>()->TestValue, 3599000u);
  f.pgcMainSetup->setCurrentWidget(f.tsOutputs);
  f.pgcOutputs->setCurrentIndex(tsOsvetleni);
  Select(f.lvSeznamOsvetleni, {0}, 0);
  // The ramp time on the lighting page follows the same rule: 75 minutes become 59, which is 3540
  // s or 3540000 ms.
  TypeTime(f.medtRON, "00:75:00.000");
  QTest::keyClick(f.medtRON, Qt::Key_Return);
  EXPECT_EQ(f.medtRON->displayText(), "00:59:00.000");
  EXPECT_EQ(PointOf(f, TPointList::Lighting, 0).Data.As<TDataAO>()->RampUpMs, 3540000);
  f.hide();
}

// Only the value that was edited is sent to the selected rows; the other settings of those rows
// keep their own values.
TEST(IOSetupPoints, ThermometersTakeTheSendingValue) {
  TPointsProject p("iosetup_points_thermo");
  p.Add(3107, 8, "Room");
  p.Add(3107, 9, "Hall");
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  f.pgcInputs->setCurrentIndex(tsTeplomery);
  ASSERT_GE(f.PointListModel(TPointList::Thermometers)->RowCount(), 2);
  EXPECT_TRUE(f.grpnastaveniTeplomery->isVisible());
  // Makes row 1 differ from the focused row 0 before both are selected. If an edit copied
  // everything shown for row 0, this offset would be lost.
  PointOf(f, TPointList::Thermometers, 1).Data.As<TDataTeplomer>()->Offset = 1.5f;
  Select(f.lvSeznamTeplomery, {0, 1}, 0);
  f.edtNizkaTeplota->setValue(-4.5);
  for (int r = 0; r < 2; ++r) {
    EXPECT_FLOAT_EQ(PointOf(f, TPointList::Thermometers, r).Data.As<TDataTeplomer>()->LowTemp, -4.5f);
    EXPECT_EQ(f.PointListModel(TPointList::Thermometers)->CellText(r, 4), "-4.5");
  }
  EXPECT_FLOAT_EQ(PointOf(f, TPointList::Thermometers, 1).Data.As<TDataTeplomer>()->Offset, 1.5f);
  f.edtTeplomerPopis->setText("Floor");
  EXPECT_EQ(PointOf(f, TPointList::Thermometers, 0).Caption, "Floor");
  EXPECT_NE(PointOf(f, TPointList::Thermometers, 1).Caption, "Floor");
  f.hide();
}

// Input settings go to every selected row, while the description and the test values go to the
// current row only.
TEST(IOSetupPoints, AnalogInputsSettingsToAllTestValuesToTheCurrentRow) {
  TPointsProject p("iosetup_points_ai");
  p.Add(3325, 5, "Boiler");
  p.Add(3325, 6, "Tank");
  p.Add(3339, 7, "Other");
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  f.pgcInputs->setCurrentIndex(tsInputsAI);
  ASSERT_GE(f.PointListModel(TPointList::AnalogInputs)->RowCount(), 5);
  // The focus is on the middle row, so a value stored to the first selected row by mistake would
  // be noticed.
  Select(f.lvInputsAI, {0, 1, 2}, 1);
  // The choice of types depends on the module type: 3325 offers seven. The stored InputType is a
  // code, 32 for the text shown here, and not the index in the list.
  EXPECT_EQ(f.cbbAI_Type->count(), 7);
  EXPECT_EQ(f.cbbAI_Type->currentText(), "Pt1000 W100 = 1,385");
  EXPECT_EQ(PointOf(f, TPointList::AnalogInputs, 1).Data.As<TDataAI>()->InputType, 32);
  EXPECT_TRUE(f.cbbAI_Type->isEnabled());
  f.edtInputAI_MinIN->setText("5,5");
  for (int r = 0; r < 3; ++r) EXPECT_FLOAT_EQ(PointOf(f, TPointList::AnalogInputs, r).Data.As<TDataAI>()->MinIn, 5.5f);
  f.edtInputAI->setText("Flow");
  EXPECT_EQ(PointOf(f, TPointList::AnalogInputs, 1).Caption, "Flow");
  EXPECT_NE(PointOf(f, TPointList::AnalogInputs, 0).Caption, "Flow");
  // The tab index picks the test value being edited, so the hysteresis typed next lands in
  // Tests[2] of row 1 and leaves row 0 at zero.
  f.tsAIValue_NoLang->setCurrentIndex(2);
  f.edtAIHystereze->setText("1,5");
  EXPECT_FLOAT_EQ(PointOf(f, TPointList::AnalogInputs, 1).Data.As<TDataAI>()->Tests[2].Hysteresis, 1.5f);
  EXPECT_FLOAT_EQ(PointOf(f, TPointList::AnalogInputs, 0).Data.As<TDataAI>()->Tests[2].Hysteresis, 0.0f);
  f.edtAI_Filtr->setValue(25.5);
  // The filter is stored as a whole number of tenths, so 25.5 becomes 255.
  EXPECT_EQ(PointOf(f, TPointList::AnalogInputs, 2).Data.As<TDataAI>()->Filter, 255);
  // the output percentages are whole numbers 0 to 100, typed, and store what they show
  const std::pair<QSpinBox*, float TDataAI::*> percents[] = {{f.edtInputAI_MinOut, &TDataAI::MinOut},
                                                              {f.edtInputAI_MaxOut, &TDataAI::MaxOut},
                                                              {f.edtDC_CHMinOUT, &TDataAI::CheckMinOut},
                                                              {f.edtDC_CHMaxOUT, &TDataAI::CheckMaxOut}};
  for (auto [spin, field] : percents)
    for (auto [typed, stored] : {std::pair{"42", 42.0f}, std::pair{"150", 15.0f}}) {
      spin->setFocus();
      // Selects the old number so that the typed digits replace it and are not added to it.
      QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(spin, QString::fromLatin1(typed));
      QTest::keyClick(spin, Qt::Key_Return);
      for (int r = 0; r < 3; ++r)
        EXPECT_FLOAT_EQ(PointOf(f, TPointList::AnalogInputs, r).Data.As<TDataAI>()->*field, stored)
            << spin->objectName().toStdString() << " " << typed;
      EXPECT_EQ(spin->text(), QString::number(static_cast<int>(stored))) << typed;
    }
  // A module type without a list: the one untranslated entry, disabled.
  int other = 0;
  // Looks for the row by module id, so the test does not depend on how many inputs the other
  // modules have. Module 7, added above, must have at least one row here, because nothing else
  // ends the loop.
  while (TIOAddress(f.PointListModel(TPointList::AnalogInputs)->Rows[static_cast<std::size_t>(other)].Address).ModuleID() != 7)
    ++other;
  Select(f.lvInputsAI, {other}, other);
  EXPECT_EQ(f.cbbAI_Type->count(), 1);
  EXPECT_EQ(f.cbbAI_Type->currentText(), QString::fromUtf8("Vstup nemá nastavení"));
  EXPECT_FALSE(f.cbbAI_Type->isEnabled());
  EXPECT_FALSE(f.edtAI_Filtr->isEnabled());
  // After hiding and showing, the module type's list again, not the general one.
  f.hide();
  f.show();
  // Called by hand so that the page is refreshed after the form is shown again; the selection that
  // follows must then bring back the seven entries.
  f.pgcMainSetupChange();
  Select(f.lvInputsAI, {0}, 0);
  EXPECT_EQ(f.cbbAI_Type->count(), 7);
  f.hide();
}

TEST(IOSetupPoints, CountersTimersAndSystemEvents) {
  TPointsProject p("iosetup_points_system");
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  f.pgcMainSetup->setCurrentWidget(f.tsSystem);
  f.pgcSystem->setCurrentIndex(tsCounters);
  EXPECT_EQ(f.PointListModel(TPointList::Counters)->RowCount(), 0);
  // One click more than fits: the 33rd adds nothing and the list stays at 32.
  for (int i = 0; i < 33; ++i) f.btnAdd_Counter->click();
  ASSERT_EQ(f.PointListModel(TPointList::Counters)->RowCount(), 32);
  EXPECT_EQ(f.PointListModel(TPointList::Counters)->CellText(31, 0), "CNTR32");
  // Row 4 holds IO number 4. After the delete it is the only free number, so the new counter takes
  // it but is appended as the last row: row order is not number order.
  Select(f.lvCounters, {4}, 4);
  f.btnDel_Counter->click();
  f.btnAdd_Counter->click();
  EXPECT_EQ(TIOAddress(f.PointListModel(TPointList::Counters)->Rows.back().Address).IO(), 4);
  Select(f.lvCounters, {0, 1}, 0);
  EXPECT_TRUE(f.grpCounterSetup->isVisible());
  f.edtCounterName->setText("Pulses");
  f.edtCounterTestValue_NoLang->setValue(700);
  EXPECT_EQ(PointOf(f, TPointList::Counters, 0).Caption, "Pulses");
  // Still the default name, which is the IO number plus one: IO 1 is CNTR2. The test value set
  // beside it did reach this row.
  EXPECT_EQ(PointOf(f, TPointList::Counters, 1).Caption, "CNTR2");
  EXPECT_EQ(PointOf(f, TPointList::Counters, 1).Data.As<TDataCNTR_TIM>()->TestValue, 700u);

  f.pgcSystem->setCurrentIndex(tsTimers);
  f.btnAdd_Timer->click();
  Select(f.lvTimers, {0}, 0);
  // Set in one step and never left, and the stored value is already limited to 59:59. Only the
  // display waits for the end of the edit.
  f.medtTIME->setText("00:75:80.000");
  EXPECT_EQ(PointOf(f, TPointList::Timers, 0).Data.As<TDataCNTR_TIM>()->TestValue, 3599000u);

  // The counter and timer edits above have set the flag, so it is cleared to see whether opening
  // the next page sets it again.
  f.State.Modified = false;
  f.pgcSystem->setCurrentIndex(tsSystemEvents);
  EXPECT_FALSE(f.State.Modified) << "filling the page changes nothing";
  // The system module is the only module here, hence index 0. The pointer looks at the data the
  // form edits, so each later read sees the newest level.
  const TDataSYS* sys = p.Hardware[0]->Groups[3]->Points[0].Data.As<TDataSYS>();
  // the guarded level is a spin of 10.0 to 30.0 in steps of 0.5: what it shows is what is stored
  f.edtPSM2_U->setFocus();
  // The cases build on each other: 35, "abc" and 9 are not accepted and leave the 25 of the first
  // case, and 12 then replaces it.
  const struct {
    const char* typed;
    float stored;
  } levels[] = {{"25", 25.0f}, {"35", 25.0f}, {"abc", 25.0f}, {"9", 25.0f}, {"12", 12.0f}};
  for (const auto& c : levels) {
    QTest::keyClick(f.edtPSM2_U, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.edtPSM2_U, QString::fromLatin1(c.typed));
    QTest::keyClick(f.edtPSM2_U, Qt::Key_Return);
    EXPECT_FLOAT_EQ(sys->BatteryLevel, c.stored) << c.typed;
    // textFromValue() formats the number as the spin box does, so the check does not depend on the
    // locale's decimal sign.
    EXPECT_EQ(f.edtPSM2_U->text(), f.edtPSM2_U->textFromValue(sys->BatteryLevel)) << c.typed;
  }
  EXPECT_TRUE(f.State.Modified);
  QTest::keyClick(f.edtPSM2_U, Qt::Key_Up);
  EXPECT_FLOAT_EQ(sys->BatteryLevel, 12.5f);
  // Page Down goes ten steps, here 5.0, so 12.5 would become 7.5; the lower limit holds it at 10.
  QTest::keyClick(f.edtPSM2_U, Qt::Key_PageDown);
  EXPECT_FLOAT_EQ(sys->BatteryLevel, 10.0f) << "not below 10";
  EXPECT_EQ(f.edtPSM2_U->text(), f.edtPSM2_U->textFromValue(10.0));
  f.hide();
}

TEST(IOSetupPoints, EveryPointPageInCzechAt150PercentFont) {
  auto lang = BuiltInLanguage(1029);
  // Set before the form is built and alive until after it is gone, as is the language, so the
  // whole form is laid out with the larger font and the Czech texts.
  TFontScale scale(150);
  TPointsProject p("iosetup_points_pictures");
  p.Add(3109, 1, "Hala");
  p.Add(3107, 2, "Kuchyň");
  p.Add(3102, 3, "Stmívač");
  p.Add(3325, 4, "Kotelna");
  p.AddSystem();
  SaveBinaryGroups(p.Ini.get(), {{"Světla", 1}, {"Čerpadla", 2}});
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, lang.get()));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  struct TShot {
    QWidget* Main;
    QTabWidget* Sub;
    int Index;
    const char* Name;
  };
  const TShot shots[] = {{f.tsInputs, f.pgcInputs, tsVstupy, "iosetup_binary_inputs"},
                         {f.tsInputs, f.pgcInputs, tsInputsAI, "iosetup_analog_inputs"},
                         {f.tsInputs, f.pgcInputs, tsTeplomery, "iosetup_thermometers"},
                         {f.tsOutputs, f.pgcOutputs, tsVystupy, "iosetup_binary_outputs"},
                         {f.tsOutputs, f.pgcOutputs, tsOsvetleni, "iosetup_lighting"},
                         {f.tsSystem, f.pgcSystem, tsCounters, "iosetup_counters"},
                         {f.tsSystem, f.pgcSystem, tsTimers, "iosetup_timers"}};
  for (const TShot& s : shots) {
    f.pgcMainSetup->setCurrentWidget(s.Main);
    s.Sub->setCurrentIndex(s.Index);
    // The project starts without counters and timers, so one is added to give the picture a row.
    if (s.Index == tsCounters || s.Index == tsTimers) (s.Index == tsCounters ? f.btnAdd_Counter : f.btnAdd_Timer)->click();
    // Lets the pending layout and paint events run, so the picture shows the page just chosen.
    QApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(&f, s.Name).empty());
  }
  EXPECT_EQ(f.chkVstupAktivni->text(), QString::fromUtf8("A -Aktivní (používaný)"));
  f.hide();
}

// At the size the window opens on a 1024 x 768 screen every point list shows its columns up to
// "State" without scrolling sideways, and its settings beside it are not cut. (The offscreen
// screen is smaller: the window is given that size.)
TEST(IOSetupPoints, AtTheSmallestScreenEveryListShowsItsStateColumn) {
  auto lang = BuiltInLanguage(1029);
  TPointsProject p("iosetup_points_1024");
  p.Add(3109, 1, "Hala");
  p.Add(3107, 2, "Kuchyň");
  p.Add(3102, 3, "Stmívač");
  p.Add(3325, 4, "Kotelna");
  p.AddSystem();
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, lang.get()));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  // Takes the layout's wish, raises it to the layout's minimum and to 776 x 673, then cuts it to
  // the screen. A hint of 900 x 600 gives 900 x 673, and one 1100 wide gives 1024.
  const QSize opening =
      f.layout()->totalSizeHint().expandedTo(f.layout()->totalMinimumSize()).expandedTo(QSize(776, 673)).boundedTo(QSize(1024, 768));
  f.resize(opening);
  struct TList {
    QWidget* Main;
    QTabWidget* Sub;
    int Index;
    TTableView* View;
    // The index of the "State" column: 3 in the input and output lists, 1 for counters and timers.
    int State;
  };
  const TList lists[] = {{f.tsInputs, f.pgcInputs, tsVstupy, f.lvSeznamVstupy, 3},
                         {f.tsInputs, f.pgcInputs, tsInputsAI, f.lvInputsAI, 3},
                         {f.tsInputs, f.pgcInputs, tsTeplomery, f.lvSeznamTeplomery, 3},
                         {f.tsOutputs, f.pgcOutputs, tsVystupy, f.lvSeznamVystupu, 3},
                         {f.tsOutputs, f.pgcOutputs, tsOsvetleni, f.lvSeznamOsvetleni, 3},
                         {f.tsSystem, f.pgcSystem, tsCounters, f.lvCounters, 1},
                         {f.tsSystem, f.pgcSystem, tsTimers, f.lvTimers, 1}};
  for (const TList& l : lists) {
    f.pgcMainSetup->setCurrentWidget(l.Main);
    l.Sub->setCurrentIndex(l.Index);
    QApplication::processEvents();
    const QHeaderView* header = l.View->horizontalHeader();
    // Position plus width is the column's right edge, counted from the start of the header
    // whatever the scroll position. The viewport's width already leaves out a vertical scroll bar.
    EXPECT_LE(header->sectionPosition(l.State) + header->sectionSize(l.State), l.View->viewport()->width())
        << l.View->objectName().toStdString();
    // and the settings beside it are not cut either
    auto* settings = f.findChild<QScrollArea*>(l.View->objectName() + "_Scroll_NoLang");
    ASSERT_NE(settings, nullptr);
    EXPECT_LE(settings->widget()->minimumSizeHint().width(), settings->viewport()->width())
        << l.View->objectName().toStdString();
  }
  f.pgcMainSetup->setCurrentWidget(f.tsInputs);
  f.pgcInputs->setCurrentIndex(tsVstupy);
  QApplication::processEvents();
  EXPECT_FALSE(SaveScreenshot(&f, "iosetup_binary_inputs_1024").empty());
  f.hide();
}
