// The IO editor's new-event buttons and the events manager button, with the manager's opener
// played by the test: it sees the new event, may save it into the events file, and answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <functional>

#include "BuiltInLanguage.h"
#include "FormScreenshot.h"
#include "IOSetupContext.h"
#include "TestEnvironment.h"
#include "automation/AutomaticEvents.h"
#include "automation/RoomModuleEdit.h"
#include "automation/Udalosti.h"
#include "automation/Vytapeni.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/forms/WindowOpeners.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "../forms/Frm_TestModal.h"

namespace {
// Holds a project with one input module and the system module, and the two records the test's
// manager writes. A test sets Openers first, then calls Open, which leaves the first input
// focused, and clicks an event button. The opener it installed gets the request, may put the event
// into File with SaveEvent, and returns a result; the test then compares combo, hardware record
// and State.
class IOSetupEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    File = MakeTestDir("iosetup_events") + "/project.oxr";
    ASSERT_TRUE(WriteFileAtomic(File, "[SETUP]\r\nNAME=x\r\n"));
    Ini = std::make_unique<TMemIniFile>(File);
    auto m = std::make_unique<THardware_Module>(3109, 1, 1);
    m->Caption = "Hall";
    // A module may have empty group slots, so each is tested before it is marked used.
    for (auto& g : m->Groups)
      if (g) g->Used = true;
    Hardware.push_back(std::move(m));
    auto s = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
    s->Caption = "System";
    Hardware.push_back(std::move(s));
  }
  // A thermometer module and one heating circuit besides the inputs.
  void AddHeating() {
    auto m = std::make_unique<THardware_Module>(3107, 3, 3);
    m->Caption = "Obyvak";
    for (auto& g : m->Groups)
      if (g) g->Used = true;
    // Inserted at index 1: the input module stays at 0, where FirstInput looks for it, and the
    // system module stays last.
    Hardware.insert(Hardware.begin() + 1, std::move(m));
    TOkruhVytapeni z(true);
    z.Caption = "Okruh 1";
    // Has to be in the ini before Open, as the editor gets its circuits from there in Setup.
    OkruhVytapeni_Save(Ini.get(), &z, false, 0);
  }
  // Reads the whole events file, appends one event and writes everything back, so events saved
  // earlier survive. It works on the file alone: the editor learns of the event only by loading
  // the file again. A GUID already in the file would be added a second time.
  void SaveEvent(const std::string& guid, const std::string& caption) {
    TEventList list = MasterEvent_LoadAllFromFile(File, true);
    auto e = std::make_unique<TMasterEventList>();
    e->GUID = guid;
    e->Caption = caption;
    list.push_back(std::move(e));
    ASSERT_TRUE(MasterEvent_SaveAllToFile(&list, File, false));
  }
  // Setup comes before show, and the row is focused last, after its page is current. Without a
  // language the tests expect the built-in English texts.
  std::unique_ptr<TfrmIOSetup> Open(TLanguage* language = nullptr) {
    auto f = std::make_unique<TfrmIOSetup>(nullptr, EditorContext(Questions, language, &Openers));
    f->Setup(SetupContext(Ini.get(), &Hardware, nullptr, alAdmin));
    f->show();
    f->pgcMainSetup->setCurrentWidget(f->tsInputs);
    f->pgcInputs->setCurrentIndex(0);
    f->lvSeznamVstupy->setCurrentIndex(f->lvSeznamVstupy->model()->index(0, 0));
    return f;
  }
  // The record behind row 0 of the input list, which Open focuses. It shows what the page has
  // stored, not just what the combo displays.
  TDataDI& FirstInput() {
    return *Hardware[0]->Groups[0]->Points[0].Data.As<TDataDI>();
  }

  TScriptedQuestions Questions;
  TWindowOpeners Openers;
  std::string File;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;
  // One entry for each call of the opener; an empty one means that the manager was opened without
  // a new event.
  std::vector<std::optional<TNewEvent>> Asked;
  std::vector<TEventsManagerRequest> Requests;
};
}  // namespace

