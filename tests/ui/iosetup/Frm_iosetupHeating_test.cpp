// The IO editor's heating page offscreen: circuits shown and edited, the "*" buttons over the IO
// picker, the week-program and time-action buttons through the window openers, Ctrl+Up/Down in the
// description edits, and a picture of the page in Czech at 150 % font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "BuiltInLanguage.h"
#include "FormScreenshot.h"
#include "IOSetupContext.h"
#include "TestEnvironment.h"
#include "automation/HeatingCircuitEdit.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "ui/forms/WindowOpeners.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "../forms/Frm_TestModal.h"

namespace {
// Module 2 has the outputs (its output 0 heats both first circuits), module 3 the thermometers.
struct THeatingProject {
  // Boiler() and the tests address Hardware by position, so the order of the constructor's calls
  // is part of the fixture: index 0 is module 2, index 1 module 3, index 2 the system module.
  // Circuits are saved into Ini, while the time programs are saved to the project file on disk.
  std::string File;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;

  // The file is written before Ini is built on its path. The circuit count decides what a test
  // starts with: 0 gives an empty list, 63 leaves room for exactly one more.
  THeatingProject(const std::string& dir, int circuits) {
    File = MakeTestDir(dir) + "/project.oxr";
    EXPECT_TRUE(WriteFileAtomic(File, "[SETUP]\r\nNAME=x\r\n"));
    Ini = std::make_unique<TMemIniFile>(File);
    Add(3107, 2, "Kotelna");
    Add(3107, 3, "Obývák");
    auto s = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
    s->Caption = "System";
    Hardware.push_back(std::move(s));
    // With three circuits, rows 0 and 1 get output 0 of module 2 as their heating source and row 2
    // gets output 1. The shared output is what lets a test see one circuit's boiler delay under
    // another circuit.
    for (int i = 0; i < circuits; ++i) {
      TOkruhVytapeni z(true);
      z.Caption = "Okruh " + std::to_string(i + 1);
      z.HeatingSource = TIOAddress::Make(2, 1, i < 2 ? 0 : 1);
      OkruhVytapeni_Save(Ini.get(), &z, false, i);
    }
    TTimeProgList programs;
    // Kind 0 is what the heating page offers and kind 1 is what it leaves out. The on/off program
    // stands between the other two, so {TEMP-2} is third in the file but has index 1 in the page's
    // combo box.
    for (auto [guid, kind] : {std::pair{"{TEMP-1}", 0u}, {"{ONOFF-1}", 1u}, {"{TEMP-2}", 0u}}) {
      auto program = std::make_unique<TCasovyProgram>(kind, false);
      program->GUID = guid;
      program->Caption = std::string("Program ") + guid;
      // Braced initialisers are evaluated from left to right, so the caption is read before the
      // program is moved from.
      programs.push_back({program->Caption, std::move(program)});
    }
    EXPECT_TRUE(TimeProg_SaveAllCaption(File, &programs, true));
  }
  // The id serves as both the second and the third constructor argument. Group slots may be null,
  // hence the test before each group is marked as used.
  void Add(int type, uint16_t id, const char* caption) {
    auto m = std::make_unique<THardware_Module>(type, id, id);
    m->Caption = caption;
    for (auto& g : m->Groups)
      if (g) g->Used = true;
    Hardware.push_back(std::move(m));
  }
  // The same point as TIOAddress::Make(2, 1, 0): group 1, point 0 of the module at index 0. The
  // result of As is dereferenced at once, so this point has to hold a TDataDO.
  TDataDO& Boiler() { return *Hardware[0]->Groups[1]->Points[0].Data.As<TDataDO>(); }
};

// Form is declared last because it is built from the members above it. Members are destroyed in
// reverse order, so the form goes first and its project, questions and openers are still there
// while it does.
struct THeatingPage {
  THeatingProject Project;
  TScriptedQuestions Questions;
  TWindowOpeners Openers;
  TfrmIOSetup Form;
  // The heating page is made current after show(), so isVisible() on its controls tells whether
  // the page itself hides them and not whether the window is still closed.
  THeatingPage(const std::string& dir, int circuits, TLanguage* language = nullptr)
      : Project(dir, circuits), Form(nullptr, EditorContext(Questions, language, &Openers)) {
    Form.Setup(SetupContext(Project.Ini.get(), &Project.Hardware, nullptr, alAdmin));
    Form.show();
    Form.pgcMainSetup->setCurrentWidget(Form.tsVytapeni);
  }
  ~THeatingPage() { Form.hide(); }
  // Looks the circuit up by its row on each call, without a range check. After a deletion the same
  // row number means another circuit, so a reference taken earlier must not be used again.
  TOkruhVytapeni& Circuit(int row) { return *Form.State.Heating[static_cast<std::size_t>(row)].Object; }
  void Focus(int row) { Form.lvOkruhyVytapeni->setCurrentItem(Form.lvOkruhyVytapeni->topLevelItem(row)); }
};

// setCurrentIndex() does not emit activated(), which Qt sends only for a choice made by the user.
// The signal is therefore emitted by hand, and the handler runs as it would after a real pick.
void Pick(QComboBox* combo, int index) {
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}
}  // namespace

