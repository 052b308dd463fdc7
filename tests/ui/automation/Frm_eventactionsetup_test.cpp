/*
 * Works the editor window for one event action, and the list of actions in the events manager, as
 * a user would, and checks the stored actions and what the windows show. Both fixtures build the
 * same small set of hardware, and scripted answers stand in for the question dialogs. A modal
 * window blocks its caller, so whatever is to happen inside it has to be arranged before the call
 * that opens it. The editor tests hand over an action directly, while the manager tests first save
 * an event to a project file and load it from there.
 */
#include "ui/automation/Frm_eventactionsetup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "AutomationContext.h"
#include "BuiltInLanguage.h"
#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "automation/EventActionRows.h"
#include "common/Functions.h"
#include "common/Globals.h"
#include "lang/Fce_language.h"
#include "platform/IniFile.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "ui/automation/Frm_eventsmanager.h"
#include "ui/common/Frm_selectio.h"

namespace {

// Unit 10, group 0, point 1. Points count from 0 and captions from 1, so this is the relay shown
// as RE2.
const TIOAddress kRelay = TIOAddress::Make(10, 0, 1);
const TIOAddress kDimmer = TIOAddress::Make(10, 1, 0);

// Builds one unit with four relays and one dimmer, and the system module with two timers. The
// addresses and the counts expected in the tests depend on this layout.
THardwareList Modules() {
  THardwareList list;
  auto unit = std::make_unique<THardware_Module>(1, 10, 10);
  unit->Caption = "Obývák";
  unit->Groups[0] = std::make_unique<TZarizeni>(ikDO, 4);
  unit->Groups[0]->Caption = "Relé";
  unit->Groups[1] = std::make_unique<TZarizeni>(ikAO, 1);
  unit->Groups[1]->Caption = "Stmívač";
  for (auto& g : unit->Groups)
    if (g) g->Used = true;
  list.push_back(std::move(unit));
  auto system = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
  // These two are the entries the target list offers once a timer command is chosen.
  for (int n : {0, 1}) system->Groups[2]->Points[n].Data.Emplace<TDataCNTR_TIM>();
  list.push_back(std::move(system));
  return list;
}

// Holds everything the editor points to. Form is declared last and so is destroyed first, while
// the language, hardware and questions it uses still exist.
struct EditorFixture : ::testing::Test {
  std::unique_ptr<TLanguage> Lang = BuiltInLanguage(1033);
  THardwareList Hardware = Modules();
  TEventList Events;
  TGroupList Binary{{"Čerpadla", 7}};
  TScriptedQuestions Questions;
  std::unique_ptr<TfrmEventActionSetup> Form;

  // The picker's filters are global and outlive a test. A filter left behind could hide rows that
  // the next test picks by their position.
  void SetUp() override {
    SelectIOUnitFilter.clear();
    SelectIOTextFilter.clear();
  }
  // With an action given, its own code and target are used and the last two arguments are ignored;
  // they matter for a new action or a prompt. The groups and the prompt mode have to be in place
  // before Setup, which fills the window from them.
  void Open(const TEventAction* action, TLanguage* language = nullptr, bool prompt = false, int32_t code = 0,
            TIOAddress target = TIOAddress()) {
    Form = std::make_unique<TfrmEventActionSetup>(nullptr, AutomationContext(Questions, language ? language : Lang.get()));
    Form->Presenter.BinaryGroups = &Binary;
    if (prompt) Form->SetPromptMode();
    Form->Setup(&Hardware, prompt ? nullptr : &Events, action, action ? action->Code : code,
                action ? TIOAddress::FromFileValue(action->TargetIO) : target);
  }
  // The timer of zero fires once the modal loop is running, so the action finds the window open.
  // The action has to close the window, or ShowModal does not return.
  TModalResult Run(std::function<void()> action) {
    QTimer::singleShot(0, [action] { action(); });
    return Form->ShowModal();
  }
};

}  // namespace

