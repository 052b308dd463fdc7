// The IO editor's GSM pages offscreen: an empty project, adding at the limits, a flag on every
// selected row, the gate and PIN marking the window changed, and a picture in Czech at 150 % font;
// and live values from the virtual controller's image at the next notice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSpinBox>
#include <QTest>
#include <functional>

#include "BuiltInLanguage.h"
#include "ConnectedWindowFixture.h"
#include "FormScreenshot.h"
#include "IOSetupContext.h"
#include "TestEnvironment.h"
#include "automation/Gsm.h"
#include "automation/Udalosti.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/forms/WindowOpeners.h"
#include "ui/iosetup/Frm_iosetup.h"

namespace {
// The bare project of these tests: an ini with nothing but a name and no modules.
// TGsmEventsProject builds on it and adds events and GSM records, and the notice test adds a
// module; each has to do so before Setup gets the pointers.
struct TGsmProject {
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;
  explicit TGsmProject(const char* dir) {
    const std::string file = MakeTestDir(dir) + "/project.oxr";
    EXPECT_TRUE(WriteFileAtomic(file, "[SETUP]\r\nNAME=x\r\n"));
    Ini = std::make_unique<TMemIniFile>(file);
  }
};

// Makes the GSM page current, then the sub-page, and lets pending events run. Qt reports no change
// when the page is already current, so a test that wants a page shown afresh has to leave it
// first.
void ShowGsm(TfrmIOSetup& f, int sub) {
  f.pgcMainSetup->setCurrentWidget(f.tsGSM);
  f.pgcGSM->setCurrentIndex(sub);
  QApplication::processEvents();
}
}  // namespace