TEST(IOSetupHeating, TheFocusedCircuitIsShownAndItsEditsStored) {
  THeatingPage page("iosetup_heating_edit", 3);
  TfrmIOSetup& f = page.Form;
  // No row has been focused by the test, so the values below also show that the first circuit is
  // focused when the page opens.
  ASSERT_EQ(f.lvOkruhyVytapeni->topLevelItemCount(), 3);
  EXPECT_TRUE(f.grpNastaveniOkruhu->isVisible());
  EXPECT_EQ(f.edtNazevOkruhu->text(), "Okruh 1");
  EXPECT_EQ(f.edtRizeniVytapeni->text(), "Kotelna ~ " + QString::fromStdString(page.Project.Hardware[0]->Groups[1]->Points[0].Caption));
  EXPECT_EQ(f.edtJednotkaVytapeni->text(), "");
  EXPECT_EQ(f.edtOkruhHystereze->text(), "0.1");
  EXPECT_FALSE(f.medtCooperDelayTime->isEnabled());
  EXPECT_FALSE(f.State.Modified) << "showing changes nothing";

  // The critical-event controls follow the critical thermometer.
  EXPECT_EQ(f.cbbKritickaTeplotaOkruhu->currentIndex(), 0);
  EXPECT_FALSE(f.EventCombo("cbbKT_Activate_NoLang")->isEnabled());
  EXPECT_FALSE(f.lblKT_DEActivate_Action_GlobalLang->isEnabled());
  // Entry 0 stands for no thermometer, so a second entry must exist before it is picked and its
  // address read from the item data.
  ASSERT_GT(f.cbbKritickaTeplotaOkruhu->count(), 1);
  Pick(f.cbbKritickaTeplotaOkruhu, 1);
  EXPECT_TRUE(f.State.Modified);
  EXPECT_TRUE(f.EventCombo("cbbKT_Activate_NoLang")->isEnabled());
  // The combo box keeps each thermometer's full address as its item data, and the circuit has to
  // store that same value.
  EXPECT_EQ(page.Circuit(0).CriticalThermometer.FullAddress, f.cbbKritickaTeplotaOkruhu->itemData(1).value<uint32_t>());
  EXPECT_TRUE(page.Circuit(0).Thermometer.IsNone()) << "only the sender's field";

  // The boiler delay is the boiler output's: the second circuit shares it.
  f.chkCooperDelayTime->click();
  // The time field is enabled by the check box. The flag itself lands in the data of the hardware
  // point, which is why it is read through Boiler() and not through the circuit.
  EXPECT_TRUE(f.medtCooperDelayTime->isEnabled());
  EXPECT_TRUE(page.Project.Boiler().BoilerDelay);
  // setText() does not emit textEdited(), so the signal is sent by hand to reach the edit's
  // handler.
  f.medtCooperDelayTime->setText("00:75:80.000");
  emit f.medtCooperDelayTime->textEdited(f.medtCooperDelayTime->text());
  // Minutes and seconds are each limited to 59: 75 becomes 59 and 80 becomes 59, which gives 59 *
  // 60000 + 59 * 1000 = 3599000 ms.
  EXPECT_EQ(page.Project.Boiler().BoilerDelayMs, 3599000);
  page.Focus(1);
  EXPECT_TRUE(f.chkCooperDelayTime->isChecked());
  EXPECT_EQ(f.medtCooperDelayTime->displayText(), "00:59:59.000");

  // typed, zeros and all
  f.medtCooperDelayTime->setFocus();
  // Home puts the cursor at the first position, so the typed characters line up with the field
  // from its first digit. The result is 10 * 60000 = 600000 ms.
  QTest::keyClick(f.medtCooperDelayTime, Qt::Key_Home);
  QTest::keyClicks(f.medtCooperDelayTime, QStringLiteral("00:10:00.000"));
  EXPECT_EQ(page.Project.Boiler().BoilerDelayMs, 600000);
  // past its limits: what was stored is shown once the field is left
  QTest::keyClick(f.medtCooperDelayTime, Qt::Key_Home);
  QTest::keyClicks(f.medtCooperDelayTime, QStringLiteral("00:75:80.000"));
  // Return ends the edit. Until then the field may show the typed 75:80, afterwards it shows the
  // stored 3599000 ms as 00:59:59.000.
  QTest::keyClick(f.medtCooperDelayTime, Qt::Key_Return);
  EXPECT_EQ(f.medtCooperDelayTime->displayText(), "00:59:59.000");
  EXPECT_EQ(page.Project.Boiler().BoilerDelayMs, 3599000);

  // The name goes to the focused circuit and its row.
  f.edtNazevOkruhu->setText(QString::fromUtf8("Podlaha"));
  emit f.edtNazevOkruhu->textEdited(f.edtNazevOkruhu->text());
  EXPECT_EQ(page.Circuit(1).Caption, "Podlaha");
  EXPECT_EQ(f.lvOkruhyVytapeni->topLevelItem(1)->text(0), "Podlaha");
  EXPECT_FALSE(f.lvOkruhyVytapeni->topLevelItem(1)->icon(0).isNull()) << "changed mark";
  // Circuit 1 is focused at this point, so circuit 0 must keep the name it was saved with.
  EXPECT_EQ(page.Circuit(0).Caption, "Okruh 1");
}

