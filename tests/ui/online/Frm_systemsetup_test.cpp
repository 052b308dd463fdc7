// The system setup dialog offscreen against the virtual controller: what its first notices show,
// the address checks, the requests its buttons queue, and pictures of its three faces.
#include <gtest/gtest.h>

#include <memory>

#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "common/Crypt_function.h"
#include "common/Globals.h"
#include "lang/Fce_language.h"
#include "link/Plccommthread.h"
#include "platform/IniFile.h"
#include "platform/QtMessagePump.h"
#include "platform/Tick.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "tools/virtual-controller/VcFirmwareFiles.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"
#include "ui/online/Frm_systemsetup.h"

namespace {

class SystemSetupForm : public ::testing::Test {
 protected:
  explicit SystemSetupForm(bool software = false) : Controller(std::string(), software) {}
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Server.Start(0, error)) << error;
    Thread = std::make_unique<TPLCCommThread>(&MainWnd, &Pump);
    Thread->UdpPort = Server.Port();
    Thread->ConfigAccess = true;
    ASSERT_TRUE(Thread->Connect("e", "127.0.0.1", 0));
    Thread->Start();
  }
  void TearDown() override {
    Form.reset();
    Thread.reset();
  }
  bool PumpUntil(const std::function<bool()>& done, uint32_t ms = 10000) {
    const uint32_t start = GetTickCount();
    while (!done()) {
      if (TicksSince(start, GetTickCount()) > ms) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      SleepMs(1);
    }
    return true;
  }
  void Open(TSystemSetupContext context, TLanguage* language = nullptr) {
    context.Thread = Thread.get();
    Form = std::make_unique<TfrmSystemSetup>(nullptr, language);
    Form->Setup(context);
    Form->show();
    ASSERT_TRUE(PumpUntil([&] { return Form->lblTime_NoLang->text() != "-"; }));
  }

  TVirtualController Controller;
  TVcUdpServer Server{Controller};
  TDirectMessageTarget MainWnd;
  TQtMessagePump Pump;
  std::unique_ptr<TPLCCommThread> Thread;
  std::unique_ptr<TfrmSystemSetup> Form;
};

class SoftwareControllerForm : public SystemSetupForm {
 protected:
  SoftwareControllerForm() : SystemSetupForm(true) {}
};

}  // namespace

TEST_F(SystemSetupForm, TheFirstNoticeShowsTheNetworkAndTheAddressEditsCheckTheirTexts) {
  const uint8_t clock[18] = {46, 44, 19, 1, 16, 5, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x39, 0x30};
  Controller.WithMemory([&](TVcMemory& m) { m.Write(vcAreaS, 6, clock, sizeof clock); });
  Open({});
  ASSERT_TRUE(PumpUntil([&] { return Form->lblTime_NoLang->text() == "19:44:46"; }));
  EXPECT_EQ(Form->lblDate_NoLang->text().toStdString(), "16.5.2011  Monday");
  EXPECT_EQ(Form->lblCommLAST_NoLang->text().toStdString(), "1234.5 ms");
  EXPECT_EQ(Form->edtIP->text().toStdString(), "192.168.001.010");
  EXPECT_EQ(Form->edtProxy->text().toStdString(), "192.168.001.001");
  EXPECT_TRUE(Form->pnlImage_NoLang->isVisible());
  EXPECT_TRUE(Form->btnSaveIPConfig->isEnabled());
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmSystemSetup_normal").empty());
  struct Case {
    const char* Text;
    bool AsAddress, AsMask;
  } cases[] = {{"0.1.2.3", false, true},  {"10.0.0.255", false, true}, {"10.0.0", false, false},
               {"1a.0.0.1", false, false}, {"192.168.001.010", true, true}, {"0.0.0.0", false, true}};
  for (const Case& c : cases) {
    Form->edtIP->setText(c.Text);
    Form->edtIPMask->setText(c.Text);
    Form->edtProxy->setText(c.Text);
    EXPECT_EQ(Form->AddressValid(Form->edtIP), c.AsAddress) << c.Text;
    EXPECT_EQ(Form->AddressValid(Form->edtIPMask), c.AsMask) << c.Text;
    EXPECT_EQ(Form->AddressValid(Form->edtProxy), c.AsMask) << c.Text;
    EXPECT_EQ(Form->edtIP->styleSheet().isEmpty(), c.AsAddress) << c.Text;
  }
  // refused texts queue nothing
  Form->btnSaveIPConfigClick();
  EXPECT_FALSE(Form->Session()->Pending(TSetupRequest::Network));
  // the hidden button reads the controller's texts again
  EXPECT_FALSE(Form->btnReadIPSetup_NoLang->isVisible());
  Form->btnReadIPSetup_NoLangClick();
  EXPECT_EQ(Form->edtIP->text().toStdString(), "192.168.001.010");
  EXPECT_EQ(Form->edtIPMask->text().toStdString(), "255.255.255.000");
}