// Goes from the empty page to a full list and back by one row, checking after each step both the
// list widget and the records behind it.
TEST(IOSetupGsm, AProjectWithoutAGsmFileShowsEmptyPagesAndAddsWithinTheLimits) {
  TGsmProject p("iosetup_gsm");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  ShowGsm(f, tsSMSIn);
  for (TListView* l : {f.lvTelNumbers, f.lvSMSOut, f.lvSMSIn, f.lvActiveSMS}) EXPECT_EQ(l->topLevelItemCount(), 0);
  EXPECT_TRUE(f.cbbSMSCentrum->currentText().isEmpty());
  EXPECT_TRUE(f.edtPIN->text().isEmpty());
  EXPECT_FALSE(f.grpSMSIn->isVisible());
  EXPECT_FALSE(f.State.Modified);

  // Two clicks more than the list takes: the 33rd and 34th have to be ignored, not fail.
  for (int i = 0; i < 34; ++i) f.btnAdd_SMSIn->click();
  EXPECT_EQ(f.lvSMSIn->topLevelItemCount(), 32);
  EXPECT_TRUE(f.grpSMSIn->isVisible());
  // Numbering starts at 0, so the 32nd message ends in 31, and it is the focused one after the
  // adding.
  EXPECT_EQ(f.edtSMSIn_Text->text(), QStringLiteral("SMS text31"));
  EXPECT_EQ(f.edtSMSIn_Text->maxLength(), 20);
  EXPECT_TRUE(f.State.Modified);

  // Three selected: the flag goes to all of them, typed text only to the focused one.
  f.lvSMSIn->clearSelection();
  for (int i = 0; i < 3; ++i) f.lvSMSIn->topLevelItem(i)->setSelected(true);
  // NoUpdate moves the focus to the second row and leaves the three rows selected; the default
  // would select the new current row alone.
  f.lvSMSIn->setCurrentItem(f.lvSMSIn->topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
  // The new messages have the flag set, so one click clears it. The fourth row, not selected,
  // shows that the others keep theirs.
  f.chkTestTelNumber->click();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE((*f.State.GSMSetup->SMSIn)[static_cast<std::size_t>(i)]->TestTelNumber) << i;
  EXPECT_TRUE((*f.State.GSMSetup->SMSIn)[3]->TestTelNumber);
  f.edtSMSIn_Text->setFocus();
  f.edtSMSIn_Text->selectAll();
  QTest::keyClicks(f.edtSMSIn_Text, "ON");
  EXPECT_EQ((*f.State.GSMSetup->SMSIn)[1]->Text, "ON");
  EXPECT_EQ((*f.State.GSMSetup->SMSIn)[0]->Text, "SMS text0");
  EXPECT_EQ(f.lvSMSIn->topLevelItem(1)->text(0), QStringLiteral("ON"));

  f.btnDel_SMSIn->click();
  // Three rows are still selected, yet only one goes: 32 becomes 31.
  EXPECT_EQ(f.State.GSMSetup->SMSIn->size(), 31u);
  f.hide();
}

// The PIN belongs to no list row, so its edit has to reach the modified flag by itself, and with
// it the question on closing.
TEST(IOSetupGsm, TheGateOrPinAloneMarksTheWindowChanged) {
  TGsmProject p("iosetup_gsm_pin");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  ShowGsm(f, tsGSMSetup);
  EXPECT_EQ(f.edtPIN->maxLength(), 4);
  EXPECT_EQ(f.edtPIN->echoMode(), QLineEdit::Password);
  QTest::keyClicks(f.edtPIN, "1234");
  EXPECT_TRUE(f.State.Modified);
  EXPECT_TRUE(f.State.CloseAsks(false, false));
  f.hide();
}

// The records are changed behind the editor's back, so a new value in a field can only come from
// reading the record again when the page is shown.
TEST(IOSetupGsm, ShowingAListPageShowsItsFocusedRowAfresh) {
  TGsmProject p("iosetup_gsm_switch");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  ShowGsm(f, tsTelNumbers);
  f.btnAdd_TelNumber->click();
  ShowGsm(f, tsSMSOut);
  f.btnAdd_SMSOut->click();
  ShowGsm(f, tsActiveSMS);
  f.btnAddActiveSMS->click();
  auto& setup = *f.State.GSMSetup;
  // Written straight into the records: the fields still hold the old values at this point.
  setup.TelNumbers->at(0)->Caption = "Gate house";
  setup.SMSOut->at(0)->Text = "Alarm";
  setup.ActiveSMS->at(0)->Level = 42;
  struct Case {
    int Page;
    std::function<QString()> Shown;
    QString Expected;
  } cases[] = {
      {tsTelNumbers, [&] { return f.edtTelNumberCaption->text(); }, QStringLiteral("Gate house")},
      {tsSMSOut, [&] { return f.edtSMSOut_Text->text(); }, QStringLiteral("Alarm")},
      {tsActiveSMS, [&] { return QString::number(f.edtActiveSMSLevel_IN->value()); }, QStringLiteral("42")},
  };
  for (const Case& c : cases) {
    // Leaves the page first. Without this step the page already on top would get no change signal
    // and would keep its old text.
    ShowGsm(f, tsGSMSetup);
    ShowGsm(f, c.Page);
    EXPECT_EQ(c.Shown(), c.Expected) << c.Page;
  }
  f.hide();
}

namespace {
// A project whose GSM file names events: a number that rings one, an incoming SMS that fires
// another, and an active SMS on the "equal" condition, which the combo lists last.
struct TGsmEventsProject : TGsmProject {
  std::string File;
  static constexpr const char* RingGUID = "{5A1E0001-0000-0000-0000-000000000001}";
  static constexpr const char* SMSGUID = "{5A1E0001-0000-0000-0000-000000000002}";
  TGsmEventsProject() : TGsmProject("iosetup_gsm_events") {
    File = Ini->FileName();
    TEventList events;
    for (auto [guid, caption] : {std::pair{RingGUID, "Janitor rings"}, {SMSGUID, "Heating on"}}) {
      auto e = std::make_unique<TMasterEventList>();
      e->GUID = guid;
      e->Caption = caption;
      events.push_back(std::move(e));
    }
    // Saved before a window is opened, so that its first load already knows both GUIDs.
    EXPECT_TRUE(MasterEvent_SaveAllToFile(&events, File, false));
    TGSMSetup gsm;
    auto number = std::make_unique<TTelNumber>(true);
    number->Number = "+420123456789";
    number->Caption = "Janitor";
    number->RingEvent = RingGUID;
    // The lists are optional, so emplace has to create one before anything can be added to it. The
    // list of outgoing messages is created too but stays empty.
    gsm.TelNumbers.emplace().push_back(std::move(number));
    auto sms = std::make_unique<TSMS>(true);
    sms->Text = "HEAT ON";
    sms->Event = SMSGUID;
    gsm.SMSIn.emplace().push_back(std::move(sms));
    gsm.SMSOut.emplace();
    auto active = std::make_unique<TActiveSMS>(true);
    active->Name = "LIGHT";
    // A condition other than the first entry is needed: a refill that fell back to the first one
    // would go unnoticed if that were the stored condition.
    active->Condition = ifEqual;
    gsm.ActiveSMS.emplace().push_back(std::move(active));
    EXPECT_TRUE(SaveGSM(Ini.get(), &gsm));
  }
};
}  // namespace

// Every refill of the event combos shows the focused row's stored event again: an edit of another
// field of the row then keeps the event, and the new-event button offers that event instead of
// making a second one.
TEST(IOSetupGsm, EveryRefillShowsTheFocusedRowsEventAgain) {
  TWindowOpeners openers;
  std::vector<TEventsManagerRequest> requests;
  openers.OpenEventsManager = [&](QWidget*, const TEventsManagerRequest& r) {
    requests.push_back(r);
    // Cancels and hands back what it was given, so opening the manager refills the combos without
    // changing the project.
    return TEventsManagerResult{mrCancel, r.PreselectedGUID};
  };
  TGsmEventsProject p;
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr, &openers));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  ASSERT_EQ(f.State.Events.size(), 2u);
  // Kept through all the refreshes, so none of them may replace the set-up object while the test
  // runs.
  auto& gsm = *f.State.GSMSetup;
  // The ways by which the combos get filled again. Each one has to end on the page it started
  // from, which is checked below.
  const struct {
    const char* Name;
    std::function<void(int page)> Refresh;
  } refreshes[] = {
      {"another main page and back",
       [&](int) {
         f.pgcMainSetup->setCurrentWidget(f.tsInputs);
         QApplication::processEvents();
         f.pgcMainSetup->setCurrentWidget(f.tsGSM);
       }},
      {"another GSM page and back",
       [&](int page) {
         f.pgcGSM->setCurrentIndex(tsGSMSetup);
         QApplication::processEvents();
         f.pgcGSM->setCurrentIndex(page);
       }},
      {"the page refresh", [&](int) { f.pgcMainSetupChange(); }},
      {"the events manager", [&](int) { f.btnShowEventManager->click(); }},
      {"the window shown again",
       [&](int) {
         f.hide();
         f.show();
       }},
  };
  // Caption is the field typed into, a different one from the event: storing the row must not lose
  // the event that the combo should be showing.
  const struct {
    int Page;
    const char* Combo;
    const char* Button;
    QLineEdit* Caption;
    std::function<std::string()> Stored;
    std::string GUID;
  } rows[] = {
      {tsTelNumbers, "cbbRING", "btnRING_NoLang", f.edtTelNumberCaption, [&] { return gsm.TelNumbers->at(0)->RingEvent; },
       p.RingGUID},
      {tsSMSIn, "cbbSMSInEvent", "btnSMSInEvent", f.edtSMSIn_Text, [&] { return gsm.SMSIn->at(0)->Event; }, p.SMSGUID},
  };
  for (const auto& refresh : refreshes) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(refresh.Name) + ", " + row.Combo);
      // The page is shown before the refresh, so that the refresh meets a focused row with its
      // event.
      ShowGsm(f, row.Page);
      refresh.Refresh(row.Page);
      QApplication::processEvents();
      ASSERT_EQ(f.pgcGSM->currentIndex(), row.Page);
      QComboBox* combo = f.EventCombo(row.Combo);
      EXPECT_EQ(combo->currentData().toString().toStdString(), row.GUID);

      row.Caption->setFocus();
      // Puts the cursor at the end with nothing selected, so that each letter is appended and the
      // old text stays.
      row.Caption->end(false);
      QTest::keyClicks(row.Caption, "x");
      // The edit stores the row, so a combo left on its empty entry by the refill would have wiped
      // the event here.
      EXPECT_EQ(row.Stored(), row.GUID);

      // The events manager refresh has itself recorded a request, which would spoil the count.
      requests.clear();
      f.AutomaticEventButton(row.Button)->click();
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_FALSE(requests[0].NewEvent.has_value());
      EXPECT_EQ(requests[0].PreselectedGUID, row.GUID);
      EXPECT_EQ(row.Stored(), row.GUID);
      // Still the two events of the project: offering the stored one must not add a third.
      EXPECT_EQ(f.State.Events.size(), 2u);
    }
    SCOPED_TRACE(std::string(refresh.Name) + ", active SMS");
    ShowGsm(f, tsActiveSMS);
    refresh.Refresh(tsActiveSMS);
    QApplication::processEvents();
    // The active SMS has no event, but its condition combo can lose its choice in the same way, so
    // it is checked in the same two steps: shown after the refresh, kept after the edit.
    EXPECT_EQ(f.cbbActiveSMSCondition_IN->currentData().toInt(), static_cast<int>(ifEqual));
    f.edtActiveSMSName_IN->setFocus();
    f.edtActiveSMSName_IN->end(false);
    QTest::keyClicks(f.edtActiveSMSName_IN, "x");
    EXPECT_EQ(gsm.ActiveSMS->at(0)->Condition, static_cast<int32_t>(ifEqual));
  }
  // Each refresh adds one letter, so five of them give "Janitorxxxxx". A refill that brought back
  // an older caption would have lost some.
  EXPECT_EQ(gsm.TelNumbers->at(0)->Caption, "Janitor" + std::string(std::size(refreshes), 'x'));
  f.hide();
}