TEST(IOSetupHeating, AnOnOffProgramShowsNoneAndATemperatureProgramIsSelected) {
  THeatingPage page("iosetup_heating_week", 0);
  TfrmIOSetup& f = page.Form;
  EXPECT_FALSE(f.grpNastaveniOkruhu->isVisible());
  // The handler is called directly and adds one circuit per call. The programs are then set on the
  // objects behind the form's back, so the combo box shows them only once the row is focused.
  f.btnAddOkruhVytapeniClick();
  f.btnAddOkruhVytapeniClick();
  EXPECT_EQ(f.lvOkruhyVytapeni->topLevelItemCount(), 2);
  EXPECT_EQ(f.lvOkruhyVytapeni->currentItem(), nullptr) << "the new row is not focused";
  page.Circuit(0).TimeProgram = "{ONOFF-1}";
  // Written in lower case on purpose: it still has to select {TEMP-2}, so GUIDs are matched
  // without regard to case.
  page.Circuit(1).TimeProgram = "{temp-2}";
  ASSERT_EQ(f.cbbVytapeniTydeniProgram->count(), 2) << "temperature programs only";
  page.Focus(0);
  // The on/off program is not in the list, so nothing is selected. Showing that must not write the
  // empty choice back into the circuit, which the last check of this test confirms.
  EXPECT_EQ(f.cbbVytapeniTydeniProgram->currentIndex(), -1);
  page.Focus(1);
  EXPECT_EQ(f.cbbVytapeniTydeniProgram->currentIndex(), 1);
  EXPECT_EQ(page.Circuit(0).TimeProgram, "{ONOFF-1}") << "kept until the user picks";
}