TEST_F(SystemSetupForm, ADeclinedQuestionSendsNothing) {
  int asked = 0;
  TSystemSetupContext context;
  context.ConfirmRemote = [&](QWidget*) {
    ++asked;
    return false;
  };
  Open(context);
  Form->btnSaveIPConfigClick();
  Form->btnSaveNewVersionPRGClick();
  Form->btnSavePasswordClick();
  EXPECT_EQ(asked, 3);
  for (TSetupRequest r : {TSetupRequest::Network, TSetupRequest::Software, TSetupRequest::Password})
    EXPECT_FALSE(Form->Session()->Pending(r));
  EXPECT_TRUE(Form->btnSaveIPConfig->isEnabled());
}

TEST_F(SystemSetupForm, ANetworkChangeResetsAndEndsWithRetryAndTheNewAddressRemembered) {
  const std::string ini = MakeTestDir("global") + "/OXR.ini";
  GlobalIni = std::make_unique<TMemIniFile>(ini);
  Open({});
  Form->edtIP->setText("10.0.0.20");
  Form->edtIPMask->setText("255.0.0.0");
  Form->edtProxy->setText("0.0.0.0");
  Form->btnSaveIPConfigClick();
  EXPECT_FALSE(Form->btnSaveIPConfig->isEnabled());
  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->done(static_cast<int>(mrOk)); });
  ASSERT_TRUE(PumpUntil([&] { return !Form->isVisible(); }, 20000));
  EXPECT_EQ(Form->ModalResult(), mrRetry);
  EXPECT_EQ(GlobalIni->ReadString("connect", "IP", ""), "10.0.0.20");
  GlobalIni.reset();
}

TEST_F(SystemSetupForm, PasswordsGoIntoTheProjectAlsoWithoutAThread) {
  const std::string path = MakeTestDir("project") + "/p.ini";
  TMemIniFile project(path);
  project.WriteString("MainSetup", "admin", EncodeSecret("old", TScrambleKind::AdminPassword));
  TfrmSystemSetup f(nullptr);
  TSystemSetupContext context;
  context.Project = &project;
  f.Setup(context);
  EXPECT_EQ(f.edtPasswordAdmin->text().toStdString(), "old");
  f.edtPasswordAdmin->setText("abc");
  f.edtPasswordUser->setText("");
  f.btnSavePasswordClick();
  TMemIniFile reread(path);
  EXPECT_EQ(DecodeSecret(reread.ReadString("MainSetup", "admin", ""), TScrambleKind::AdminPassword), "abc");
  EXPECT_EQ(reread.ReadString("MainSetup", "user", "x"), "");
}

