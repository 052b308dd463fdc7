/*
 * Drives the week program window offscreen and checks what it leaves in the programs, in its
 * widgets and in the project file. The fixture writes a project of three programs, opens the
 * window on it with scripted answers in place of message boxes, and the tests then click, type or
 * emit signals as a user would. Results are read from the presenter's focused program, from the
 * tree rows or by loading the project again. Answers and openers have to be set before the action
 * that needs them, because that action runs to its end inside the call. The last test runs against
 * a connected controller and follows the live state column.
 */
#include "AutomationContext.h"
#include "BuiltInLanguage.h"
#include "ui/automation/Frm_timeprograms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <cstdlib>

#include "ConnectedWindowFixture.h"
#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "lang/Fce_language.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "ui/automation/Frm_timeactionsetup.h"
#include "ui/forms/WindowOpeners.h"

namespace {

// A small project: a temperature and an on/off program.
std::string SmallProject(const std::string& dir) {
  const std::string project = MakeTestDir(dir) + "/project.oxr";
  TTimeProgList list;
  // The order fixes the tree rows the tests use: row 0 is Hall (temperature), row 1 Pump (on/off),
  // row 2 Winter (sector). A program inserted before the end would shift these numbers in nearly
  // every test below.
  for (auto [caption, kind] : {std::pair{"Hall", tpTeplota}, std::pair{"Pump", tpOnOff}, std::pair{"Winter", tpSector}}) {
    auto p = std::make_unique<TCasovyProgram>(kind, true);
    p->Caption = caption;
    list.push_back({caption, std::move(p)});
  }
  EXPECT_TRUE(TimeProg_SaveAllCaption(project, &list, true));
  return project;
}


// Both events go through sendEvent, so the widget's handlers have finished when this returns and
// the result can be checked at once. The release carries the button that changed but an empty set
// of held buttons, as Qt reports a real one.
void Click(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), button, button, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

// Members are destroyed in reverse order, so Form goes first while the ini file, the questions,
// the openers and the built-in language it was given still exist. Keep Form last when adding a
// member.
struct TimeProgramsForm : ::testing::Test {
  std::unique_ptr<TLanguage> Lang = BuiltInLanguage(1033);
  std::string Project;
  std::unique_ptr<TMemIniFile> Ini;
  TScriptedQuestions Questions;
  TWindowOpeners Openers;
  std::unique_ptr<TfrmTimePrograms> Form;

