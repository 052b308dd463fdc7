// The device manager's unit tools against the virtual controller's simulated bus: RF bonding with
// the adoption of what was found, and firmware loading into a unit.
#include <gtest/gtest.h>

#include <QTimer>

#include "BuiltInLanguage.h"
#include "ConnectedWindowFixture.h"
#include "FileTestUtil.h"
#include "FirmwareFiles.h"
#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "common/Globals.h"
#include "generator/image/ImageAcquisition.h"
#include "lang/Fce_language.h"
#include "model/HardwareFile.h"
#include "online/FirmwarePackage.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "tools/virtual-controller/VcBusUnits.h"
#include "tools/virtual-controller/VcFlashChannel.h"
#include "tools/virtual-controller/VcRfMaster.h"
#include "ui/common/Frm_info.h"
#include "ui/devices/Frm_bond.h"
#include "ui/devices/Frm_spravcezarizeni.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/WindowOpeners.h"

namespace {

// Acts on the next modal window that is not `current` (a nested dialog opens over its owner).
void WhenModalOver(QWidget* current, std::function<void(QWidget*)> action, int triesLeft = 1000) {
  // The poll lives on timers, so it goes on inside the nested loops of modal windows while the
  // code that started it is blocked. With the default 1000 tries at 10 ms it gives up after about
  // ten seconds without an error, and the action is then never run.
  QTimer::singleShot(10, [current, action, triesLeft] {
    QWidget* w = QApplication::activeModalWidget();
    if (w && w != current)
      action(w);
    else if (triesLeft > 0)
      WhenModalOver(current, action, triesLeft - 1);
  });
}

// Waits in small steps while busy() holds and handles events meanwhile, so timers and the window's
// own work go on. Running out of time is not reported here; the expectations after the call have
// to show it.
void PumpWhile(const std::function<bool()>& busy, uint32_t ms) {
  const uint32_t start = GetTickCount();
  while (busy() && TicksSince(start, GetTickCount()) < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    SleepMs(1);
  }
}

// A test first places simulated units on Bus and sets Switches, then calls Open. Form is declared
// after the language, ini, questions and openers it gets pointers to, so it would be destroyed
// before them even without TearDown.
class DeviceManagerTools : public ConnectedWindowTest {
 protected:
  TVcBusUnits Bus;
  // Declared before Questions, whose initializer takes this pointer.
  std::unique_ptr<TLanguage> Lang = BuiltInLanguage(1029);
  std::unique_ptr<TMemIniFile> Ini;
  // The window's boxes are answered as they are shown.
  TQtQuestions Questions{Lang.get()};
  TWindowOpeners Openers;
  TProgramSwitches Switches;
  std::unique_ptr<TfrmSpravceZarizeni> Form;
  // A member because the polling step hands itself to the next timer and so must outlast the
  // callback that created it.
  std::function<void()> Watch;
  // 0 until the slots found are listed, 1 once the single bonding was started.
  int Stage = 0;