TEST_F(EditorFixture, NewActionRefusesOKUntilATargetIsPicked) {
  Open(nullptr);
  EXPECT_TRUE(Form->rbHardwareControl->isChecked());
  EXPECT_EQ(Form->cbbVyberIO_Akce->count(), 0);
  EXPECT_EQ(Form->edtConditionValue->text(), "0");
  EXPECT_EQ(Form->cbbConditionFunction->currentIndex(), 0);
  // The first OK comes without a target and must leave the window open; the last one closes it,
  // which gives mrOk.
  EXPECT_EQ(Run([this] {
              Form->btnOK_GlobalLang->click();
              EXPECT_TRUE(Form->isVisible());
              // the picker over the outputs: the second relay picked with OK
              WhenModal([](QWidget* w) {
                auto* picker = qobject_cast<TfrmSelectIO*>(w);
                ASSERT_NE(picker, nullptr);
                // Row 1 is the second relay, because the rows count from 0.
                picker->lvSeznamZarizeni->setCurrentIndex(picker->lvSeznamZarizeni->model()->index(1, 0));
                picker->btnOK_GlobalLang->click();
              });
              // The click returns only when the picker has closed, so its handler is set up above
              // and the picked target can be read right after.
              Form->btnJednotkaVytapeni->click();
              EXPECT_EQ(Form->edtJednotkaVytapeni->text(), "Obývák ~ Relé ~ RE2");
              EXPECT_EQ(Form->cbbVyberIO_Akce->count(), 8);
              Form->cbbVyberIO_Akce->setCurrentIndex(3);  // pulse
              EXPECT_FALSE(Form->pnlTime->isHidden());
              EXPECT_TRUE(Form->pnlDelayTime_NoLang->isHidden());
              Form->medtTIME->setText("00:00:02.500");
              Form->btnOK_GlobalLang->click();
            }),
            mrOk);
  // The choice is still there after the window has closed. The width of 2.5 seconds is returned in
  // milliseconds, 2500.
  const TEventActionChoice ch = Form->Choice();
  EXPECT_EQ(ch.Target, kRelay);
  EXPECT_EQ(ch.Command, et_SA_IMP);
  EXPECT_EQ(Form->ResultValue, 2500);
}

// Enters the text key by key from the start of the field, as setText would bypass the handling of
// typed digits under test. The check on the displayed text catches a key that was swallowed or put
// in the wrong place.
void TypeTime(QLineEdit* edit, const char* typed) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClicks(edit, QString::fromLatin1(typed));
  EXPECT_EQ(edit->displayText(), QString::fromLatin1(typed));
}

// The time fields show their empty places as zeros and are read as shown, typed zeros and all.
TEST_F(EditorFixture, TypedTimesKeepTheirZeros) {
  TEventAction group;
  // The added bit makes the target a group, so 7 is the number of the group in Binary and not an
  // address.
  group.Code = et_SA_IMP_D + EventGroupFormBit;
  group.TargetIO = 7;
  Open(&group);
  // A widget takes the keyboard focus only once it is visible.
  Form->show();
  TypeTime(Form->medtTIME, "00:10:00.050");
  TypeTime(Form->medtDelayTime, "01:00:20.000");
  TEventActionChoice ch = Form->Presenter.Choice();
  // Ten minutes and 50 milliseconds: 600000 + 50. The delay below is 3600000 + 20000.
  EXPECT_EQ(ch.ResultValue, 600050);
  EXPECT_EQ(ch.ResultDelay, 3620000);
  // a digit deleted leaves a zero in its place, and the field is read so
  QTest::keyClick(Form->medtDelayTime, Qt::Key_Home);
  // Moves past the first digit, so that Delete takes the 1 out of 01:00:20.000. The digits after
  // it stay where they are, and 20 seconds remain.
  QTest::keyClick(Form->medtDelayTime, Qt::Key_Right);
  QTest::keyClick(Form->medtDelayTime, Qt::Key_Delete);
  EXPECT_EQ(Form->medtDelayTime->displayText(), "00:00:20.000");
  EXPECT_EQ(Form->Presenter.Choice().ResultDelay, 20000);
  // Finds the command by its code, so the test does not depend on the order of the list.
  for (int i = 0; i < Form->cbbSystem->count(); ++i)
    if (Form->Presenter.SystemList[i].Object == et_TIM_SET) Form->cbbSystem->setCurrentIndex(i);
  ASSERT_TRUE(Form->medtTIMValue_NoLang->isEnabled());
  TypeTime(Form->medtTIMValue_NoLang, "20:00:00.000");
  EXPECT_EQ(Form->Presenter.Choice().ResultValue, 72000000);
  // past its limits: what is stored is shown once the field is left
  TypeTime(Form->medtTIMValue_NoLang, "00:75:80.000");
  // Minutes 75 and seconds 80 are each held at 59, which gives 59 * 60000 + 59 * 1000 = 3599000.
  // Return makes the field show the corrected value.
  QTest::keyClick(Form->medtTIMValue_NoLang, Qt::Key_Return);
  EXPECT_EQ(Form->medtTIMValue_NoLang->displayText(), "00:59:59.000");
  EXPECT_EQ(Form->Presenter.Choice().ResultValue, 3599000);
  Form->hide();
}

