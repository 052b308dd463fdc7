// The system setup dialog offscreen against the virtual controller: what its first notices show,
// the address checks, the requests its buttons queue, and pictures of its three faces.
#include <gtest/gtest.h>

#include <memory>

#include <QTest>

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
#include "ui/forms/Questions.h"
#include "ui/forms/WindowOpeners.h"
#include "ui/online/Frm_systemsetup.h"

namespace {

// Runs the dialog against a real communication thread and a virtual controller served over UDP on
// this computer. Each test gets a fresh set. The default argument lets the test framework
// construct the fixture without parameters, and a derived fixture passes true for the software
// controller.
class SystemSetupForm : public ::testing::Test {
 protected:
  explicit SystemSetupForm(bool software = false) : Controller(std::string(), software) {}
  // The server starts first because the thread needs its port; port 0 lets the system choose a
  // free one. Port and configuration access are set before Connect, and the thread starts last,
  // with the connection already made.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Server.Start(0, error)) << error;
    Thread = std::make_unique<TPLCCommThread>(&MainWnd, &Pump);
    Thread->UdpPort = Server.Port();
    Thread->ConfigAccess = true;
    ASSERT_TRUE(Thread->Connect("e", "127.0.0.1", 0));
    Thread->Start();
  }
  // The dialog holds a plain pointer to the thread, so it goes first. The thread follows while the
  // server and the controller it talks to still exist. Both resets are harmless when SetUp stopped
  // early.
  void TearDown() override {
    Form.reset();
    Thread.reset();
  }
  // Runs the event loop in short slices until the condition holds, or returns false after the
  // given time. The condition is tested before the first slice, so one that already holds returns
  // at once. Notices from the thread and modal boxes are handled inside processEvents, so the
  // condition is not looked at while a box is open.
  bool PumpUntil(const std::function<bool()>& done, uint32_t ms = 10000) {
    const uint32_t start = GetTickCount();
    while (!done()) {
      if (TicksSince(start, GetTickCount()) > ms) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      SleepMs(1);
    }
    return true;
  }
  // The dialog's own boxes are answered as shown, so the questions are the program's.
  TWindowContext Context(TPLCCommThread* thread, TLanguage* language = nullptr, TMemIniFile* project = nullptr) {
    // Each call replaces the Questions object, and the context carries a plain pointer to it. A
    // dialog from an earlier call must therefore not ask anything afterwards.
    Questions = std::make_unique<TQtQuestions>(language);
    TWindowContext c;
    c.Language = language;
    c.ProjectIni = project;
    c.CommThread = thread;
    c.AccessLevel = alAdmin;
    c.Openers = &Openers;
    c.Questions = Questions.get();
    return c;
  }
  // Returns once the time label has lost its initial "-", so the first notice from the controller
  // has been shown. A failed assertion leaves this helper alone, not the calling test.
  void Open(const TSystemSetupContext& context, TLanguage* language = nullptr) {
    Form = std::make_unique<TfrmSystemSetup>(nullptr, Context(Thread.get(), language));
    Form->Setup(context);
    Form->show();
    ASSERT_TRUE(PumpUntil([&] { return Form->lblTime_NoLang->text() != "-"; }));
  }

  // The controller is declared before the server, which keeps a reference to it, so it is built
  // first and destroyed last.
  TVirtualController Controller;
  TVcUdpServer Server{Controller};
  TDirectMessageTarget MainWnd;
  TQtMessagePump Pump;
  std::unique_ptr<TPLCCommThread> Thread;
  TWindowOpeners Openers;
  std::unique_ptr<TQtQuestions> Questions;
  std::unique_ptr<TfrmSystemSetup> Form;
};

// The text of a message or question box.
std::string BoxText(QWidget* w) {
  auto* label = w->findChild<QLabel*>(QStringLiteral("Message"));
  return label ? label->text().toStdString() : std::string();
}

// Answers the next modal box with the result, keeping its text in *said when given.
void AnswerNext(TModalResult result, std::string* said = nullptr) {
  WhenModal([=](QWidget* w) {
    if (said) *said = BoxText(w);
    static_cast<QDialog*>(w)->done(static_cast<int>(result));
  });
}

class SoftwareControllerForm : public SystemSetupForm {
 protected:
  SoftwareControllerForm() : SystemSetupForm(true) {}
};

}  // namespace

