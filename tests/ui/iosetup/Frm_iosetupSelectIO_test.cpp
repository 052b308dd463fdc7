// The IO editor's "*" buttons offscreen: the picker opens with the button's filter on the edit's
// reference, and its choice goes into the edit and the rows of the button's list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>

#include "IOSetupContext.h"
#include "TestEnvironment.h"
#include "automation/PointEdit.h"
#include "automation/Vytapeni.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/common/Frm_selectio.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "../forms/Frm_TestModal.h"

namespace {
// Each test declares this before the window: Setup gets raw pointers to Ini and Hardware, so the
// project must be destroyed after the form that reads and edits it.
struct TPickProject {
  std::string File;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;

  explicit TPickProject(const std::string& dir) {
    File = MakeTestDir(dir) + "/project.oxr";
    EXPECT_TRUE(WriteFileAtomic(File, "[SETUP]\r\nNAME=x\r\n"));
    Ini = std::make_unique<TMemIniFile>(File);
    // Three modules with distinct ids and captions. The id is given as both the second and the
    // third constructor argument, and the caption is what the tests later find at the start of an
    // edit's text.
    for (auto [type, id, caption] : {std::tuple{3107, 2, "Kotelna"}, {3102, 3, "Stmívač"}, {3325, 4, "Čidla"}}) {
      auto m = std::make_unique<THardware_Module>(type, static_cast<uint16_t>(id), static_cast<uint16_t>(id));
      m->Caption = caption;
      // A module's group array may hold null entries, so the loop tests each pointer before it
      // marks the group as used.
      for (auto& g : m->Groups)
        if (g) g->Used = true;
      Hardware.push_back(std::move(m));
    }
    auto s = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
    Hardware.push_back(std::move(s));
  }
};

// Picks the picker's row and answers OK; what it offered and picked is kept.
struct TPickerAnswer {
  // Filled while the picker is open, one address per row of its list. It stays empty if the modal
  // window was not the picker, which is why the tests assert it is not empty before looping over
  // it.
  std::vector<uint32_t> Offered;
  uint32_t Picked = TIOAddress::None;
  // Call this before the button's click: the click runs the picker modally and returns after it
  // has closed, so the answer must already be waiting. The callback keeps this object's pointer,
  // so the object has to live until then.
  void Arm(int row) {
    WhenModal([this, row](QWidget* w) {
      auto* picker = qobject_cast<TfrmSelectIO*>(w);
      // A failed assert leaves this callback and not the test, which goes on after the click and
      // stops at its own check of Offered.
      ASSERT_NE(picker, nullptr);
      QAbstractItemModel* m = picker->lvSeznamZarizeni->model();
      for (int r = 0; r < m->rowCount(); ++r) {
        // FocusedIO tells the address of the current row, so a row has to be made current before
        // it can be read.
        picker->lvSeznamZarizeni->setCurrentIndex(m->index(r, 0));
        Offered.push_back(picker->FocusedIO().FullAddress);
      }
      // The walk above ends on the last row, so the wanted one is made current again. Its address
      // is taken before OK, while the picker is still open.
      picker->lvSeznamZarizeni->setCurrentIndex(m->index(row, 0));
      Picked = picker->FocusedIO().FullAddress;
      picker->btnOK_GlobalLang->click();
    });
  }
};

// Gives the kind of the group that owns the address, or ikNone if no group does, so an
// unresolvable offer fails the comparison instead of dereferencing null.
int32_t KindOf(THardwareList& hw, uint32_t address) {
  const TIOAddress a(address);
  const TZarizeni* g = HW_FindGroup(&hw, &a, true);
  return g ? g->Kind : ikNone;
}
}  // namespace