TEST_F(EditorFixture, UserModeGroupsAndTimers) {
  TEventAction group;
  group.Code = et_SA_IMP_D + EventGroupFormBit;
  group.TargetIO = 7;
  group.Delay = 1500;
  Open(&group);
  // A group target alone brings the window up in user mode, with the list of commands in place of
  // the output field.
  EXPECT_TRUE(Form->rbUserAction->isChecked());
  EXPECT_FALSE(Form->cbbSystem->isHidden());
  EXPECT_TRUE(Form->edtJednotkaVytapeni->isHidden());
  EXPECT_EQ(Form->cbbVyberIO_Akce->currentText(), "Čerpadla");
  EXPECT_FALSE(Form->pnlTime->isHidden());
  EXPECT_FALSE(Form->pnlDelayTime_NoLang->isHidden());
  EXPECT_EQ(Form->medtDelayTime->displayText(), "00:00:01.500");
  // a timer command: the value edit shown, enabled only to set the timer
  for (int i = 0; i < Form->cbbSystem->count(); ++i)
    if (Form->Presenter.SystemList[i].Object == et_TIM_STA) Form->cbbSystem->setCurrentIndex(i);
  EXPECT_FALSE(Form->pnlCNTRTIM_NoLang->isHidden());
  EXPECT_TRUE(Form->pnlTime->isHidden());
  EXPECT_FALSE(Form->medtTIMValue_NoLang->isHidden());
  EXPECT_FALSE(Form->medtTIMValue_NoLang->isEnabled());
  // The list that held the groups now holds the timers, two in this hardware.
  EXPECT_EQ(Form->cbbVyberIO_Akce->count(), 2);
  Form->rbHardwareControl->setChecked(true);
  EXPECT_TRUE(Form->pnlCNTRTIM_NoLang->isHidden());
  // The window itself is not shown in this test, so isVisible would be false for everything.
  // isVisibleTo asks whether the list would appear if the window did.
  EXPECT_FALSE(Form->cbbSystem->isVisibleTo(Form.get()));
}

TEST_F(EditorFixture, GroupsTheCallerDidNotGiveComeFromTheProject) {
  TMemIniFile ini(MakeTestDir("fea_groups") + "/project.oxr");
  // The value is the group's number and its name. The action below targets number 3, so the name
  // can only come from here.
  ini.WriteString("LightingGroup", "G1", "3;Hall lights");
  // Built by hand instead of through Open, because the project has to be attached before Setup
  // looks for groups.
  Form = std::make_unique<TfrmEventActionSetup>(nullptr, AutomationContext(Questions, Lang.get()));
  Form->ProjectIni = &ini;
  Form->Presenter.BinaryGroups = &Binary;
  TEventAction a;
  a.Code = et_DMR_ON + EventGroupFormBit;
  a.TargetIO = 3;
  Form->Setup(&Hardware, &Events, &a, a.Code, TIOAddress());
  EXPECT_EQ(Form->cbbVyberIO_Akce->currentText(), "Hall lights");
  // The groups that were given must be kept as they are; only the missing kind is read from the
  // project.
  EXPECT_EQ(Form->Presenter.BinaryGroups, &Binary);
}

