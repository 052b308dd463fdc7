// The IO editor's keypad page offscreen: names and flags, the write of the display texts against
// the virtual controller's bus master with its waits recorded, and a picture in Czech at 150 % font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "BuiltInLanguage.h"
#include "ConnectedWindowFixture.h"
#include "FormScreenshot.h"
#include "IOSetupContext.h"
#include "RecordingScheduler.h"
#include "TestEnvironment.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "tools/virtual-controller/VcBusMaster.h"
#include "tools/virtual-controller/VcBusUnits.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "ui/iosetup/Frm_iosetup.h"

namespace {
// A project with only the system module. Each test adds its own keypads, which therefore start at
// index 1 of Hardware.
struct TKeypadProject {
  std::string File;
  std::unique_ptr<TMemIniFile> Ini;
  THardwareList Hardware;

  explicit TKeypadProject(const std::string& dir) {
    File = MakeTestDir(dir) + "/project.oxr";
    EXPECT_TRUE(WriteFileAtomic(File, "[SETUP]\r\nNAME=x\r\n"));
    Ini = std::make_unique<TMemIniFile>(File);
    auto s = std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, kSystemModuleID);
    s->Caption = "System";
    Hardware.push_back(std::move(s));
  }
  // The module address is 0x100 plus the id, so keypad 3 is at 0x103 and keypad 4 at 0x104, where
  // the write test looks for the texts. The list owns the module through a pointer, so the
  // returned reference stays valid when more keypads are added.
  THardware_Module& AddKeypad(uint16_t id, const char* caption, uint8_t master = 1, uint8_t line = 1) {
    auto m = std::make_unique<THardware_Module>(3111, 0x100 + id, id);
    m->Caption = caption;
    m->MasterIndex = master;
    m->Line = line;
    m->HWData.Emplace<THWData_ZUM2>();
    Hardware.push_back(std::move(m));
    return *Hardware.back();
  }
};

// Needs a module made by AddKeypad, which puts the THWData_ZUM2 record in place. The pointer from
// As is not checked.
const THWData_ZUM2& Flags(const THardware_Module& m) { return *m.HWData.As<THWData_ZUM2>(); }

// What the editor told, with whether as an error, in order.
std::vector<std::pair<std::string, bool>> Told(const TScriptedQuestions& questions) {
  // Confirmations stand in the same list of questions and are left out here, so the size of the
  // result is the number of messages shown.
  std::vector<std::pair<std::string, bool>> told;
  for (const TScriptedQuestions::TAsked& a : questions.Asked)
    if (a.Kind == TScriptedQuestions::TKind::Tell) told.emplace_back(a.Text, a.Error);
  return told;
}
}  // namespace

TEST(IOSetupKeypad, FlagsGoToTheMarkedKeypadsAndTheNameToTheFocusedOne) {
  TKeypadProject p("iosetup_keypad_edit");
  THardware_Module& hall = p.AddKeypad(3, "Hall");
  THardware_Module& garage = p.AddKeypad(4, "Garage");
  THardware_Module& cellar = p.AddKeypad(5, "Cellar");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, nullptr));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  f.pgcMainSetup->setCurrentWidget(f.tsZum2);
  ASSERT_EQ(f.lvKEYList->topLevelItemCount(), 3);
  EXPECT_EQ(f.edtKeyName->text(), "Hall");
  // AddKeypad sets no flags, so the check boxes show what a fresh record holds.
  EXPECT_TRUE(f.chkKeyBeepOnKeyPress->isChecked());
  EXPECT_FALSE(f.chKeyUseAlarm->isChecked());
  EXPECT_FALSE(f.State.Modified);
  EXPECT_FALSE(f.btnKeyTextSave->isEnabled()) << "off line";

  // Row 0 selected, row 1 focused.
  QItemSelectionModel* sm = f.lvKEYList->selectionModel();
  // The first call focuses row 1 and selects it as well. The selection is then replaced by row 0
  // alone, and select() leaves the current row where it is, so the focused keypad is outside the
  // selection.
  f.lvKEYList->setCurrentItem(f.lvKEYList->topLevelItem(1));
  sm->setCurrentIndex(f.lvKEYList->model()->index(1, 0), QItemSelectionModel::NoUpdate);
  sm->select(f.lvKEYList->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(f.edtKeyName->text(), "Garage");
  f.chKeyUseAlarm->setChecked(true);
  EXPECT_TRUE(f.State.Modified);
  // Hall gets the flag because it is selected and Garage because it is focused. Cellar is neither
  // and must stay as it was.
  EXPECT_TRUE(Flags(hall).UseAlarm);
  EXPECT_TRUE(Flags(garage).UseAlarm);
  EXPECT_FALSE(Flags(cellar).UseAlarm);
  f.edtKeyName->setFocus();
  // With the whole name selected, the typed text replaces it instead of being added to it.
  f.edtKeyName->selectAll();
  QTest::keyClicks(f.edtKeyName, "Gate");
  EXPECT_EQ(garage.Caption, "Gate");
  EXPECT_EQ(hall.Caption, "Hall");
  EXPECT_EQ(f.lvKEYList->topLevelItem(1)->text(0), "Gate");

  // While the window is being filled no module record changes.
  f.State.Updating = true;
  // setChecked() emits its signals for changes made by the program too, so the handler does run
  // here. State.Updating is what must keep it from writing to the focused keypad.
  f.chkKeyAutoLogOut->setChecked(false);
  EXPECT_TRUE(Flags(garage).AutoLogOut);
  f.State.Updating = false;
  f.hide();
}