TEST_F(SystemSetupForm, TheFirstNoticeShowsTheNetworkAndTheAddressEditsCheckTheirTexts) {
  // The expected texts show the layout: 46, 44, 19 become 19:44:46, the 1 Monday, and 16, 5, 11
  // the date 16.5.2011. The last two bytes, low one first, give 0x3039 = 12345 tenths, shown as
  // 1234.5 ms.
  const uint8_t clock[18] = {46, 44, 19, 1, 16, 5, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x39, 0x30};
  Controller.WithMemory([&](TVcMemory& m) { m.Write(vcAreaS, 6, clock, sizeof clock); });
  Open({});
  // Open is satisfied by any time at all, so this waits for the one written above.
  ASSERT_TRUE(PumpUntil([&] { return Form->lblTime_NoLang->text() == "19:44:46"; }));
  EXPECT_EQ(Form->lblDate_NoLang->text().toStdString(), "16.5.2011  Monday");
  EXPECT_EQ(Form->lblCommLAST_NoLang->text().toStdString(), "1234.5 ms");
  EXPECT_EQ(Form->edtIP->text().toStdString(), "192.168.001.010");
  EXPECT_EQ(Form->edtProxy->text().toStdString(), "192.168.001.001");
  EXPECT_TRUE(Form->pnlImage_NoLang->isVisible());
  EXPECT_TRUE(Form->btnSaveIPConfig->isEnabled());
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmSystemSetup_normal").empty());
  // The address field is stricter than the other two: it refuses a first number of 0 and a last
  // number of 255, while the mask and the gateway accept them. Three numbers or a letter fail in
  // all fields. Since AddressValid takes each mask number by itself, a mask with gaps is caught
  // later, at the save.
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
    // The style sheet marks a refused text, so it has to be empty exactly when the address is
    // accepted.
    EXPECT_EQ(Form->edtIP->styleSheet().isEmpty(), c.AsAddress) << c.Text;
  }
  // refused texts queue nothing, and the message names the field
  std::string said;
  // The fields still hold the last case, all zeros, which is refused as an address and accepted in
  // the other two. The message must therefore name the IP address. Searching backwards from
  // position 0 tests how the message begins.
  WhenModal([&](QWidget* w) {
    if (auto* label = w->findChild<QLabel*>(QStringLiteral("Message"))) said = label->text().toStdString();
    static_cast<QDialog*>(w)->done(static_cast<int>(mrOk));
  });
  Form->btnSaveIPConfigClick();
  EXPECT_FALSE(Form->Session()->Pending(TSetupRequest::Network));
  EXPECT_EQ(said.rfind("IP address", 0), 0u) << said;
  // a mask of ones and zeros mixed is refused by name
  Form->edtIP->setText("10.0.0.20");
  // The other two fields are valid now, so the mask is the one reason left to refuse. Its third
  // byte has ones after a byte of zeros, which AddressValid alone lets through.
  Form->edtIPMask->setText("255.0.255.0");
  Form->edtProxy->setText("0.0.0.0");
  said.clear();
  WhenModal([&](QWidget* w) {
    if (auto* label = w->findChild<QLabel*>(QStringLiteral("Message"))) said = label->text().toStdString();
    static_cast<QDialog*>(w)->done(static_cast<int>(mrOk));
  });
  Form->btnSaveIPConfigClick();
  EXPECT_FALSE(Form->Session()->Pending(TSetupRequest::Network));
  EXPECT_EQ(said.rfind("Subnet mask", 0), 0u) << said;
  EXPECT_TRUE(Form->btnSaveIPConfig->isEnabled());
  // the hidden button reads the controller's texts again
  EXPECT_FALSE(Form->btnReadIPSetup_NoLang->isVisible());
  // The click overwrites the edited texts, so all three digits of each number are back as the
  // controller reports them.
  Form->btnReadIPSetup_NoLangClick();
  EXPECT_EQ(Form->edtIP->text().toStdString(), "192.168.001.010");
  EXPECT_EQ(Form->edtIPMask->text().toStdString(), "255.255.255.000");
}

TEST_F(SystemSetupForm, ADeclinedQuestionSendsNothing) {
  int asked = 0;
  // Refuses each request and counts it. No answer to a box is prepared in this test, so the
  // refusal has to come before the dialog's own question.
  Openers.ConfirmRemotePLC = [&](const std::string& address) {
    EXPECT_EQ(address, "") << "the connected controller";
    ++asked;
    return false;
  };
  Open({});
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
  // GlobalIni is shared by the whole program. It is set before the dialog opens and emptied at the
  // end, so other tests do not see this file.
  GlobalIni = std::make_unique<TMemIniFile>(ini);
  Open({});
  Form->edtIP->setText("10.0.0.20");
  Form->edtIPMask->setText("255.0.0.0");
  Form->edtProxy->setText("0.0.0.0");
  std::string asked;
  AnswerNext(mrYes, &asked);
  Form->btnSaveIPConfigClick();
  EXPECT_EQ(asked, "Write the new network settings into the controller? It restarts with them.");
  // The button stays disabled while the request is under way.
  EXPECT_FALSE(Form->btnSaveIPConfig->isEnabled());
  // The restart's message comes when the controller has taken the block, which on a loaded
  // machine is later than the usual two seconds of looking for a modal window.
  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->done(static_cast<int>(mrOk)); }, 2000);
  // The dialog closes by itself after the restart's message has been answered. The wait is
  // generous because the request passes through the thread and the controller first.
  ASSERT_TRUE(PumpUntil([&] { return !Form->isVisible(); }, 20000));
  EXPECT_EQ(Form->ModalResult(), mrRetry);
  EXPECT_EQ(GlobalIni->ReadString("connect", "IP", ""), "10.0.0.20");
  GlobalIni.reset();
}