TEST_F(EditorFixture, PromptForADirectCommand) {
  // A prompt gets a code and a target instead of an action. The target is fixed, so its box is
  // disabled and the condition is hidden, leaving only the level to enter.
  Open(nullptr, nullptr, true, et_DMR_LEVEL, kDimmer);
  EXPECT_FALSE(Form->grpVyberIO->isEnabled());
  EXPECT_TRUE(Form->pnlIF_NoLang->isHidden());
  EXPECT_TRUE(Form->chkUseCondition->isHidden());
  EXPECT_FALSE(Form->pnlDMR->isHidden());
  EXPECT_TRUE(Form->edtUOut->isEnabled());
  EXPECT_EQ(Run([this] {
              Form->edtUOut->setText("72.5");
              Form->btnOK_GlobalLang->click();
            }),
            mrOk);
  // 72.5 has an exact binary form, so the float can be compared for equality.
  EXPECT_EQ(Form->ResultLevel, 72.5f);
}

TEST_F(EditorFixture, CzechAtLargerFontPictures) {
  auto cs = BuiltInLanguage(1029);
  // The larger font is set before any window is created, so the windows are laid out with it.
  TFontScale scale(150);
  TEventAction a;
  a.Code = et_SA_IMP_D;
  a.TargetIO = kRelay.FileValue();
  a.UseCondition = true;
  a.ConditionIO = kDimmer.FileValue();
  // The first picture edits a delayed pulse with a condition, the second asks for a plain pulse.
  // The code and target passed to Open take effect only in the second, where no action is given.
  for (auto [name, prompt] : {std::pair{"frmEventActionSetup_cs_150", false}, std::pair{"frmEventActionSetup_prompt_cs_150", true}}) {
    Open(prompt ? nullptr : &a, cs.get(), prompt, et_SA_IMP, kRelay);
    Form->show();
    // Lets the pending layout and painting finish, so that the sizes and the picture are final.
    // The window must still fit a screen of 1024 by 768.
    QApplication::processEvents();
    EXPECT_LE(Form->minimumSizeHint().width(), 1024);
    EXPECT_LE(Form->minimumSizeHint().height(), 768);
    EXPECT_EQ(Form->rbHardwareControl->text(), QStringLiteral("Ovládání výstupu"));
    EXPECT_FALSE(SaveScreenshot(Form.get(), name).empty());
    Form->close();
  }
}

namespace {

// The events manager over a project with one event of three actions on the relay unit.
struct PanelFixture : ::testing::Test {
  std::unique_ptr<TLanguage> Lang = BuiltInLanguage(1033);
  THardwareList Hardware = Modules();
  std::string Project;
  std::unique_ptr<TMemIniFile> Ini;
  TScriptedQuestions Questions;
  std::unique_ptr<TfrmEventsManager> Form;
  // How often the manager asked for a recount.
  int Counts = 0;