TEST(IOSetupGsm, PagesInCzechAt150PercentFont) {
  auto lang = BuiltInLanguage(1029);
  TFontScale scale(150);
  TGsmProject p("iosetup_gsm_pictures");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, lang.get()));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  // The smallest allowed size is where long Czech texts at the large font have the least room.
  f.resize(f.minimumSize());
  f.show();
  ShowGsm(f, tsTelNumbers);
  // The list pages get a row where possible, as their detail fields would otherwise stay out of
  // the picture.
  f.btnAdd_TelNumber->click();
  ShowGsm(f, tsSMSIn);
  f.btnAdd_SMSIn->click();
  ShowGsm(f, tsActiveSMS);
  f.btnAddActiveSMS->click();
  // Indexed by the page constant, so the names have to stand in the order of the pages, from the
  // telephone numbers at 0 to the gate at 4.
  const char* names[] = {"numbers", "sms_out", "sms_in", "active_sms", "gate"};
  for (int sub = tsTelNumbers; sub <= tsGSMSetup; ++sub) {
    ShowGsm(f, sub);
    EXPECT_FALSE(SaveScreenshot(&f, std::string("iosetup_gsm_") + names[sub]).empty());
  }
  EXPECT_EQ(f.grpSMSIn->title(), QString::fromUtf8("Příchozí SMS"));
  f.hide();
}