TEST(IOSetupKeypad, TheKeypadPageInCzechAt150PercentFont) {
  auto lang = BuiltInLanguage(1029);
  TFontScale scale(150);
  TKeypadProject p("iosetup_keypad_picture");
  p.AddKeypad(3, "Předsíň");
  p.AddKeypad(4, "Garáž");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, lang.get()));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, nullptr, alAdmin));
  f.show();
  // A fixed size of 1024 x 768 makes the width check below mean something: in a wider window the
  // long Czech texts would fit more easily.
  f.resize(1024, 768);
  f.pgcMainSetup->setCurrentWidget(f.tsZum2);
  QApplication::processEvents();
  EXPECT_FALSE(SaveScreenshot(&f, "iosetup_keypads").empty());
  EXPECT_EQ(f.btnKeyTextSave->text(), QString::fromUtf8("Aktualizovat texty v klávesnici"));
  // A widget narrower than its size hint would have its text cut off at this font.
  for (QWidget* w : std::initializer_list<QWidget*>{f.btnKeyTextSave, f.chkBeepOnLocking, f.chkBeepOnArrivalDelayTime})
    EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
  f.hide();
}

class IOSetupKeypadOnline : public ConnectedWindowTest {
 protected:
  void SetUp() override {
    // The base class is set up first. The bus units are installed before the connection is made,
    // so they are there from the controller's first exchange.
    ConnectedWindowTest::SetUp();
    Bus.Install(Controller);
    Bus.Emplace<TVcBusMaster>(3, 1);
    ConnectAndStart();
  }
  void TearDown() override {
    // The connection is taken down before the handler is removed. Bus belongs to this class and is
    // destroyed before the base class's members, so the controller must not keep a handler that
    // leads to it.
    ConnectedWindowTest::TearDown();
    Controller.SetBusUnitHandler({});
  }
  TVcBusUnits Bus;
};

TEST_F(IOSetupKeypadOnline, TheWriteRunsOnTheStepRunnerWithTheLevelAndAConfirmation) {
  auto lang = BuiltInLanguage(1033);
  TKeypadProject p("iosetup_keypad_write");
  p.AddKeypad(3, "Předsíň");
  // The second keypad is on another master and line. It must get no texts, since only the focused
  // first one is written.
  p.AddKeypad(4, "Garage", 2, 0);
  struct {
    TAccessLevel Level;
    bool Confirm;
    bool Sent;
  } cases[] = {{alUser, true, false}, {alAdmin, false, false}, {alConfigurator, true, true}};
  for (const auto& c : cases) {
    TScriptedQuestions questions;
    TfrmIOSetup f(nullptr, EditorContext(questions, lang.get()));
    auto scheduler = std::make_unique<TRecordingScheduler>();
    // The form takes over the scheduler, so the plain pointer is kept to run the waits and is
    // valid only as long as the form lives.
    TRecordingScheduler* waits = scheduler.get();
    f.SetKeypadScheduler(std::move(scheduler));
    // No answer is prepared at the user level, because no question may come there.
    if (c.Level != alUser) (c.Confirm ? questions.Yes() : questions.No());
    auto asked = [&] { return questions.Texts(TScriptedQuestions::TKind::Confirm).size(); };
    auto results = [&] { return Told(questions); };
    f.Setup(SetupContext(p.Ini.get(), &p.Hardware, Thread.get(), c.Level));
    f.show();
    f.pgcMainSetup->setCurrentWidget(f.tsZum2);
    EXPECT_EQ(f.btnKeyTextSave->isEnabled(), c.Level != alUser);
    // The tool tip is there exactly when the button is disabled, to say why.
    EXPECT_EQ(f.btnKeyTextSave->toolTip().isEmpty(), c.Level != alUser);
    // The handler is called directly. click() does nothing on a disabled button, so only this way
    // is the handler's own check of the access level tested.
    f.btnKeyTextSaveClick();
    EXPECT_EQ(asked(), c.Level == alUser ? 0u : 1u);
    if (c.Level != alUser) {
      EXPECT_NE(questions.Asked.at(0).Text.find("Předsíň"), std::string::npos);
    }
    EXPECT_EQ(f.KeypadWriteRunning(), c.Sent);
    if (c.Sent) {
      // The page is locked and an information window is present while the write runs, and both end
      // with it.
      EXPECT_FALSE(f.tsZum2->isEnabled());
      ASSERT_NE(f.KeypadInfo(), nullptr);
      f.btnKeyTextSaveClick();  // a second click while the first runs
      EXPECT_EQ(asked(), 1u);
      // Runs the recorded waits one after another, so the whole write finishes here without real
      // time passing.
      waits->RunAll();
      EXPECT_FALSE(f.KeypadWriteRunning());
      EXPECT_TRUE(f.tsZum2->isEnabled());
      EXPECT_EQ(f.KeypadInfo(), nullptr);
      ASSERT_EQ(results().size(), 1u);
      EXPECT_EQ(results()[0].first, "Writing firmware finished succesfully.");
      EXPECT_FALSE(results()[0].second);
      // Only the focused keypad, at its own bus address.
      Bus.With<TVcBusMaster>(3, 1, [](TVcBusMaster& m) {
        EXPECT_EQ(m.WrittenOffsets().size(), 44u);
        auto image = m.Image(0x103, 5);
        // The display text is stored without diacritics: the seven letters of "Předsíň" become the
        // seven bytes "Predsin".
        EXPECT_EQ(std::string(image.begin(), image.begin() + 7), "Predsin");
        EXPECT_EQ(m.Image(0x104, 5)[0], 0xFF);
      });
    } else {
      // Neither the missing access right nor the answer No leads to a message.
      EXPECT_TRUE(results().empty());
    }
    f.hide();
  }
}