  // Saves one event with three actions, on, pulse and on for RE1 to RE3, and opens the manager
  // over the saved file. The file has to be written before the ini object reads it.
  void Open(const std::string& dir, TLanguage* language = nullptr) {
    Project = MakeTestDir(dir) + "/project.oxr";
    TEventList events;
    auto e = std::make_unique<TMasterEventList>(true);
    e->Caption = "Hall";
    for (int i = 0; i < 3; ++i) {
      auto a = std::make_unique<TEventAction>();
      a->Code = i == 1 ? et_SA_IMP : et_SA_ON;
      a->TargetIO = TIOAddress::Make(10, 0, static_cast<uint8_t>(i)).FileValue();
      a->Param1 = 1500;
      e->Actions.push_back(std::move(a));
    }
    events.push_back(std::move(e));
    ASSERT_TRUE(MasterEvent_SaveAllToFile(&events, Project, false));
    Ini = std::make_unique<TMemIniFile>(Project);
    Form = std::make_unique<TfrmEventsManager>(nullptr, TEventsManagerMain{&Hardware, Project, nullptr},
                                               AutomationContext(Questions, language ? language : Lang.get()));
    // Takes the place of the real count, so the tests can see that one was requested without
    // carrying it out. It is set before Setup, so counts during loading are caught too.
    Form->Manager.Count = [this](TEventsManager&, TMessageTarget*, std::vector<std::string>*) {
      ++Counts;
      return true;
    };
    ASSERT_TRUE(Form->Setup(Ini.get()));
    Form->SelectEvent(Form->Manager.Rows[0]->GUID);
  }
  int Rows() { return Form->lvUdalostiSeznamPovelu->model()->rowCount(); }
  QString Cell(int row, int column) { return Form->lvUdalostiSeznamPovelu->model()->index(row, column).data().toString(); }
  void Focus(int row) {
    Form->lvUdalostiSeznamPovelu->setCurrentIndex(Form->lvUdalostiSeznamPovelu->model()->index(row, 0));
  }
  // A reference into the manager's own list, so the tests see changes at once. It needs a selected
  // event, which Open provides.
  TEventActions& Actions() { return Form->Manager.SelectedEvent()->Actions; }
};

// Sets the action for the next modal window and makes sure that it is the editor. Call it before
// whatever opens the editor.
void WhenEditor(std::function<void(TfrmEventActionSetup*)> action) {
  WhenModal([action](QWidget* w) {
    auto* editor = qobject_cast<TfrmEventActionSetup*>(w);
    ASSERT_NE(editor, nullptr);
    action(editor);
  });
}

}  // namespace

TEST_F(PanelFixture, RowsOfTheSelectedEvent) {
  Open("fea_rows");
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(Cell(1, 0), "Pulse");
  // The list leaves out the group's name, which the editor's own field shows between the unit and
  // the relay.
  EXPECT_EQ(Cell(1, 1), "Obývák ~ RE2");
  EXPECT_EQ(Cell(1, 2), "IMP=00:00:01.500");
  EXPECT_EQ(Form->lvUdalostiSeznamPovelu->currentIndex().row(), 0);
  // Loading and selecting must not count as a change.
  EXPECT_FALSE(Form->Manager.Modified);
}