TEST(IOSetupHeating, The65thCircuitIsRefusedAndDeletingAsksFirst) {
  THeatingPage page("iosetup_heating_count", 63);
  TfrmIOSetup& f = page.Form;
  // Starting from 63, the first click makes the 64th circuit and the second one is refused, so
  // both the list and the state stay at 64.
  f.btnAddOkruhVytapeni->click();
  f.btnAddOkruhVytapeni->click();
  EXPECT_EQ(f.lvOkruhyVytapeni->topLevelItemCount(), 64);
  EXPECT_EQ(f.State.Heating.size(), 64u);
  // The answers are used in order: No for the first deletion, Yes for the second. Row 0 stays
  // focused after the No, so the second click is about the same circuit.
  page.Questions.No().Yes();
  page.Focus(0);
  f.btnDeleteOkruhVytapeni->click();
  ASSERT_EQ(page.Questions.Texts(TScriptedQuestions::TKind::Confirm).size(), 1u);
  EXPECT_FALSE(page.Questions.Asked[0].Text.empty());
  EXPECT_EQ(f.State.Heating.size(), 64u) << "No keeps it";
  // The GUID of row 1 is copied before the deletion, because the rows move up and that circuit is
  // found at row 0 afterwards.
  const std::string second = page.Circuit(1).GUID;
  f.btnDeleteOkruhVytapeni->click();
  ASSERT_EQ(f.State.Heating.size(), 63u);
  EXPECT_EQ(page.Circuit(0).GUID, second);
  EXPECT_EQ(f.lvOkruhyVytapeni->topLevelItemCount(), 63);
}

TEST(IOSetupHeating, ThePickersClearResultStoresNoneAndCancelKeepsTheReference) {
  THeatingPage page("iosetup_heating_pick", 2);
  TfrmIOSetup& f = page.Form;
  page.Circuit(0).HeatingValve = TIOAddress::Make(2, 1, 3);
  // Row 0 is already current and focusing it again would signal no change. Going to row 1 and back
  // makes the form read the valve that was set directly on the object.
  page.Focus(1);
  page.Focus(0);
  EXPECT_FALSE(f.edtJednotkaVytapeni->text().isEmpty());
  ASSERT_FALSE(f.State.Modified);

  // The reaction is set up before the click, since the click opens a modal window and the test
  // goes on only after that window has closed.
  WhenModal([](QWidget* w) { w->close(); });  // Cancel
  f.btnJednotkaVytapeni->click();
  EXPECT_EQ(page.Circuit(0).HeatingValve, TIOAddress::Make(2, 1, 3));
  EXPECT_TRUE(f.State.Modified) << "a cancelled choice marks the window";

  WhenModal([](QWidget* w) {
    auto* clear = w->findChild<QPushButton*>("btnClear");
    // ASSERT_NE returns from this lambda only and does not end the test itself.
    ASSERT_NE(clear, nullptr);
    clear->click();
  });
  f.btnJednotkaVytapeni->click();
  EXPECT_TRUE(page.Circuit(0).HeatingValve.IsNone());
  EXPECT_EQ(f.edtJednotkaVytapeni->text(), "");
  // The edit keeps the raw address in its Tag property beside the visible text, so both have to be
  // emptied.
  EXPECT_EQ(f.edtJednotkaVytapeni->property("Tag").value<uint32_t>(), TIOAddress::None);
  EXPECT_TRUE(page.Circuit(1).HeatingValve.IsNone());
}

TEST(IOSetupHeating, TheWeekProgramButtonsGoThroughTheOpener) {
  THeatingPage page("iosetup_heating_openers", 1);
  TfrmIOSetup& f = page.Form;
  page.Focus(0);
  std::string preselected;
  // Starts at a value that neither button passes, so the 0 seen later proves that the opener was
  // called with it.
  std::optional<uint32_t> filter = 99u;
  TWeekProgramChoice answer{"{TEMP-2}", 0};
  // The form was given a pointer to Openers, so a function assigned after its construction is
  // still the one called. The answer is captured by reference, and assigning to it changes what
  // the next call returns.
  page.Openers.OpenWeekPrograms = [&](QWidget*, const std::string& guid, std::optional<uint32_t> kind) {
    preselected = guid;
    filter = kind;
    return answer;
  };
  int timeActions = 0;
  TTimeActionsRequest handed;
  page.Openers.OpenTimeActions = [&](QWidget*, const TTimeActionsRequest& request) {
    ++timeActions;
    handed = request;
  };

  f.btnNastaveniTydenihoProgramu->click();
  EXPECT_EQ(preselected, "") << "the circuit has no program";
  EXPECT_EQ(filter, 0u);
  EXPECT_EQ(page.Circuit(0).TimeProgram, "{TEMP-2}");
  EXPECT_EQ(f.cbbVytapeniTydeniProgram->currentIndex(), 1);
  EXPECT_TRUE(f.State.Modified);

  f.State.Modified = false;
  // A choice of kind 1 is returned although the button asked for kind 0. The circuit must keep the
  // program it had.
  answer = {"{ONOFF-1}", 1};
  f.btnNastaveniTydenihoProgramu->click();
  EXPECT_EQ(preselected, "{TEMP-2}");
  EXPECT_EQ(page.Circuit(0).TimeProgram, "{TEMP-2}") << "only a temperature program";

  // This button belongs to no circuit: it passes neither a preselected program nor a filter, and
  // the opener's answer is not stored in the focused circuit.
  f.btnTimeProgramms->click();
  EXPECT_EQ(preselected, "");
  EXPECT_FALSE(filter.has_value());
  EXPECT_EQ(page.Circuit(0).TimeProgram, "{TEMP-2}");

  answer = {};  // Cancel
  f.State.Modified = false;
  f.btnTimeProgramms->click();
  EXPECT_FALSE(f.State.Modified);

  f.btnTimeEvents->click();
  EXPECT_EQ(timeActions, 1);
  // The time actions' events manager counts with the groups as the editor holds them.
  EXPECT_EQ(handed.LightingGroups, &f.State.LightingGroups);
  EXPECT_EQ(handed.BinaryGroups, &f.State.BinaryGroups);
}