// Follows one event all the way: made by the click, saved by the manager, selected in the combo
// and stored in the input. The second click then finds the combo filled.
TEST_F(IOSetupEvents, ANewEventNamedAfterTheInputIsSavedSelectedAndStored) {
  Openers.OpenEventsManager = [this](QWidget*, const TEventsManagerRequest& r) {
    const std::optional<TNewEvent>& e = r.NewEvent;
    Asked.push_back(e);
    if (e) SaveEvent(e->GUID, e->Caption);
    // The result names the event that the manager wants selected; it is in the file by then.
    return TEventsManagerResult{mrOk, e ? e->GUID : std::string()};
  };
  auto f = Open();
  const std::string input = Hardware[0]->Groups[0]->Points[0].Caption;
  // Opening and focusing are done, so a true flag later can only come from the click.
  f->State.Modified = false;
  ASSERT_NE(f->AutomaticEventButton("btnBinarAct_NoLang"), nullptr);
  f->AutomaticEventButton("btnBinarAct_NoLang")->click();
  ASSERT_EQ(Asked.size(), 1u);
  ASSERT_TRUE(Asked[0].has_value());
  EXPECT_EQ(Asked[0]->GroupMask, 16u);
  // The name is built as action, module and point: the button's action text, then "Hall", then the
  // input's own caption, which is read from the hardware beforehand.
  EXPECT_EQ(Asked[0]->Caption, "Action during input switch-on (push) :: Hall ~ " + input);
  EXPECT_TRUE(f->State.Modified);
  EXPECT_EQ(f->EventCombo("cbbBinarAct")->currentData().toString().toStdString(), Asked[0]->GUID);
  EXPECT_EQ(FirstInput().OnEvent, Asked[0]->GUID) << "stored by the page's own edit";
  EXPECT_TRUE(f->PointListModel(TPointList::Inputs)->Rows[0].Changed);

  // Now the combo holds the event: a second click makes none.
  f->AutomaticEventButton("btnBinarAct_NoLang")->click();
  ASSERT_EQ(Asked.size(), 2u);
  EXPECT_FALSE(Asked[1].has_value());
  // The opener saves only when it gets a new event, so the file still holds the one from the first
  // click.
  EXPECT_EQ(MasterEvent_LoadAllFromFile(File, true).size(), 1u);
  f->hide();
}

// The opener returns the new GUID with mrCancel but saves nothing. That GUID alone must not leave
// a trace: the combo goes back to its first entry, the input keeps an empty OffEvent, and the
// event list stays empty.
TEST_F(IOSetupEvents, CancellingTheManagerLeavesNoEntryForTheEventItDidNotSave) {
  Openers.OpenEventsManager = [this](QWidget*, const TEventsManagerRequest& r) {
    const std::optional<TNewEvent>& e = r.NewEvent;
    Asked.push_back(e);
    return TEventsManagerResult{mrCancel, e ? e->GUID : std::string()};
  };
  auto f = Open();
  f->AutomaticEventButton("btnBinarDeact_NoLang")->click();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(f->EventCombo("cbbBinarDeact")->currentIndex(), 0);
  EXPECT_TRUE(FirstInput().OffEvent.empty());
  EXPECT_TRUE(f->State.Events.empty());
  f->hide();
}

TEST_F(IOSetupEvents, WithoutAFocusedAlarmGroupNothingHappensAndTheManagerButtonReloads) {
  Openers.OpenEventsManager = [this](QWidget*, const TEventsManagerRequest& r) {
    const std::optional<TNewEvent>& e = r.NewEvent;
    Asked.push_back(e);
    // Saved on every call and without a request for a new event, as a user might do in the manager
    // on his own.
    SaveEvent("{B0}", "made in the manager");
    return TEventsManagerResult{mrOk, std::string()};
  };
  auto f = Open();
  f->pgcMainSetup->setCurrentWidget(f->tsAlarm);
  // Takes the focus from the alarm groups, so the lock event has no record it could go to.
  f->lvAlarmGroup->setCurrentItem(nullptr);
  f->State.Modified = false;
  f->AutomaticEventButton("btnAlarmGroupLockEventSET_NoLang")->click();
  // Empty means that the click returned before the manager was opened, not merely that its result
  // was dropped.
  EXPECT_TRUE(Asked.empty());
  EXPECT_FALSE(f->State.Modified);
  f->btnShowEventManager->click();
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_FALSE(Asked[0].has_value());
  // The event was written to the file only, so finding it in State shows that the list was loaded
  // again after the manager closed.
  ASSERT_EQ(f->State.Events.size(), 1u);
  EXPECT_EQ(f->State.Events[0]->GUID, "{B0}");
  EXPECT_TRUE(f->State.Modified);
  f->hide();
}