TEST(IOSetupSelectIO, TheBoilerButtonOffersBinaryOutputsAndStoresTheChoiceInTheFocusedCircuit) {
  TPickProject p("iosetup_selectio_boiler");
  for (int i = 0; i < 2; ++i) {
    // The circuits are written into the project's INI at indexes 0 and 1 before Setup, which loads
    // them from there; they are named "Okruh 1" and "Okruh 2".
    TOkruhVytapeni z(true);
    z.Caption = "Okruh " + std::to_string(i + 1);
    OkruhVytapeni_Save(p.Ini.get(), &z, false, i);
  }
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  f.pgcMainSetup->setCurrentWidget(f.tsVytapeni);
  // The second circuit is focused and the first serves as the control: its object, icon and edit
  // text must stay empty.
  f.lvOkruhyVytapeni->setCurrentItem(f.lvOkruhyVytapeni->topLevelItem(1));
  TPickerAnswer answer;
  answer.Arm(1);
  f.btnRizeniVytapeni->click();
  ASSERT_FALSE(answer.Offered.empty());
  for (uint32_t a : answer.Offered) EXPECT_EQ(KindOf(p.Hardware, a), ikDO);
  // The choice has to reach four places: the circuit's object, the address in the edit's Tag, the
  // edit's text and the icon of the circuit's row.
  EXPECT_EQ(f.State.Heating[1].Object->HeatingSource.FullAddress, answer.Picked);
  EXPECT_TRUE(f.State.Heating[0].Object->HeatingSource.IsNone());
  EXPECT_EQ(f.edtRizeniVytapeni->property("Tag").value<uint32_t>(), answer.Picked);
  EXPECT_TRUE(f.edtRizeniVytapeni->text().startsWith("Kotelna ~ "));
  EXPECT_FALSE(f.lvOkruhyVytapeni->topLevelItem(1)->icon(0).isNull());
  EXPECT_TRUE(f.lvOkruhyVytapeni->topLevelItem(0)->icon(0).isNull());
  // Shown again, the circuit's new boiler brings its delay along.
  f.lvOkruhyVytapeni->setCurrentItem(f.lvOkruhyVytapeni->topLevelItem(0));
  // Going to the circuit without a boiler must empty the edit; otherwise the next check could pass
  // on a value merely left over from the pick.
  EXPECT_EQ(f.edtRizeniVytapeni->text(), "");
  f.lvOkruhyVytapeni->setCurrentItem(f.lvOkruhyVytapeni->topLevelItem(1));
  EXPECT_EQ(f.edtRizeniVytapeni->property("Tag").value<uint32_t>(), answer.Picked);
  EXPECT_EQ(f.medtCooperDelayTime->displayText(), "00:00:05.000");
  f.hide();
}