TEST(IOSetupHeating, CtrlDownInADescriptionMovesAlongTheListAndStaysOnTheLast) {
  THeatingProject project("iosetup_heating_keys", 0);
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(project.Ini.get(), &project.Hardware, nullptr, alAdmin));
  f.show();
  f.pgcMainSetup->setCurrentWidget(f.tsInputs);
  f.pgcInputs->setCurrentIndex(tsTeplomery);
  f.activateWindow();
  // A widget has keyboard focus only in an active window, and the hasFocus() check below depends
  // on that.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  const int rows = f.PointListModel(TPointList::Thermometers)->RowCount();
  // With fewer than two rows, Ctrl+Down from the first row would have nowhere to go.
  ASSERT_GE(rows, 2);
  f.edtTeplomerPopis->setFocus();
  QTest::keyClick(f.edtTeplomerPopis, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(f.lvSeznamTeplomery->currentIndex().row(), 1);
  QTest::keyClick(f.edtTeplomerPopis, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(f.lvSeznamTeplomery->currentIndex().row(), 0);
  const QModelIndex last = f.lvSeznamTeplomery->model()->index(rows - 1, 0);
  f.lvSeznamTeplomery->selectionModel()->setCurrentIndex(last, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  f.edtTeplomerPopis->setFocus();
  QTest::keyClick(f.edtTeplomerPopis, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(f.lvSeznamTeplomery->currentIndex().row(), rows - 1);
  EXPECT_EQ(f.lvSeznamTeplomery->selectionModel()->selectedRows().size(), 1);
  EXPECT_TRUE(f.edtTeplomerPopis->hasFocus());
  // The whole text is selected even when the row did not change, so what is typed next replaces
  // the description.
  EXPECT_EQ(f.edtTeplomerPopis->selectedText(), f.edtTeplomerPopis->text());
  // Without Ctrl nothing moves.
  QTest::keyClick(f.edtTeplomerPopis, Qt::Key_Up);
  // On the last row a plain Up has a row to move to, so an unchanged row shows that the key was
  // left to the edit.
  EXPECT_EQ(f.lvSeznamTeplomery->currentIndex().row(), rows - 1);
  f.hide();
}

TEST(IOSetupHeating, TheHeatingPageInCzechAt150PercentFont) {
  // The language and the font scale are created before the page and outlive it, because the form
  // takes both into account while it is built.
  auto lang = BuiltInLanguage(1029);
  TFontScale scale(150);
  THeatingPage page("iosetup_heating_picture", 3, lang.get());
  page.Focus(0);
  QApplication::processEvents();
  EXPECT_FALSE(SaveScreenshot(&page.Form, "iosetup_heating").empty());
  EXPECT_EQ(page.Form.btnAddOkruhVytapeni->text(), QString::fromUtf8("Přidat okruh vytápění/chlazení"));
  // At 150 % font the window must still be able to shrink to 1024 x 768, otherwise it would not
  // fit on a screen of that size.
  EXPECT_LE(page.Form.minimumSizeHint().width(), 1024);
  EXPECT_LE(page.Form.minimumSizeHint().height(), 768);
}