// The buttons whose point is named by a text of their page: the new event carries it, the manager
// gets the editor's own set-ups and the new event as its preselection, and the saved event lands in
// the page's record.
TEST_F(IOSetupEvents, PageTextsNameTheNewEventsOfTheGsmAndHeatingPages) {
  // Before Open, as both the circuit and the thermometer have to be there when the editor is set
  // up.
  AddHeating();
  Openers.OpenEventsManager = [this](QWidget*, const TEventsManagerRequest& r) {
    Requests.push_back(r);
    if (r.NewEvent) SaveEvent(r.NewEvent->GUID, r.NewEvent->Caption);
    // Confirms when it gets a new event and cancels otherwise, so the two clicks of each case
    // below take the two different ways through the editor.
    return TEventsManagerResult{r.NewEvent ? mrOk : mrCancel, r.PreselectedGUID};
  };
  auto lang = BuiltInLanguage(1033);
  TFontScale scale(150);
  auto f = Open(lang.get());
  f->resize(f->minimumSize());
  // Show opens the page and brings a record with its naming text into focus, and Stored reads the
  // event from that record. An empty Caption means that the name is known only after Show, from
  // the thermometer picked there.
  const struct {
    const char* Button;
    std::function<void()> Show;
    std::function<std::string()> Stored;
    std::string Caption;
    const char* Picture;
  } cases[] = {
      {"btnSMSInEvent",
       [&] {
         f->pgcMainSetup->setCurrentWidget(f->tsGSM);
         f->pgcGSM->setCurrentIndex(tsSMSIn);
         f->btnAdd_SMSIn->click();
         f->edtSMSIn_Text->setText("HEAT ON");
       },
       [&] { return (*f->State.GSMSetup->SMSIn)[0]->Event; }, "SMS Event :: HEAT ON", "iosetup_events_sms_in"},
      {"btnRING_NoLang",
       [&] {
         f->pgcMainSetup->setCurrentWidget(f->tsGSM);
         f->pgcGSM->setCurrentIndex(tsTelNumbers);
         f->btnAdd_TelNumber->click();
         f->edtTelNumberCaption->setText("Janitor");
       },
       [&] { return (*f->State.GSMSetup->TelNumbers)[0]->RingEvent; }, "Action at the number call :: Janitor",
       "iosetup_events_ring"},
      {"btnKT_Activate_NoLang",
       [&] {
         f->pgcMainSetup->setCurrentWidget(f->tsVytapeni);
         f->lvOkruhyVytapeni->setCurrentItem(f->lvOkruhyVytapeni->topLevelItem(0));
         // Needs a second entry to pick, which comes from the thermometer module. In a lambda a
         // failed ASSERT leaves only the lambda.
         ASSERT_GT(f->cbbKritickaTeplotaOkruhu->count(), 1);
         f->cbbKritickaTeplotaOkruhu->setCurrentIndex(1);
         // Qt sends activated only for a choice made by the user, so setCurrentIndex alone would
         // not reach a handler connected to it.
         emit f->cbbKritickaTeplotaOkruhu->activated(1);
       },
       [&] { return f->State.Heating[0].Object->CriticalEvents.Activate; }, "", "iosetup_events_critical"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Button);
    Requests.clear();
    // First, because the caption of the heating case is read from the combo that Show sets.
    c.Show();
    QApplication::processEvents();
    const std::string caption =
        c.Caption.empty() ? "Over high temporary :: " + f->cbbKritickaTeplotaOkruhu->currentText().toStdString() : c.Caption;
    // Show has edited the project itself; without the reset the later check of the flag would pass
    // for that reason.
    f->State.Modified = false;
    ASSERT_TRUE(f->AutomaticEventButton(c.Button)->isEnabled());
    f->AutomaticEventButton(c.Button)->click();
    ASSERT_EQ(Requests.size(), 1u);
    const TEventsManagerRequest& r = Requests[0];
    ASSERT_TRUE(r.NewEvent.has_value());
    EXPECT_EQ(r.NewEvent->Caption, caption);
    // The fourth letter of the button name tells the heating button apart: 'K' in btnKT_ gives 64,
    // while 'S' in btnSMS and 'R' in btnRING give 8.
    EXPECT_EQ(r.NewEvent->GroupMask, c.Button[3] == 'K' ? 64u : 8u);
    EXPECT_EQ(r.PreselectedGUID, r.NewEvent->GUID);
    // Addresses are compared, not contents: the manager has to get the very objects that the
    // editor is working on, including edits not yet saved.
    EXPECT_EQ(r.ProjectIni, Ini.get());
    EXPECT_EQ(r.AlarmSetup, &f->State.AlarmSetup);
    EXPECT_EQ(r.GsmSetup, f->State.GSMSetup.get());
    EXPECT_EQ(r.LightingGroups, &f->State.LightingGroups);
    EXPECT_EQ(r.BinaryGroups, &f->State.BinaryGroups);
    const std::string guid = r.NewEvent->GUID;
    EXPECT_EQ(c.Stored(), guid);
    EXPECT_TRUE(f->State.Modified);
    QComboBox* combo = f->EventCombo(FindAutomaticEventButton(c.Button)->Combo);
    EXPECT_EQ(combo->currentText().toStdString(), caption);
    // At its minimum size the window may have the combo scrolled out of sight. The loop climbs to
    // the top and scrolls each area on the way, so nested ones are covered too.
    for (QWidget* w = combo; w; w = w->parentWidget())
      if (auto* scroll = qobject_cast<QScrollArea*>(w)) scroll->ensureWidgetVisible(combo);
    EXPECT_FALSE(SaveScreenshot(f.get(), c.Picture).empty());

    // Again, cancelled: the combo's event is the preselection, nothing new is made and nothing marked.
    f->State.Modified = false;
    f->AutomaticEventButton(c.Button)->click();
    // Two, because Requests is cleared only at the start of a case.
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_FALSE(Requests[1].NewEvent.has_value());
    EXPECT_EQ(Requests[1].PreselectedGUID, guid);
    EXPECT_EQ(c.Stored(), guid);
    EXPECT_EQ(combo->currentText().toStdString(), caption);
    EXPECT_FALSE(f->State.Modified);
  }
  f->hide();
}