TEST(IOSetupSelectIO, ADirectControlOutputGoesIntoTheSelectedAnalogInputsOnly) {
  TPickProject p("iosetup_selectio_direct");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  f.pgcInputs->setCurrentIndex(tsInputsAI);
  TPointRowsModel* model = f.PointListModel(TPointList::AnalogInputs);
  // Three rows are needed: 0 and 1 are selected for the change, and 2 shows that an unselected row
  // is left alone.
  ASSERT_GE(model->RowCount(), 3);
  QItemSelectionModel* sm = f.lvInputsAI->selectionModel();
  sm->clearSelection();
  for (int r : {0, 1}) sm->select(model->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Making row 0 current with Select, not ClearAndSelect, keeps row 1 selected; a clearing flag
  // would reduce the change to one row.
  sm->setCurrentIndex(model->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  TPickerAnswer answer;
  answer.Arm(0);
  f.btnInputAI_DirectControl_NoLang->click();
  ASSERT_FALSE(answer.Offered.empty());
  for (uint32_t a : answer.Offered) EXPECT_EQ(KindOf(p.Hardware, a), ikAO);
  // Goes from the row's address to its group and point in the project's hardware, so the checks
  // read the stored record and not what the window displays.
  auto record = [&](int row) {
    const TIOAddress a(model->Rows[static_cast<std::size_t>(row)].Address);
    return HW_FindGroup(&p.Hardware, &a, true)->Points[a.IO()].Data.As<TDataAI>();
  };
  EXPECT_TRUE(f.State.Modified);
  f.hide();
  for (int r : {0, 1}) EXPECT_EQ(record(r)->DirectControlPoint.FullAddress, answer.Picked) << r;
  EXPECT_TRUE(record(2)->DirectControlPoint.IsNone());
  EXPECT_EQ(f.edtInputAI_DirectControl->property("Tag").value<uint32_t>(), answer.Picked);
  // The rows carry their own Changed flag beside the window's Modified, and it must follow the
  // selection exactly.
  EXPECT_TRUE(model->Rows[0].Changed);
  EXPECT_TRUE(model->Rows[1].Changed);
  EXPECT_FALSE(model->Rows[2].Changed);
}

TEST(IOSetupSelectIO, TheAlarmGroupPointButtonsStoreIntoTheMarkedGroupsAndShowAgain) {
  TPickProject p("iosetup_selectio_alarm");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  f.pgcMainSetup->setCurrentWidget(f.tsAlarm);
  ASSERT_GE(f.lvAlarmGroup->topLevelItemCount(), 3);
  f.lvAlarmGroup->clearSelection();
  // Row 2 is the current group and row 0 then joins the selection. Row 1 lies between them
  // unselected, so a store that took a whole range would show up there.
  f.lvAlarmGroup->setCurrentItem(f.lvAlarmGroup->topLevelItem(2));
  f.lvAlarmGroup->topLevelItem(0)->setSelected(true);
  // Cleared after the page and the selection are set up, so that a true value later can come only
  // from the pick.
  f.State.Modified = false;
  TPickerAnswer answer;
  answer.Arm(0);
  f.findChild<QToolButton*>("btnAlarmLock")->click();
  ASSERT_FALSE(answer.Offered.empty());
  for (uint32_t a : answer.Offered) EXPECT_EQ(KindOf(p.Hardware, a), ikDI) << "a lock input is a binary input";
  EXPECT_TRUE(f.State.Modified);
  // Alarm group rows keep an address that is resolved to its point on demand. The result is null
  // if the address leads nowhere, hence the null check before the first use.
  auto record = [&](int row) {
    const TRowPoint where = ResolveRowPoint(&p.Hardware, f.State.AlarmGroups[static_cast<std::size_t>(row)].Address);
    return where ? where.Point->Data.As<TDATA_AG>() : nullptr;
  };
  ASSERT_NE(record(2), nullptr);
  EXPECT_EQ(record(2)->GuardOnPoint.FullAddress, answer.Picked);
  EXPECT_EQ(record(0)->GuardOnPoint.FullAddress, answer.Picked);
  EXPECT_TRUE(record(1)->GuardOnPoint.IsNone());
  EXPECT_TRUE(record(2)->GuardOffPoint.IsNone()) << "only the button's own field";
  EXPECT_TRUE(f.edtAlarmLock->text().contains(" ~ ")) << f.edtAlarmLock->text().toStdString();
  // Another group shows its own points, the edited one its new input again.
  f.lvAlarmGroup->setCurrentItem(f.lvAlarmGroup->topLevelItem(1));
  // Group 1 was not selected and has no input, so the edit must be emptied before the return to
  // group 2 can prove that the address is read from the record.
  EXPECT_EQ(f.edtAlarmLock->text(), "");
  f.lvAlarmGroup->setCurrentItem(f.lvAlarmGroup->topLevelItem(2));
  EXPECT_EQ(f.edtAlarmLock->property("Tag").value<uint32_t>(), answer.Picked);
  f.hide();
}

TEST(IOSetupSelectIO, TheActiveSMSPointGoesIntoTheFocusedCommandAndItsRow) {
  TPickProject p("iosetup_selectio_sms");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  f.pgcMainSetup->setCurrentWidget(f.tsGSM);
  f.pgcGSM->setCurrentIndex(tsActiveSMS);
  f.btnAddActiveSMS->click();
  f.btnAddActiveSMS->click();
  f.lvActiveSMS->setCurrentItem(f.lvActiveSMS->topLevelItem(0));
  // Adding the two commands is an edit of its own; resetting the flag here leaves the pick as the
  // one thing that can set it again.
  f.State.Modified = false;
  TPickerAnswer answer;
  answer.Arm(1);
  auto* button = f.findChild<QToolButton*>("btnActiveSMS_IN");
  ASSERT_NE(button, nullptr);
  button->click();
  ASSERT_FALSE(answer.Offered.empty());
  // Two kinds are valid here, unlike with the other buttons: a command may act on a binary or an
  // analog output.
  for (uint32_t a : answer.Offered) EXPECT_TRUE(KindOf(p.Hardware, a) == ikDO || KindOf(p.Hardware, a) == ikAO);
  // Read while the window is still open, because closing the editor releases GSMSetup and the
  // command list with it.
  const auto& commands = *f.State.GSMSetup->ActiveSMS;
  EXPECT_EQ(commands[0]->IOAddress.FullAddress, answer.Picked);
  EXPECT_TRUE(commands[1]->IOAddress.IsNone());
  EXPECT_TRUE(f.State.Modified);
  EXPECT_TRUE(f.edtActiveSMS_IN->text().contains(" ~ "));
  // Column 1 of the command's row repeats the edit's text, so both are compared with each other
  // and not with a fixed caption.
  EXPECT_EQ(f.lvActiveSMS->topLevelItem(0)->text(1), f.edtActiveSMS_IN->text());
  EXPECT_FALSE(f.lvActiveSMS->topLevelItem(0)->icon(0).isNull()) << "the changed mark";
  EXPECT_TRUE(f.lvActiveSMS->topLevelItem(1)->text(1).isEmpty());
  // The other command shows its own point, the edited one its new point again, and the picker
  // opens on it.
  f.lvActiveSMS->setCurrentItem(f.lvActiveSMS->topLevelItem(1));
  EXPECT_TRUE(f.edtActiveSMS_IN->text().isEmpty());
  f.lvActiveSMS->setCurrentItem(f.lvActiveSMS->topLevelItem(0));
  EXPECT_EQ(f.edtActiveSMS_IN->property("Tag").value<uint32_t>(), answer.Picked);
  f.hide();
}