  // Writes a fresh project and opens the window on it without showing it. A null language means
  // the English one of the fixture, and the default filter lets every kind of program through.
  void Open(const std::string& dir, TLanguage* language = nullptr, uint32_t filter = TimeProgAllKinds) {
    Project = SmallProject(dir);
    Ini = std::make_unique<TMemIniFile>(Project);
    TWindowContext c = AutomationContext(Questions, language ? language : Lang.get(), {}, &Openers);
    Form = std::make_unique<TfrmTimePrograms>(nullptr, c);
    // The constructor got the context without these two. Setup receives the completed one, so they
    // have to be filled in before that call.
    c.ProjectIni = Ini.get();
    c.AccessLevel = alConfigurator;
    Form->Setup(c, "", filter);
  }
  // Loads the captions from the project file and not from the window, so a test sees what was
  // really written when the window closed.
  std::vector<std::string> Saved() const {
    TTimeProgList list;
    TimeProg_LoadAllCaption(Project, &list, "", false);
    std::vector<std::string> out;
    for (const auto& item : list) out.push_back(item.Caption);
    return out;
  }
  // The zero timer fires once ShowModal turns its event loop, so the action runs with the window
  // open. ShowModal returns after the window is closed, which means the action itself has to close
  // it or the test hangs.
  TModalResult Run(std::function<void()> action) {
    QTimer::singleShot(0, [action] { action(); });
    return Form->ShowModal();
  }
};

TEST_F(TimeProgramsForm, ClickingASegmentStepsItsLevelAndMarksTheProgram) {
  Open("ftp_click");
  TCasovyProgram* hall = Form->Presenter.FocusedProgram();
  ASSERT_NE(hall, nullptr);
  // A fixed starting level makes the outcome of one click known: the step after tlKomfort is
  // tlMinimum.
  hall->Days[0][0].TempLevel = tlKomfort;
  // Aims at the middle of the first segment, away from its borders. Switching times of 0 and 360
  // would give minute 180, which WeekGrid_MinuteX turns into a pixel column.
  const int x = WeekGrid_MinuteX((hall->Days[0][0].TempTime + hall->Days[0][1].TempTime) / 2);
  Click(Form->imgTimeOsa, QPoint(x, 60));
  EXPECT_EQ(hall->Days[0][0].TempLevel, tlMinimum);
  EXPECT_TRUE(Form->Presenter.Modified);
  EXPECT_TRUE(Form->lvSeznamProgramu->topLevelItem(0)->font(0).bold());
}

// The switching-time box shows its empty places as zeros; "21:30" is half past nine, not three past.
TEST_F(TimeProgramsForm, ATypedSwitchingTimeKeepsItsZeros) {
  Open("ftp_zeros");
  TCasovyProgram* hall = Form->Presenter.FocusedProgram();
  ASSERT_NE(hall, nullptr);
  // The typed time changes the program, so closing asks whether to save. No closes the window
  // without writing, and the changed program can still be read from the presenter afterwards.
  Questions.Press(mrNo);
  Run([this] {
    ASSERT_TRUE(Form->edtTime->isVisible());
    Form->edtTime->setFocus();
    // Home puts the cursor on the first place, so the keys fill the box from the left instead of
    // from wherever the focus left it.
    QTest::keyClick(Form->edtTime, Qt::Key_Home);
    QTest::keyClicks(Form->edtTime, QStringLiteral("21:30"));
    EXPECT_EQ(Form->edtTime->displayText(), QStringLiteral("21:30"));
    QTest::keyClick(Form->edtTime, Qt::Key_Return);
    Form->reject();
  });
  bool stored = false;
  // Times are minutes after midnight: 21:30 is 21 * 60 + 30 = 1290, while a lost zero would give
  // 21:03, which is 1263. All slots of the first day are searched, so the test does not depend on
  // which one the box was editing.
  for (const TSwitchSlot& slot : hall->Days[0]) stored = stored || slot.TempTime == 21 * 60 + 30;
  EXPECT_TRUE(stored);
}

TEST_F(TimeProgramsForm, AKindFilterDisablesTheKindChoice) {
  // Of the three programs Hall alone is a temperature program, hence one row. With a single kind
  // allowed there is nothing left to choose in the kind box.
  Open("ftp_filter", nullptr, tpTeplota);
  EXPECT_EQ(Form->lvSeznamProgramu->topLevelItemCount(), 1);
  EXPECT_FALSE(Form->cbbTyp->isEnabled());
}

TEST_F(TimeProgramsForm, CloseAnswersAndOkWrites) {
  // The project starts with three programs and the Add button makes a fourth. Yes therefore leaves
  // 4 in the file, and No leaves the 3 that were there.
  const struct {
    const char* answer;
    TModalResult result;
    std::size_t saved;
  } cases[] = {{"Yes", mrOk, 4}, {"No", mrCancel, 3}};
  int n = 0;
  for (const auto& c : cases) {
    // Each round gets its own directory and project, so the program saved by the first round is
    // not counted in the second.
    Open("ftp_close_" + std::to_string(n++));
    Form->btnAdd->click();
    // Two closings need two answers in this order. Cancel keeps the window open, which the action
    // checks between the two reject calls, and the second answer ends it.
    Questions.Press(mrCancel).Press(c.result == mrOk ? mrYes : mrNo);
    const TModalResult result = Run([this] {
      Form->reject();
      EXPECT_TRUE(Form->isVisible());
      Form->reject();
    });
    EXPECT_EQ(result, c.result) << c.answer;
    EXPECT_EQ(Saved().size(), c.saved) << c.answer;
  }
}

TEST_F(TimeProgramsForm, PicturesInCzechAtOneAndAHalfFont) {
  // The scale has to exist before the window is built, so that its fonts and layout are made at
  // 150 %.
  TFontScale scale(150);
  auto czech = BuiltInLanguage(1029);
  Open("ftp_pictures", czech.get());
  Form->show();
  // One round can post further layout and paint events, so a few rounds let the window settle
  // before it is measured and pictured.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_LE(Form->width(), 1024);
  EXPECT_LE(Form->height(), 768);
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmTimePrograms_cs_150").empty());
  EXPECT_FALSE(Form->imgTimeOsa->Picture.save(QString::fromUtf8(OXR_SCREENSHOT_DIR "/imgTimeOsa_temperature.png")) == false);
  Form->lvSeznamProgramu->setCurrentItem(Form->lvSeznamProgramu->topLevelItem(1));
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(Form->Grid.Kind, tpOnOff);
  EXPECT_TRUE(Form->imgTimeOsa->Picture.save(QString::fromUtf8(OXR_SCREENSHOT_DIR "/imgTimeOsa_onoff.png")));
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmTimePrograms_onoff_cs_150").empty());
  Form->lvSeznamProgramu->setCurrentItem(Form->lvSeznamProgramu->topLevelItem(2));
  Form->grpSCADASetup->setChecked(true);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmTimePrograms_sector_cs_150").empty());
  Form->hide();
}

// A new program is named in the window's language, never by a number; a second new one gets a
// number after the name.
TEST_F(TimeProgramsForm, NewProgramsAreNamedFromTheLanguageFile) {
  const struct {
    int Lcid;
    const char* First;
    const char* Second;
  } cases[] = {{1029, "Nový týdenní program", "Nový týdenní program 2"}, {1033, "New week program", "New week program 2"}};
  for (const auto& c : cases) {
    auto language = BuiltInLanguage(c.Lcid);
    Open("ftp_new_name_" + std::to_string(c.Lcid), language.get());
    // New programs go to the end of the tree: with three present they land in rows 3 and 4, which
    // is before and before + 1.
    const int before = Form->lvSeznamProgramu->topLevelItemCount();
    Form->btnAdd->click();
    Form->btnAdd->click();
    ASSERT_EQ(Form->lvSeznamProgramu->topLevelItemCount(), before + 2) << c.Lcid;
    EXPECT_EQ(Form->lvSeznamProgramu->topLevelItem(before)->text(0).toStdString(), c.First) << c.Lcid;
    EXPECT_EQ(Form->lvSeznamProgramu->topLevelItem(before + 1)->text(0).toStdString(), c.Second) << c.Lcid;
    // The name box shows the second program, so the one added last has the focus.
    EXPECT_EQ(Form->edtTimeName->text().toStdString(), c.Second) << c.Lcid;
  }
}

// At 150 % font in Czech the window fits a 1024 x 768 screen inside a window manager's frame.
TEST_F(TimeProgramsForm, FitsA1024x768ScreenInCzechAt150PercentFont) {
  TFontScale scale(150);
  auto czech = BuiltInLanguage(1029);
  Open("ftp_fit", czech.get());
  Form->show();
  QApplication::processEvents();
  const QSize room = ClientRoomOf1024x768();
  // The minimum the layout asks for is compared, not the present size, which could be larger or
  // smaller than the contents need.
  const QSize need = LayoutMinimum(Form.get());
  EXPECT_LE(need.width(), room.width());
  EXPECT_LE(need.height(), room.height());
  // Gives the window exactly the room of the small screen, so the scroll check below sees what a
  // user of that screen would get.
  Form->resize(room);
  // Each kind of program: temperature, on and off, sector.
  for (int row = 0; row < Form->lvSeznamProgramu->topLevelItemCount(); ++row) {
    Form->lvSeznamProgramu->setCurrentItem(Form->lvSeznamProgramu->topLevelItem(row));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // An empty list means that nothing but the lists has to scroll. It is checked for each row
    // because the kind of the program decides which bands take up space.
    EXPECT_EQ(ScrollingOutsideLists(Form.get()), std::vector<std::string>()) << "row " << row;
    EXPECT_FALSE(SaveScreenshot(Form.get(), "frmTimePrograms_cs_150_1024x768_" + std::to_string(row)).empty());
  }
  Form->hide();
}

// Goes through the tree's current item, so the window's own handler switches the program as it
// does for a user. The row has to exist: for a missing one the tree returns null and the focus is
// cleared instead.
void Focus(TfrmTimePrograms& form, int row) {
  form.lvSeznamProgramu->setCurrentItem(form.lvSeznamProgramu->topLevelItem(row));
}

TEST_F(TimeProgramsForm, BandsFollowTheKind) {
  Open("ftp_bands");
  const struct {
    int row;
    bool points, events, sector, week, scada;
  } cases[] = {{0, true, false, false, true, true}, {1, false, true, false, true, true}, {2, false, true, true, false, false}};
  for (const auto& c : cases) {
    Focus(*Form, c.row);
    // The window is never shown here, so isVisible would be false for each band. isHidden tells
    // whether the band itself was hidden.
    EXPECT_EQ(!Form->grpTP4Setup->isHidden(), c.points) << c.row;
    EXPECT_EQ(!Form->grpSetupEvents->isHidden(), c.events) << c.row;
    EXPECT_EQ(!Form->grpTimeSectorSetup->isHidden(), c.sector) << c.row;
    EXPECT_EQ(!Form->grpTimeStampSetup->isHidden(), c.week) << c.row;
    EXPECT_EQ(!Form->grpSCADASetup->isHidden(), c.scada) << c.row;
  }
  // Walking through the programs refills the widgets, and that must not count as an edit, or
  // closing would ask about changes nobody made.
  EXPECT_FALSE(Form->Presenter.Modified);
}

TEST_F(TimeProgramsForm, ANameGivesTheDefaultScadaNamesOfTheKind) {
  Open("ftp_scada");
  Focus(*Form, 1);
  Form->edtTimeName->setText(QString::fromUtf8("Předsíň 1"));
  // setText does not emit textEdited, which Qt keeps for typing, so the signal is sent by hand to
  // run the window's handler.
  emit Form->edtTimeName->textEdited(Form->edtTimeName->text());
  const TCasovyProgram* pump = Form->Presenter.FocusedProgram();
  EXPECT_EQ(pump->Caption, "Předsíň 1");
  // The default name drops the accents, turns the space into an underscore and adds a suffix:
  // "Předsíň 1" becomes "Predsin_1" and then "Predsin_1_SETUP".
  EXPECT_EQ(pump->ScadaSetupName, "Predsin_1_SETUP");
  EXPECT_EQ(pump->ScadaControlNames[1], "Predsin_1_VON");
  // The edit boxes are numbered one ahead of the control names: box 2 shows ScadaControlNames[1].
  EXPECT_EQ(Form->ScadaEdits[2]->text().toStdString(), "Predsin_1_VON");
  // the HVAC-only names are not editable for an on/off program, and the box opens the rest
  Form->grpSCADASetup->setChecked(true);
  EXPECT_FALSE(Form->ScadaEdits[1]->isEnabled());
  Form->chkSCADA_ExportControl->click();
  EXPECT_TRUE(Form->ScadaEdits[1]->isEnabled());
  EXPECT_FALSE(Form->ScadaEdits[4]->isEnabled());
  EXPECT_TRUE(pump->ScadaControl);
  EXPECT_TRUE(Form->lvSeznamProgramu->topLevelItem(1)->font(0).bold());
}

TEST_F(TimeProgramsForm, AKindChangeGivesTheDefaultNamesOfTheNewKind) {
  Open("ftp_kind");
  Form->cbbTyp->setCurrentIndex(1);
  // Changing the index in code does not emit activated, so without this line the program would
  // keep its old kind.
  emit Form->cbbTyp->activated(1);
  const TCasovyProgram* hall = Form->Presenter.FocusedProgram();
  EXPECT_EQ(hall->Kind, tpOnOff);
  // The names are made again from the caption with the suffixes of the on/off kind, although
  // nobody touched the caption.
  EXPECT_EQ(hall->ScadaControlNames[1], "Hall_VON");
  EXPECT_EQ(hall->ScadaStatusNames[4], "Hall_ON");
  EXPECT_TRUE(Form->grpTP4Setup->isHidden());
  EXPECT_TRUE(Form->lvSeznamProgramu->topLevelItem(0)->font(0).bold());
}

TEST_F(TimeProgramsForm, TheSectorEndDayFollowsItsMonth) {
  Open("ftp_sector");
  Focus(*Form, 2);
  // The list counts from 0 and the program from 1: index 1 is February, stored as month 2 in
  // TimeSector[4], and it limits the end day to 28.
  Form->cbbMonthEnd->setCurrentIndex(1);
  emit Form->cbbMonthEnd->activated(1);
  EXPECT_EQ(Form->edtDayEnd->maximum(), 28);
  EXPECT_EQ(Form->Presenter.FocusedProgram()->TimeSector[4], 2);
  // The box cuts 31 down to its maximum, so 28 reaches TimeSector[3] and the sector cannot end on
  // a day its month lacks.
  Form->edtDayEnd->setValue(31);
  EXPECT_EQ(Form->Presenter.FocusedProgram()->TimeSector[3], 28);
  EXPECT_TRUE(Form->Presenter.Modified);
}

TEST_F(TimeProgramsForm, EventButtonGivesTheManagerATimeEventNamedAfterSideAndProgram) {
  Open("ftp_event");
  Focus(*Form, 1);
  std::optional<TNewEvent> given;
  std::string preselected;
  // Stands in for the events manager: it records the request and answers as if the user had
  // cancelled. If the button never called it, given stays empty and the assertion after the click
  // stops the test.
  Openers.OpenEventsManager = [&](QWidget*, const TEventsManagerRequest& request) {
    given = request.NewEvent;
    preselected = request.PreselectedGUID;
    return TEventsManagerResult{mrCancel, {}};
  };
  Form->btnBinarDeAct_NoLang->click();
  ASSERT_TRUE(given);
  EXPECT_EQ(preselected, given->GUID);
  EXPECT_EQ(given->GroupMask, 0x80u);
  EXPECT_EQ(given->Caption, Form->lblDeactivate_LangTrip0->text().toStdString() + " :: Pump");
  // The program keeps the new event's GUID even though the manager was cancelled. The event is not
  // in the project, so the list shows the unknown-event caption, and the activation side stays at
  // its first entry.
  EXPECT_EQ(Form->Presenter.FocusedProgram()->Events.Deactivate, given->GUID);
  EXPECT_EQ(Form->cbbEventListDEACT->currentText().toStdString(), kUnknownEventCaption);
  EXPECT_EQ(Form->cbbEventListACT->currentIndex(), 0);
}

TEST_F(TimeProgramsForm, DayAndMonthNamesComeFromTheLanguage) {
  auto czech = BuiltInLanguage(1029);
  Open("ftp_names", czech.get());
  // The week starts on Monday: tab 0 is Monday and tab 6 Sunday. The second window below takes the
  // short day names and the month names from the same language.
  EXPECT_EQ(Form->pgcTyden->tabText(0).toStdString(), "pondělí");
  EXPECT_EQ(Form->pgcTyden->tabText(6).toStdString(), "neděle");
  EXPECT_EQ(Form->cbbMonthStart->itemText(0).toStdString(), "leden");
  TfrmTimeActionSetup actions(nullptr, AutomationContext(Questions, czech.get()));
  EXPECT_EQ(actions.chklstDayOfWeek->item(0)->text().toStdString(), "Po");
  EXPECT_EQ(actions.chklstMonthOfYear->item(11)->text().toStdString(), "prosinec");
}

TEST_F(TimeProgramsForm, OffLineTheStateColumnKeepsItsDots) {
  Open("ftp_offline");
  // The context from Open has no communication thread, so there is nothing to subscribe to and no
  // state can arrive to replace the dots.
  EXPECT_FALSE(Form->Subscribed());
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(Form->lvSeznamProgramu->topLevelItem(row)->text(1).toStdString(), kProgramStateUnknown);
}

TEST_F(TimeProgramsForm, ExportWritesTheChosenKindAndPreviewShowsTheFocusedChart) {
  Open("ftp_export");
  // The name has no extension. The export adds ".csv", which is why the file is read back under
  // the longer name.
  const std::string file = MakeTestDir("ftp_export_out") + "/programs";
  // Yes: all programs; then No to opening the file.
  Questions.Choose(file, 4).Press(mrYes).No();
  Form->btnExport_NoLang->click();
  // The three questions are the file name, which programs to export and whether to open the
  // result. The file name comes first, so its filter is checked in Asked[0].
  ASSERT_EQ(Questions.Asked.size(), 3u);
  EXPECT_NE(Questions.Asked[0].File.Filter.find("*.csv"), std::string::npos);
  EXPECT_TRUE(Questions.AllAnswered());
  std::string csv;
  ReadWholeFile(file + ".csv", csv);
  for (const std::string& caption : Saved()) EXPECT_NE(csv.find(caption), std::string::npos) << caption;
  bool shown = false;
  // The handler has to be set before the click, because the preview is modal and the click does
  // not return until it is closed.
  WhenModal([&](QWidget* w) {
    shown = w->objectName() == "frmImagePreview";
    w->close();
  });
  Form->btnPreview_NoLang->click();
  EXPECT_TRUE(shown);
}

class TimeProgramsLive : public ConnectedWindowTest {};

TEST_F(TimeProgramsLive, TheStateColumnShowsEachTemperatureProgramsHeatingStateInTurn) {
  const std::string project = SmallProject("ftp_live");
  TMemIniFile ini(project);
  ConnectAndStart();
  TScriptedQuestions questions;
  TWindowContext c = AutomationContext(questions, nullptr);
  TfrmTimePrograms form(nullptr, c);
  c.ProjectIni = &ini;
  c.AccessLevel = alConfigurator;
  // The thread is what sets this window apart from the fixture's: with it Setup subscribes to the
  // controller.
  c.CommThread = Thread.get();
  form.Setup(c, "", TimeProgAllKinds);
  ASSERT_TRUE(form.Subscribed());
  // Gives Hall the address 1000, so its state byte lies TimeProgStateByte bytes further on, where
  // the test puts its values.
  form.Presenter.Programs[0].Object->Position[0] = 1000;
  Put(paR, 1000 + TimeProgStateByte, {0x24});
  form.show();
  ASSERT_TRUE(PumpUntil([&] { return form.lvSeznamProgramu->topLevelItem(0)->text(1) == QStringLiteral("v:NORM"); }));
  // programs of other kinds have no live state
  ASSERT_TRUE(PumpUntil([&] { return form.lvSeznamProgramu->topLevelItem(2)->text(1).isEmpty(); }));
  EXPECT_TRUE(form.lvSeznamProgramu->topLevelItem(1)->text(1).isEmpty());
  // 0x24 and 0x64 differ in the single bit 0x40, and that bit is enough to change the text from
  // "v:NORM" to "PRE".
  Put(paR, 1000 + TimeProgStateByte, {0x64});
  ASSERT_TRUE(PumpUntil([&] { return form.lvSeznamProgramu->topLevelItem(0)->text(1) == QStringLiteral("PRE"); }));
  // Taken just before closing, so the difference of one is this window's own subscription and not
  // another part's.
  const std::size_t before = Thread->Subscriptions();
  form.SetModalResult(mrCancel);
  EXPECT_FALSE(form.Subscribed());
  EXPECT_EQ(Thread->Subscriptions(), before - 1);
}

}  // namespace