  void SetUp() override {
    ConnectedWindowTest::SetUp();
    Bus.Install(Controller);
    Openers.ConfirmRemotePLC = [](const std::string&) { return true; };
  }
  // The window goes before the base fixture's teardown because it was given Thread as a raw
  // pointer. Form is still null if a test ended before Open built it.
  void TearDown() override {
    if (Form) Form->hide();
    Form.reset();
    ConnectedWindowTest::TearDown();
  }
  // Takes pairs of unit type and bus address, such as {3111, 0x10}. They are saved into the ini
  // first, because Setup reads the window's devices from that same ini.
  void Open(const std::string& name, const std::vector<std::pair<int, int>>& units) {
    Ini = std::make_unique<TMemIniFile>(MakeTestDir(name) + "/project.oxrm");
    TDeviceList list;
    list.Load(Ini.get(), nullptr);
    for (auto [type, address] : units) list.AddUnit(type, 0, 0, nullptr)->BusAddress = address;
    ASSERT_TRUE(list.Save(Ini.get(), {}));
    ConnectAndStart();
    TWindowContext context;
    context.Language = Lang.get();
    context.CommThread = Thread.get();
    context.AccessLevel = alAdmin;
    context.Openers = &Openers;
    context.Questions = &Questions;
    // Handed over here, so a test must set its switches before it calls Open.
    context.Switches = Switches;
    Form = std::make_unique<TfrmSpravceZarizeni>(nullptr, context);
    Form->Setup(Ini.get());
    Form->show();
  }
  int UnitsOnRfLine() {
    int n = 0;
    // The null check comes first since Modules can have empty places; each match adds 1.
    for (const auto& m : Form->Devices().Modules) n += m && m->Line == kRFLine && m->MasterIndex == 0;
    return n;
  }
};

TEST_F(DeviceManagerTools, BondingOnTheRfLineAddsWhatTheRfMasterFound) {
  Bus.Emplace<TVcRfMaster>(0, 4);
  // Slot 0 has type 3201 and slot 1 has type 0. Both appear as rows in the bond window, but only
  // the typed one becomes a device. The single bonding adds a third row, which makes the two units
  // expected below.
  Bus.With<TVcRfMaster>(0, 4, [](TVcRfMaster& m) {
    m.Slots[0] = {3201, 0x1A2B, "Chodba", 0, true};
    m.Slots[1] = {0, 0, "bez typu", 0, true};
  });
  Open("dm_bond", {});
  Form->tbcRWB_NoLangE2->setCurrentIndex(2);
  ASSERT_TRUE(Form->btnBond007->isVisible());
  ASSERT_TRUE(Form->btnBond007->isEnabled());
  // Stays false unless the watch gets through both stages, so a bonding that does not finish fails
  // the test.
  bool bonded = false;
  WhenModal([&](QWidget* halt) {
    Child<QPushButton>(halt, "Yes")->click();
    // The first box can still be the active modal window when this poll starts, so it is passed as
    // the one to skip. The pointer is only compared.
    WhenModalOver(halt, [&](QWidget* w) {
      auto* bond = qobject_cast<TfrmBond*>(w);
      ASSERT_NE(bond, nullptr);
      // Looked at from timers: this runs inside the window's own waits, which must go on.
      Watch = [&, bond] {
        // Waits for both slots and for the end of the first run before starting another.
        if (Stage == 0 && bond->Rows().size() == 2 && !bond->Running()) {
          Stage = 1;
          bond->btnBOND_Single->click();
        } else if (Stage == 1 && !bond->Running()) {
          // Two slots plus the newly bonded unit.
          bonded = bond->Rows().size() == 3;
          // Not back to RUN.
          WhenModalOver(bond, [](QWidget* run) { Child<QPushButton>(run, "No")->click(); });
          // The answer is armed first because a question opened by this click would block here.
          bond->btnOK_GlobalLang->click();
          // Leaves without a new timer, which ends the watch.
          return;
        }
        QTimer::singleShot(20, Watch);
      };
      Watch();
    });
  });
  // The whole exchange above runs inside this click, so its results can be checked right after it.
  Form->btnBond007->click();
  EXPECT_TRUE(bonded);
  EXPECT_EQ(UnitsOnRfLine(), 2) << "the typed rows; the slot without a type is left out";
  EXPECT_TRUE(Form->Changed());
  ASSERT_EQ(Form->Model()->RowCount(), 2);
  EXPECT_EQ(Form->Model()->CellText(0, 1).toStdString(), "1A2B");
  EXPECT_EQ(Form->Model()->CellText(1, 1).toStdString(), "4A01");
}

TEST_F(DeviceManagerTools, AUnitIsFlashedFromTheFirmwareFolder) {
  Switches.EnableFlashCU = true;
  const std::string image(40, '\x5A');
  // The file name comes from the unit type, so type 3111 here must match the unit on the bus and
  // in the project. The file has version 1.1 while the unit reports '1', '0', and the question is
  // expected to name the unit's version, "RWB-X v1.0".
  PutFile(JoinPath(GeneratorFirmwareDir(), UnitFirmwareFileName(3111)), KpxFile("RWB-X", "1.1", IntelHexOf(image)));
  Bus.Emplace<TVcFlashChannel>(0, 2);
  Bus.With<TVcFlashChannel>(0, 2, [](TVcFlashChannel& c) {
    c.Units[0x10] = {3111, "RWB-X", '1', '0'};
    c.Script.BusyPolls = 0;
  });
  Open("dm_flash", {{3111, 0x10}});
  Form->FocusRow(0);
  ASSERT_TRUE(Form->btnFlashFirmware->isEnabled());
  std::string question, report;
  WhenModal([&](QWidget* box) {
    if (auto* text = Child<QLabel>(box, "Message")) question = text->text().toStdString();
    Child<QPushButton>(box, "Yes")->click();
    // No window is skipped here, as the report comes up on its own after the flashing. 3000 tries
    // at 10 ms match the 30 seconds of PumpWhile below.
    WhenModalOver(nullptr, [&](QWidget* done) {
      if (auto* text = Child<QLabel>(done, "Message")) report = text->text().toStdString();
      Child<QPushButton>(done, "OK")->click();
    }, 3000);
  });
  Form->btnFlashFirmware->click();
  // The click returns while the flashing still runs, unlike the bonding, so the test has to pump
  // events itself.
  EXPECT_TRUE(Form->Flashing());
  EXPECT_FALSE(Form->btnFlashFirmware->isEnabled()) << "a second click cannot start another";
  // Waits for both the end of the flashing and the text of the report box, which need not come at
  // the same moment.
  PumpWhile([&] { return Form->Flashing() || report.empty(); }, 30000);
  EXPECT_NE(question.find("RWB-X v1.0"), std::string::npos) << question;
  EXPECT_EQ(report, "Nahrávání proběhlo úspěšně.");
  Bus.With<TVcFlashChannel>(0, 2, [&](TVcFlashChannel& c) {
    // Only the first 40 bytes are compared, the length of the image in the file.
    EXPECT_EQ(std::string(c.Units[0x10].Image.begin(), c.Units[0x10].Image.begin() + 40), image);
  });
}

TEST_F(DeviceManagerTools, AMissingFirmwareFileSendsNothing) {
  Switches.EnableFlashCU = true;
  Bus.Emplace<TVcFlashChannel>(0, 2);
  // No firmware file is written for type 3109, so the click must end in the message before a frame
  // reaches the channel.
  Open("dm_flash_missing", {{3109, 0x10}});
  Form->FocusRow(0);
  std::string report;
  WhenModal([&](QWidget* box) {
    if (auto* text = Child<QLabel>(box, "Message")) report = text->text().toStdString();
    Child<QPushButton>(box, "OK")->click();
  });
  Form->btnFlashFirmware->click();
  EXPECT_EQ(report, "Soubor s firmwarem nebyl nalezen.");
  EXPECT_FALSE(Form->Flashing());
  Bus.With<TVcFlashChannel>(0, 2, [](TVcFlashChannel& c) { EXPECT_EQ(c.Frames, 0); });
}

TEST(FlashPopup, ThePopupInCzechAtOneAndAHalfTheFont) {
  auto czech = BuiltInLanguage(1029);
  // Set before the form is built, and outlasts it, since locals are destroyed in reverse order.
  TFontScale scale(150);
  TfrmInfo info(czech.get());
  info.ShowText("textINFO_NowWriteFirmware");
  QApplication::processEvents();
  EXPECT_EQ(info.lInfo->text().toStdString(), "Nahrávám firmware...");
  EXPECT_FALSE(SaveScreenshot(&info, "frmInfoFirmware").empty());
  info.hide();
}

}  // namespace