TEST_F(SystemSetupForm, TheExtendedListingInCzechAt150PercentFont) {
  setenv("OXR_COMMON_APPDATA", MakeTestDir("appdata").c_str(), 1);
  TLanguage lang("", "", false);
  lang.SetProgramFolder(MakeTestDir("program"));
  lang.SetLanguage(1029);
  TFontScale scale(150);
  TSystemSetupContext context;
  context.Extended = true;
  const uint8_t clock[7] = {46, 44, 19, 1, 16, 5, 11};
  Controller.WithMemory([&](TVcMemory& m) { m.Write(vcAreaS, 6, clock, sizeof clock); });
  Open(context, &lang);
  ASSERT_TRUE(PumpUntil([&] { return Form->Session()->ListingDone(); }));
  EXPECT_EQ(Form->lblDate_NoLang->text().toStdString(), "16.5.2011  pondělí");
  PumpUntil([] { return false; }, 200);
  EXPECT_FALSE(Form->pnlImage_NoLang->isVisible());
  EXPECT_TRUE(Form->mmoInfo->toPlainText().contains("PROG     : ORVAN_CPU_E2_0"));
  EXPECT_EQ(Form->windowTitle().toStdString(), "Informace a nastavení systému");
  EXPECT_EQ(Form->dtpDatum->displayFormat(), "d.M.yyyy");
  EXPECT_LE(Form->minimumSizeHint().width(), 1024);
  EXPECT_LE(Form->minimumSizeHint().height(), 768);
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmSystemSetup_extended_cs_150").empty());
}

TEST_F(SoftwareControllerForm, TheSoftwareControllerHidesTheClockAndNetworkControls) {
  Open({});
  EXPECT_FALSE(Form->edtIP->isVisible());
  EXPECT_FALSE(Form->btnSetDateTime->isVisible());
  EXPECT_FALSE(Form->dtpDatum->isVisible());
  EXPECT_TRUE(Form->btnSavePassword->isVisible());
  EXPECT_TRUE(Form->btnSaveNewVersionPRG->isVisible());
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmSystemSetup_software").empty());
}

TEST_F(SystemSetupForm, NewSoftwareOffersTheRebuildOnlyWhenItWentIn) {
  const std::string firmware = MakeTestDir("firmware");
  ASSERT_TRUE(WriteVcFirmwareFiles(firmware, '2', '5'));
  struct Case {
    std::string Dir;
    const char* Said;
    int Rebuilt;
  } cases[] = {{MakeTestDir("nofirmware"), "The new system software could not be written.", 0},
               {firmware, "Save finished. Save actual config to controler?", 1}};
  for (const Case& c : cases) {
    int rebuilt = 0;
    TSystemSetupContext context;
    context.FirmwareDir = c.Dir;
    context.Rebuild = [&](QWidget*) { ++rebuilt; };
    Open(context);
    std::string said;
    WhenModal([&](QWidget* w) {
      if (auto* label = w->findChild<QLabel*>(QStringLiteral("Message"))) said = label->text().toStdString();
      static_cast<QDialog*>(w)->done(static_cast<int>(c.Rebuilt ? mrYes : mrOk));
    });
    Form->btnSaveNewVersionPRGClick();
    EXPECT_FALSE(Form->btnSaveNewVersionPRG->isEnabled());
    ASSERT_TRUE(PumpUntil([&] { return !said.empty(); }, 30000)) << c.Dir;
    EXPECT_EQ(said, c.Said);
    EXPECT_EQ(rebuilt, c.Rebuilt);
    EXPECT_TRUE(Form->btnSaveNewVersionPRG->isEnabled());
    EXPECT_TRUE(Form->isEnabled());
    Form.reset();
  }
}

TEST_F(SystemSetupForm, PasswordsAskBeforeAHaltedControllerIsSwitchedToRun) {
  Controller.WithMemory([](TVcMemory& m) { m.Status = 0x0000; });
  Open({});
  ASSERT_TRUE(PumpUntil([&] { return Thread->CommState() == csHalt; }));
  bool asked = false;
  WhenModal([&](QWidget* w) {
    asked = true;
    static_cast<QDialog*>(w)->done(static_cast<int>(mrNo));
  });
  Form->btnSavePasswordClick();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(Form->Session()->Pending(TSetupRequest::Password));
  EXPECT_TRUE(Form->btnSavePassword->isEnabled());
}