TEST_F(PanelFixture, AddEditAndCancel) {
  Open("fea_edit");
  // Taken after opening, so recounts made while loading do not disturb the comparison.
  const int counted = Counts;
  // cancelled: nothing changes, but the manager counts as modified and recounts
  WhenEditor([](TfrmEventActionSetup* e) { e->btnCancel_GlobalLang->click(); });
  Focus(1);
  Form->OnAddEvent(true);
  EXPECT_EQ(Actions()[1]->Code, et_SA_IMP);
  EXPECT_TRUE(Form->Manager.Modified);
  EXPECT_EQ(Counts, counted + 1);

  // edited: the pulse becomes a delayed pulse of the stored width
  WhenEditor([](TfrmEventActionSetup* e) {
    // Opening the stored pulse selects entry 3; entry 7 is the delayed pulse. Only the delay is
    // typed, so the width of 1500 must survive the change of command.
    EXPECT_EQ(e->cbbVyberIO_Akce->currentIndex(), 3);
    EXPECT_EQ(e->medtTIME->displayText(), "00:00:01.500");
    e->cbbVyberIO_Akce->setCurrentIndex(7);
    e->medtDelayTime->setText("00:00:03.000");
    e->btnOK_GlobalLang->click();
  });
  Form->OnAddEvent(true);
  EXPECT_EQ(Actions()[1]->Code, et_SA_IMP_D);
  EXPECT_EQ(Actions()[1]->Param1, 1500);
  // The delay is shown first and the pulse width after it.
  EXPECT_EQ(Cell(1, 2), "00:00:03.000 IMP=00:00:01.500");
  EXPECT_EQ(Form->lvUdalostiSeznamPovelu->currentIndex().row(), 1);

  // added: a user-bit action at the end, selected
  WhenEditor([](TfrmEventActionSetup* e) {
    e->rbUserAction->setChecked(true);
    for (int i = 0; i < e->cbbSystem->count(); ++i)
      if (e->Presenter.SystemList[i].Object == et_SysBitSet) e->cbbSystem->setCurrentIndex(i);
    e->cbbVyberIO_Akce->setCurrentIndex(5);
    e->btnOK_GlobalLang->click();
  });
  Form->OnAddEvent(false);
  ASSERT_EQ(Actions().size(), 4u);
  // Entry 5 of the list ends up in the top byte of the target, with 0xFFFF in the low half.
  EXPECT_EQ(static_cast<uint32_t>(Actions()[3]->TargetIO), 0x0500FFFFu);
  EXPECT_EQ(Form->lvUdalostiSeznamPovelu->currentIndex().row(), 3);

  // a double click edits; without a focused row nothing opens
  Form->lvUdalostiSeznamPovelu->selectionModel()->clearCurrentIndex();
  // No handler is set for an editor here, so if one opened, nothing would close it.
  Form->OnAddEvent(true);
  EXPECT_EQ(Actions().size(), 4u);
}

TEST_F(PanelFixture, DeleteDuplicateMove) {
  Open("fea_delete");
  Form->lvUdalostiSeznamPovelu->selectionModel()->clearCurrentIndex();
  // The answer is queued before the click that asks for it. Even with Yes, no row is current and
  // so nothing is deleted, yet the manager counts as modified.
  Questions.Yes();
  Form->btnEventDelete->click();
  EXPECT_EQ(Actions().size(), 3u);
  EXPECT_TRUE(Form->Manager.Modified);

  Focus(1);
  Form->btnDuplicate->click();
  ASSERT_EQ(Actions().size(), 4u);
  // The copy is put at the end, index 3, while the current row becomes 2.
  EXPECT_EQ(Actions()[3]->Code, et_SA_IMP);
  EXPECT_EQ(Form->lvUdalostiSeznamPovelu->currentIndex().row(), 2);
  Focus(0);
  // The top row has nowhere to go, so the order stays. Moving it down then swaps it with the
  // pulse, and the selection follows it to row 1.
  Form->btnMoveUP->click();
  EXPECT_EQ(Actions()[0]->TargetIO, TIOAddress::Make(10, 0, 0).FileValue());
  Form->btnMoveDOWN->click();
  EXPECT_EQ(Actions()[1]->TargetIO, TIOAddress::Make(10, 0, 0).FileValue());
  EXPECT_EQ(Form->lvUdalostiSeznamPovelu->currentIndex().row(), 1);

  Questions.Yes();
  Form->btnEventDelete->click();
  EXPECT_EQ(Actions().size(), 3u);
  Questions.Yes();
  Form->btnEventClear->click();
  EXPECT_TRUE(Actions().empty());
  EXPECT_EQ(Rows(), 0);
  // Each of the three queued answers must have been used, so both deletes and the clearing did
  // ask.
  EXPECT_TRUE(Questions.AllAnswered());
}

TEST_F(PanelFixture, CzechAtLargerFontPicture) {
  auto cs = BuiltInLanguage(1029);
  TFontScale scale(150);
  // Created after the font scale, so the manager with its action list is measured at the larger
  // size.
  Open("fea_picture", cs.get());
  Form->show();
  QApplication::processEvents();
  EXPECT_LE(Form->minimumSizeHint().width(), 1024);
  EXPECT_LE(Form->minimumSizeHint().height(), 768);
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmEventsManager_actions_cs_150").empty());
  Form->close();
}