TEST_F(SystemSetupForm, PasswordsGoIntoTheProjectAlsoWithoutAThread) {
  const std::string path = MakeTestDir("project") + "/p.ini";
  TMemIniFile project(path);
  project.WriteString("MainSetup", "admin", EncodeSecret("old", TScrambleKind::AdminPassword));
  // With no thread the dialog still loads and stores the project's entries, since they do not come
  // from the controller.
  TfrmSystemSetup f(nullptr, Context(nullptr, nullptr, &project));
  f.Setup({});
  EXPECT_EQ(f.edtPasswordAdmin->text().toStdString(), "old");
  f.edtPasswordAdmin->setText("abc");
  f.edtPasswordUser->setText("");
  f.btnSavePasswordClick();
  // A second object reads the file from disk, which proves that the change was written and not
  // just kept in memory.
  TMemIniFile reread(path);
  EXPECT_EQ(DecodeSecret(reread.ReadString("MainSetup", "admin", ""), TScrambleKind::AdminPassword), "abc");
  // The default "x" would come back if the entry were missing, so this tells a stored entry from
  // an absent one.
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
  // The time and date bytes are written before the dialog opens, so the listing and the labels
  // start from a known moment.
  const uint8_t clock[7] = {46, 44, 19, 1, 16, 5, 11};
  Controller.WithMemory([&](TVcMemory& m) { m.Write(vcAreaS, 6, clock, sizeof clock); });
  Open(context, &lang);
  ASSERT_TRUE(PumpUntil([&] { return Form->Session()->ListingDone(); }));
  EXPECT_EQ(Form->lblDate_NoLang->text().toStdString(), "16.5.2011  pondělí");
  // The condition never holds, so this is a plain wait of 200 ms with the event loop running. Its
  // false result is expected and ignored.
  PumpUntil([] { return false; }, 200);
  EXPECT_FALSE(Form->pnlImage_NoLang->isVisible());
  EXPECT_TRUE(Form->mmoInfo->toPlainText().contains("PROG     : ORVAN_CPU_E2_0"));
  EXPECT_EQ(Form->windowTitle().toStdString(), "Informace a nastavení systému");
  EXPECT_EQ(Form->dtpDatum->displayFormat(), "d.M.yyyy");
  // Even with the enlarged font, the dialog must be able to shrink to a screen of 1024 by 768.
  EXPECT_LE(Form->minimumSizeHint().width(), 1024);
  EXPECT_LE(Form->minimumSizeHint().height(), 768);
  EXPECT_FALSE(SaveScreenshot(Form.get(), "frmSystemSetup_extended_cs_150").empty());
}

// Clock and network controls disappear for this kind of controller, while storing passwords and
// writing system software remain on offer.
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
  // The first folder holds no firmware files, so the write fails, a plain message follows and no
  // rebuild runs. The second has them, so a question follows, and its Yes must call Rebuild once.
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
    // Answers the confirmation that appears within the click. The box with the result comes later
    // through the message pump, so its answer is prepared after the click and before the pumping.
    AnswerNext(mrYes);
    Form->btnSaveNewVersionPRGClick();
    WhenModal([&](QWidget* w) {
      said = BoxText(w);
      static_cast<QDialog*>(w)->done(static_cast<int>(c.Rebuilt ? mrYes : mrOk));
    });
    EXPECT_FALSE(Form->btnSaveNewVersionPRG->isEnabled());
    // The text is stored while the box is open, but PumpUntil sees it after processEvents has
    // returned. By then the dialog has acted on the answer, so the rebuild count can be checked at
    // once.
    ASSERT_TRUE(PumpUntil([&] { return !said.empty(); }, 30000)) << c.Dir;
    EXPECT_EQ(said, c.Said);
    EXPECT_EQ(rebuilt, c.Rebuilt);
    EXPECT_TRUE(Form->btnSaveNewVersionPRG->isEnabled());
    EXPECT_TRUE(Form->isEnabled());
    // The dialog goes before the next round, because Open replaces the Questions object it points
    // to.
    Form.reset();
  }
}