// With the program's questions the editor asks in its own dialog, writes after Yes and tells how
// it ended in its own message.
TEST_F(IOSetupKeypadOnline, WithoutAGivenQuestionTheEditorAsksAndTellsItself) {
  auto lang = BuiltInLanguage(1033);
  TKeypadProject p("iosetup_keypad_own_question");
  p.AddKeypad(3, "Hall");
  // These questions open real dialogs, so the test has to answer them through WhenModal and not
  // with prepared answers.
  TQtQuestions questions(lang.get());
  TfrmIOSetup f(nullptr, EditorContext(questions, lang.get()));
  auto scheduler = std::make_unique<TRecordingScheduler>();
  TRecordingScheduler* waits = scheduler.get();
  f.SetKeypadScheduler(std::move(scheduler));
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, Thread.get(), alConfigurator));
  f.show();
  f.pgcMainSetup->setCurrentWidget(f.tsZum2);
  bool asked = false;
  // Set up before the click because the question is modal and must be answered while the click is
  // still being handled.
  WhenModal([&asked](QWidget* question) {
    asked = question->inherits("TfrmMessageDialog");
    Child<QPushButton>(question, "Yes")->click();
  });
  f.btnKeyTextSave->click();
  EXPECT_TRUE(asked);
  ASSERT_TRUE(f.KeypadWriteRunning());
  std::string told;
  // The result message opens inside RunAll(), so its answer has to be ready first. If the label is
  // not found, told stays empty and the comparison below fails.
  WhenModal([&told](QWidget* box) {
    if (auto* text = Child<QLabel>(box, "Message")) told = text->text().toStdString();
    Child<QPushButton>(box, "OK")->click();
  });
  waits->RunAll();
  EXPECT_EQ(told, "Writing firmware finished succesfully.");
  f.hide();
}

TEST_F(IOSetupKeypadOnline, AnUnreadableKeypadFileFailsBeforeTheControllerIsTouched) {
  auto lang = BuiltInLanguage(1033);
  // The folder must exist before the file can be written. The file carries the name of the
  // language in use but has no section, so it is there and can't be used.
  ASSERT_TRUE(ForceDirectories(lang->ProgramFolder() + "/lang"));
  ASSERT_TRUE(WriteFileAtomic(lang->ProgramFolder() + "/lang/1033_ENU.keyb_lng", "no section here\n"));
  TKeypadProject p("iosetup_keypad_badfile");
  p.AddKeypad(3, "Hall");
  TScriptedQuestions questions;
  TfrmIOSetup f(nullptr, EditorContext(questions, lang.get()));
  f.SetKeypadScheduler(std::make_unique<TRecordingScheduler>());
  // With the Yes given, the failure can only come from the file and not from a refused question.
  questions.Yes();
  f.Setup(SetupContext(p.Ini.get(), &p.Hardware, Thread.get(), alAdmin));
  // Counted after Setup, so only commands caused by the click could change the number.
  const std::size_t commandsBefore = Controller.CommandWords().size();
  f.btnKeyTextSaveClick();
  EXPECT_FALSE(f.KeypadWriteRunning());
  const auto results = Told(questions);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, "Writing firmware failed.");
  EXPECT_TRUE(results[0].second);
  EXPECT_EQ(Controller.CommandWords().size(), commandsBefore) << "no HALT";
  // The bus master has heard nothing either, so the failure came before any traffic to the
  // keypads.
  Bus.With<TVcBusMaster>(3, 1, [](TVcBusMaster& m) { EXPECT_TRUE(m.Heard().empty()); });
}