TEST_F(IOSetupEvents, WithoutTheManagerAMessageAndNothingChanges) {
  // Removes all the openers before the form is made, so the button finds no manager to call.
  Openers = {};
  auto f = Open();
  f->State.Modified = false;
  std::string message;
  // Arranged before the click, since the message box is modal and click() doesn't return until it
  // is closed.
  WhenModal([&](QWidget* w) {
    if (auto* label = Child<QLabel>(w, "Message")) message = label->text().toStdString();
    if (auto* ok = Child<QPushButton>(w, "OK")) ok->click();
  });
  f->AutomaticEventButton("btnBinarAct_NoLang")->click();
  EXPECT_EQ(message, "This window is not available in this version.");
  EXPECT_FALSE(f->State.Modified);
  EXPECT_EQ(f->EventCombo("cbbBinarAct")->currentIndex(), 0);
  EXPECT_TRUE(FirstInput().OnEvent.empty());
  f->hide();
}

// The name of the new event comes from the command focused in the tree, so a command has to be
// added first. The opener cancels, as only the request is of interest here.
TEST_F(IOSetupEvents, AVoiceCommandNamesItsEventAndTheIRCodeNone) {
  auto m = std::make_unique<THardware_Module>(kTamikVoiceType, 5, 4);
  m->Caption = "Room";
  for (auto& g : m->Groups)
    if (g) g->Used = true;
  // Index 1 again, which is where the check for the voice record below looks.
  Hardware.insert(Hardware.begin() + 1, std::move(m));
  Openers.OpenEventsManager = [this](QWidget*, const TEventsManagerRequest& r) {
    Requests.push_back(r);
    return TEventsManagerResult{mrCancel, r.PreselectedGUID};
  };
  auto f = Open();
  if (!TamikVoice(*Hardware[1])) GTEST_SKIP() << "the catalogue gives this type no voice record";
  f->pgcMainSetup->setCurrentWidget(f->tsTamik);
  f->pgcTamikSetup->setCurrentIndex(tsTamikHlas);
  QApplication::processEvents();
  // The list's change handler and the menu command are called directly, in the order of use: first
  // the module is taken up, then a command is added to it.
  f->lvSeznamTamikChange(true);
  f->mniAddTamikCommandClick(false);
  ASSERT_NE(f->tvTamikUzivatele->currentItem(), nullptr);
  // Read before the click, so the expected name doesn't rest on the default text of a new command.
  const std::string command = f->tvTamikUzivatele->currentItem()->text(0).toStdString();
  f->AutomaticEventButton("btnTamikVoiceCommand")->click();
  ASSERT_EQ(Requests.size(), 1u);
  ASSERT_TRUE(Requests[0].NewEvent.has_value());
  EXPECT_EQ(Requests[0].NewEvent->Caption, "Action on voice command :: " + command);
  EXPECT_EQ(Requests[0].NewEvent->GroupMask, 2u);
  f->hide();
}