TEST_F(SystemSetupForm, PasswordsAskBeforeAHaltedControllerIsSwitchedToRun) {
  // A status of zero makes the thread report csHalt. The click waits for that state, otherwise the
  // dialog would have no reason to ask about switching to run.
  Controller.WithMemory([](TVcMemory& m) { m.Status = 0x0000; });
  Open({});
  ASSERT_TRUE(PumpUntil([&] { return Thread->CommState() == csHalt; }));
  bool asked = false;
  WhenModal([&](QWidget* w) {
    asked = true;
    static_cast<QDialog*>(w)->done(static_cast<int>(mrNo));
  });
  // The question is answered No within the click, so the request must not be queued and the button
  // must be usable again.
  Form->btnSavePasswordClick();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(Form->Session()->Pending(TSetupRequest::Password));
  EXPECT_TRUE(Form->btnSavePassword->isEnabled());
}

// The clock runs in the controller: the dialog shows its date, sets it and says how the set went.
TEST_F(SystemSetupForm, SettingTheClockIsShownAndSoIsAFailedSet) {
  Controller.WithMemory([](TVcMemory& m) { m.ClockRunning = true; });
  Open({});
  const QDate today = QDate::currentDate();
  const QString shownToday = QString("%1.%2.%3").arg(today.day()).arg(today.month()).arg(today.year());
  // The date may change at midnight between taking today's date and the controller's notice, so
  // tomorrow's is accepted as well. Day and month are written without leading zeros, as in the
  // label.
  ASSERT_TRUE(PumpUntil([&] {
    return Form->lblDate_NoLang->text().startsWith(shownToday) || Form->lblDate_NoLang->text().startsWith(
        QString("%1.%2.%3").arg(today.addDays(1).day()).arg(today.addDays(1).month()).arg(today.addDays(1).year()));
  })) << Form->lblDate_NoLang->text().toStdString();

  Form->dtpDatum->setDate(QDate(2030, 12, 24));
  Form->dtpTime->setTime(QTime(12, 0, 0));
  std::string said;
  AnswerNext(mrOk, &said);
  // A real click passes through the button, so it would do nothing if the button were disabled.
  // The result is reported later, which is why the test pumps until the box has spoken.
  QTest::mouseClick(Form->btnSetDateTime, Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return !said.empty(); }));
  EXPECT_EQ(said, "The controller's date and time were set.");
  EXPECT_TRUE(Form->btnSetDateTime->isEnabled());
  // The label follows with a later notice, not with the message. The clock keeps running
  // meanwhile, so the prefix "12:0" accepts any time before 12:10.
  ASSERT_TRUE(PumpUntil([&] { return Form->lblDate_NoLang->text().startsWith("24.12.2030"); }))
      << Form->lblDate_NoLang->text().toStdString();
  EXPECT_TRUE(Form->lblTime_NoLang->text().startsWith("12:0")) << Form->lblTime_NoLang->text().toStdString();

  // A controller that refuses the clock: the failure is said.
  Controller.SetHandler(8, [](TVcMemory&, const TVcRequest&) { return TVcReply::Refused(); });
  said.clear();
  AnswerNext(mrOk, &said);
  QTest::mouseClick(Form->btnSetDateTime, Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return !said.empty(); }));
  EXPECT_EQ(said, "The controller's date and time could not be set.");
  EXPECT_TRUE(Form->btnSetDateTime->isEnabled());
}

// On this computer's network the remote question asks nothing; the dialog still asks before each
// change of the controller, and No sends nothing.
TEST_F(SystemSetupForm, EveryControllerChangeIsAskedAlsoOnTheLocalNetwork) {
  Openers.ConfirmRemotePLC = [](const std::string&) { return true; };
  Open({});
  struct Case {
    // A pointer to the member lets one loop click each button and check it afterwards on the open
    // dialog.
    QPushButton* TfrmSystemSetup::*Button;
    TSetupRequest Request;
    const char* Question;
  } cases[] = {
      {&TfrmSystemSetup::btnSaveIPConfig, TSetupRequest::Network,
       "Write the new network settings into the controller? It restarts with them."},
      {&TfrmSystemSetup::btnSaveNewVersionPRG, TSetupRequest::Software, "Write the new system software into the controller?"},
      {&TfrmSystemSetup::btnSavePassword, TSetupRequest::Password, "Store the passwords in the controller?"},
  };
  for (const Case& c : cases) {
    std::string asked;
    AnswerNext(mrNo, &asked);
    // Nothing is pumped after the click, so the question must have been asked and answered within
    // it.
    QTest::mouseClick(Form.get()->*c.Button, Qt::LeftButton);
    EXPECT_EQ(asked, c.Question);
    EXPECT_FALSE(Form->Session()->Pending(c.Request)) << c.Question;
    EXPECT_TRUE((Form.get()->*c.Button)->isEnabled()) << c.Question;
  }
}