namespace {
// Adds nothing to the connected fixture; it only gives the test below a suite name of its own.
class IOSetupNotice : public ConnectedWindowTest {};
}  // namespace

// Shows the way from the controller's memory to the list cell: a byte is put into the image, the
// communication thread brings it, and the row's text changes without any action in the window.
TEST_F(IOSetupNotice, ValuesPutIntoTheControllerShowAtTheNextNotice) {
  ConnectAndStart();
  TGsmProject p("iosetup_notice");
  auto m = std::make_unique<THardware_Module>(3127, 9, 9);
  m->Caption = "Hall";
  TZarizeni& inputs = *m->Groups[0];
  inputs.Used = true;
  // The group is tied to one byte of the X area; its first two inputs are read from the two lowest
  // bits.
  inputs.Area = paX;
  inputs.Address = 1500;
  p.Hardware.push_back(std::move(m));
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, Thread.get(), alAdmin));
  f.show();
  f.pgcMainSetup->setCurrentWidget(f.tsInputs);
  f.pgcInputs->setCurrentIndex(tsVstupy);
  QApplication::processEvents();
  TPointRowsModel* model = f.PointListModel(TPointList::Inputs);
  ASSERT_GT(model->RowCount(), 1);
  // 0x01 has only bit 0 set, so row 0 has to turn ON and row 1 OFF.
  Put(paX, 1500, {0x01});
  auto state = [&](int row) { return model->CellText(row, 3).toStdString(); };
  // The value arrives with a later notice, so the test pumps events until both cells agree instead
  // of reading them at once.
  ASSERT_TRUE(PumpUntil([&] { return state(0) == "ON" && state(1) == "OFF"; }));
  // 0x02 swaps the two bits. Both rows have to change, so cells left over from the first value
  // can't satisfy the wait.
  Put(paX, 1500, {0x02});
  ASSERT_TRUE(PumpUntil([&] { return state(0) == "OFF" && state(1) == "ON"; }));
  f.hide();
}
