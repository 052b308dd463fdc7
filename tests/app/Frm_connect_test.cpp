/*
 * Runs the connection dialog first on its own over in-memory settings, then inside the main window
 * against a controller simulated in the same process and reached over local UDP. The dialog tests
 * check which choices the settings or the registry propose and what closing writes back. The main
 * window tests set RunConnect to drive the dialog without a user, call actConnectExecute, and then
 * follow the communication thread held in Ws.CommThread through status texts, command states and
 * the log of scripted questions. The thread reports through the event queue, so a test that waits
 * for its state has to pump events.
 */
#include "app/Frm_connect.h"
#include "tests/app/ConnectDialogContext.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <stdexcept>

#include "BuiltInLanguage.h"
#include "FormScreenshot.h"
#include "app/CommThreads.h"
#include "app/RemoteController.h"
#include "link/ControllerMapAccess.h"
#include "link/IDInfo.h"
#include "ui/forms/WindowOpeners.h"
#include "app/Frm_main.h"
#include "tests/support/ScriptedQuestions.h"
#include "ui/online/Frm_logview.h"
#include "common/Globals.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/Tick.h"
#include "tests/app/ConnectToController.h"
#include "tests/app/OffLineConnect.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {

// A connection dialog on its own: its boxes are the program's, the remote question the test's.
TWindowOpeners ConnectOpeners;
// The questions object is static because the returned context goes on referring to it after this
// function returns. All dialogs made through this overload share it.
TWindowContext ConnectContext(TLanguage* language) {
  static TQtQuestions questions(nullptr);
  return ConnectContext(language, questions, ConnectOpeners);
}
// Builds the settings from text without a file. The dialog receives a pointer to the result, so
// each test keeps the ini in a local variable declared before the form.
TMemIniFile Settings(const std::string& text) {
  TMemIniFile ini;
  ini.SetText(text);
  return ini;
}
}  // namespace

// Two settings texts lead to opposite proposals: without LastConnection the dialog starts off line
// as administrator, and with LastConnection=1 and config=0 it starts on the CPU as user.
TEST(ConnectDialog, ProposesWhatTheSettingsSay) {
  TWorkspace ws;
  auto lang = BuiltInLanguage(1033);
  {
    TMemIniFile ini = Settings("[connect]\nVirtuPLC=1\n");
    TfrmConnect form(nullptr, ws, &ini, ConnectContext(lang.get()));
    form.show();
    EXPECT_TRUE(form.rbOffLine->isChecked()) << "no LastConnection: off line";
    EXPECT_TRUE(form.rbAdmin->isChecked());
    EXPECT_FALSE(form.grpConnect->isVisible());
    EXPECT_FALSE(form.grpConnectType->isVisible());
    EXPECT_TRUE(form.btnOffLine->isEnabled());
  }
  {
    // PORT is deliberately not a number and IP is missing. The dialog must still open with the
    // port field enabled by USEPORT=1 and with its default address in the address box.
    TMemIniFile ini = Settings("[connect]\nconfig=0\nUSEPORT=1\nPORT=abc\n[MainSetup]\nLastConnection=1\n");
    TfrmConnect form(nullptr, ws, &ini, ConnectContext(lang.get()));
    form.show();
    EXPECT_TRUE(form.rbConnectCPU->isChecked());
    EXPECT_TRUE(form.rbUser->isChecked());
    EXPECT_FALSE(form.btnOffLine->isEnabled()) << "off line is the administrator's";
    EXPECT_TRUE(form.grpConnect->isVisible());
    EXPECT_TRUE(form.edtPort->isEnabled());
    EXPECT_EQ(form.edtIPAdresa->currentText(), "192.168.33.100");
    // The user role is still chosen at this point, so checking the off-line button has to move the
    // role to administrator by itself.
    form.rbOffLine->setChecked(true);
    EXPECT_TRUE(form.rbAdmin->isChecked()) << "off line is always the administrator's";
  }
}

// Cancel gives up the connection but not the entries: address, history and role are written when
// the dialog closes, while LastConnection is left to a confirmed dialog.
TEST(ConnectDialog, ClosingStoresTheSettingsAlsoWhenCancelled) {
  TWorkspace ws;
  auto lang = BuiltInLanguage(1033);
  TMemIniFile ini = Settings("[connect]\nIP=10.1.1.1\n[IPHistory]\nIP0=10.1.1.1\n");
  TfrmConnect form(nullptr, ws, &ini, ConnectContext(lang.get()));
  // Queued before ShowModal, which blocks until the dialog closes. The zero timer fires inside the
  // modal loop, makes the edits and presses Cancel.
  QTimer::singleShot(0, &form, [&form] {
    form.edtIPAdresa->setEditText("10.2.2.2");
    form.rbKonfig->setChecked(true);
    form.btnCancel_GlobalLang->click();
  });
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(ini.ReadString("connect", "IP", ""), "10.2.2.2");
  // The history was seeded with another address under IP0. The typed address has to turn up under
  // IPA.
  EXPECT_EQ(ini.ReadString("IPHistory", "IPA", ""), "10.2.2.2");
  // The role is stored as a number: 1 for rbKonfig here, where 0 meant rbUser in the test above.
  // The default of -1 tells a missing key from either of them.
  EXPECT_EQ(ini.ReadInteger("connect", "config", -1), 1);
  EXPECT_FALSE(ini.ValueExists("MainSetup", "LastConnection")) << "only a confirmed dialog sets it";
}

// The registry names Czech (1029) while the running language is English (1033) and the ini has no
// lang key, so the preselected entry can only come from the registry.
TEST(ConnectDialog, TheRegistrysLanguageIsProposedWhenTheSettingsNameNone) {
  TRegistry registry;
  registry.WriteInteger("Software\\OXR", "lang", 1029);
  // The value has to be written out before the form is made, because the dialog does not get this
  // registry object and reads the stored one.
  ASSERT_TRUE(registry.UpdateFile());
  TWorkspace ws;
  auto lang = BuiltInLanguage(1033);
  // Both languages are listed so that 1029 has an entry in the combo box that can be selected.
  lang->AvailableLanguages = {{"English", 1033}, {"Czech", 1029}};
  TMemIniFile ini = Settings("[connect]\nIP=10.1.1.1\n");
  {
    TfrmConnect form(nullptr, ws, &ini, ConnectContext(lang.get()));
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.cbbLanguage->currentData().toInt(), 1029);
    form.close();
  }
  // The registry file outlives the test. Left in place, it would propose Czech to every later
  // dialog whose settings name no language.
  std::filesystem::remove(RegistryFileName());
  lang->SetLanguage(1033);
}

TEST(ConnectDialog, ScreenshotsInCzechAtOneAndAHalfTheFont) {
  TWorkspace ws;
  auto lang = BuiltInLanguage(1029);
  // Made before the form so that the dialog is laid out with the larger font, and kept in scope
  // until the screenshot is taken.
  TFontScale scale(150);
  TMemIniFile ini = Settings("[MainSetup]\nLastConnection=1\n");
  TfrmConnect form(nullptr, ws, &ini, ConnectContext(lang.get()));
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(form.rbConnectCPU->text(), QString::fromUtf8("Připojit k CPU"));
  EXPECT_LE(form.minimumSize().width(), 1024);
  EXPECT_LE(form.minimumSize().height(), 768);
  // A control narrower than its size hint would cut off its text. These three are checked with the
  // longer Czech texts at 150 percent.
  for (QWidget* w : {static_cast<QWidget*>(form.rbConnectSIM), static_cast<QWidget*>(form.btnPing),
                     static_cast<QWidget*>(form.chkSaveHeslo)})
    EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
  EXPECT_FALSE(SaveScreenshot(&form, "connect_cs_150").empty());
}

// Gives each test a simulated controller, its UDP server, scripted questions and a main window.
// The order of the members matters: Server refers to Controller and Main to Questions, and as
// destruction runs backwards, the window goes before the things it uses.
class ConnectMainWindow : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port, so parallel runs do not collide; the tests ask
  // Server.Port() for the number. Questions are answered No unless a test says otherwise.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Server.Start(0, error)) << error;
    Questions.PressAlways(mrNo);
  }
  // Ends a communication thread that a test left running while the server and the window still
  // exist. Without a thread the call does no harm, as the first test of this fixture checks.
  void TearDown() override { Main.actDisConnectExecute(); }

  TVirtualController Controller{"", false};
  TVcUdpServer Server{Controller};
  TScriptedQuestions Questions;
  TfrmMain Main{{}, &Questions};
  // What the main window and its connection dialog told and asked.
  std::vector<std::string> Messages() const {
    // Collects the texts of questions and of plain messages alike, so a size of 1 also shows that
    // nothing else was asked or told since the last clearing.
    std::vector<std::string> out;
    for (const auto& a : Questions.Asked) out.push_back(a.Text);
    return out;
  }
  void ClearMessages() { Questions.Asked.clear(); }
};

// Follows one connection from the menu command to the disconnect: the thread is held, the
// controller's state and clock reach the status bar, and the disconnect takes all of it back.
TEST_F(ConnectMainWindow, MenuConnectHoldsTheThreadAndDisconnectEndsIt) {
  const uint8_t clock[] = {5, 4, 3, 0, 9, 7, 24};  // seconds, minutes, hours, -, day, month, year
  // Placed in the controller's memory before connecting. The bytes 5, 4, 3 come out as 03:04:05,
  // and 9, 7, 24 as 9.7.2024, the year being counted from 2000.
  Controller.WithMemory([&](TVcMemory& m) { m.Write(2, 6, clock, sizeof clock); });
  Main.RunConnect = TConnectTo{Server.Port()};
  Main.actConnectExecute(true);
  ASSERT_NE(Main.Ws.CommThread, nullptr);
  EXPECT_EQ(Main.Ws.AccessLevel, alAdmin);
  EXPECT_EQ(Main.StatusPanels[3]->text(), " 127.0.0.1");
  for (const char* n : {"actDisConnect", "actConnect", "mniPLC_RUN_NoLang", "mniPLC_HALT_NoLang"})
    EXPECT_TRUE(Main.Command(n)->isEnabled()) << n;
  // The thread's news arrives only while events are processed, so the loop pumps them until both
  // state and date are shown. After 5 seconds it gives up and the expectations below fail instead
  // of the test hanging. The unsigned difference stays right when the tick count wraps: from
  // 0xFFFFFFF0 to 0x10 is 32 ms.
  const uint32_t start = GetTickCount();
  while ((Main.lblCommunation_NoLang->text() != " RUN " || Main.StatusPanels[1]->text().isEmpty()) &&
         GetTickCount() - start < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(Main.lblCommunation_NoLang->text(), " RUN ");
  EXPECT_EQ(Main.StatusPanels[0]->text(), "03:04:05");
  EXPECT_EQ(Main.StatusPanels[1]->text(), "9.7.2024");

  const uint32_t before = GetTickCount();
  Main.actDisConnectExecute();
  // The disconnect waits for the thread to end, and this bounds how long the window may stay
  // blocked by it.
  EXPECT_LT(GetTickCount() - before, 6000u);
  EXPECT_EQ(Main.Ws.CommThread, nullptr);
  EXPECT_EQ(Main.StatusPanels[3]->text(), " ");
  EXPECT_EQ(Main.lblCommunation_NoLang->text(), " NOComm ");
  EXPECT_FALSE(Main.Command("mniPLC_HALT_NoLang")->isEnabled());
  // The end notice of the thread ended here names no thread any more: it changes nothing.
  QApplication::processEvents();
  // A marker text: the second disconnect has to reset the panel although no thread is held any
  // more.
  Main.StatusPanels[3]->setText("kept");
  Main.actDisConnectExecute();  // also without a thread
  EXPECT_EQ(Main.StatusPanels[3]->text(), " ");
}

// A command reaches the controller only after Yes, and the user level finds both the run and the
// disconnect command disabled.
TEST_F(ConnectMainWindow, RunAndHaltNeedAConfirmationAndTheConfiguratorsLevel) {
  Main.RunConnect = TConnectTo{Server.Port()};
  Main.actConnectExecute(true);
  ASSERT_NE(Main.Ws.CommThread, nullptr);
  Questions.PressAlways(mrNo);
  Main.Command("mniPLC_HALT_NoLang")->trigger();
  EXPECT_EQ(Controller.CommandWords().size(), 0u) << "not agreed: nothing sent";
  // Nothing was cleared since the fixture was made, so this also shows that connecting itself
  // asked and told nothing.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("HALT"), std::string::npos);
  Questions.PressAlways(mrYes);
  Main.Command("mniPLC_HALT_NoLang")->trigger();
  ASSERT_FALSE(Controller.CommandWords().empty());
  // Only the last word is compared, so the check does not depend on how many words one command
  // takes.
  EXPECT_EQ(Controller.CommandWords().back(), 0x0041);

  Main.Ws.AccessLevel = alUser;
  // The level is a plain field. The commands follow it only when this call carries it over to
  // them.
  Main.ApplyAccessLevelToUi();
  EXPECT_FALSE(Main.Command("mniPLC_RUN_NoLang")->isEnabled());
  QAction* run = Main.Command("mniPLC_RUN_NoLang");
  EXPECT_TRUE(run->toolTip().startsWith(run->iconText() + " - ")) << "the reason";
  // A disabled command's hint is its text, " - " and a reason. The 3 is the length of that
  // separator, so being longer proves that the reason is not empty.
  EXPECT_GT(run->toolTip().size(), run->iconText().size() + 3);
  EXPECT_FALSE(Main.Command("actDisConnect")->isEnabled());
}

// First the text and colour of each state are checked directly, then the filter by thread: a
// notice counts only when it carries the identity of the thread the window holds.
TEST_F(ConnectMainWindow, TheIndicatorFollowsTheStateOfItsOwnThreadOnly) {
  // Soft adds an "s" to the text, as in RUN and RUNs, and leaves the colour alone. The cast value
  // 9 in the last row has to fall back to the text and colour of CommErr.
  const struct {
    TCommState State;
    bool Soft;
    const char* Text;
    const char* Colour;
  } cases[] = {{csNoComm, false, " NOComm ", "silver"}, {csCommErr, false, " CommErr ", "red"},
               {csHalt, false, " HALT ", "orange"},    {csRun, false, " RUN ", "lime"},
               {csRun, true, " RUNs ", "lime"},        {csErr, true, " ERRs ", "red"},
               {csTry, false, " TRY ", "#ffffe1"},     {static_cast<TCommState>(9), false, " CommErr ", "red"}};
  for (const auto& c : cases) {
    Main.ShowCommState(c.State, c.Soft);
    EXPECT_EQ(Main.lblCommunation_NoLang->text().toStdString(), c.Text);
    EXPECT_TRUE(Main.lblCommunation_NoLang->styleSheet().contains(c.Colour)) << c.Text;
  }
  // RUN is shown first so that the change to NOComm by the next notice can be seen.
  Main.ShowCommState(csRun, false);
  Main.WndProc({WM_COMM_STATE, 0, 0});
  EXPECT_EQ(Main.lblCommunation_NoLang->text(), " NOComm ") << "no thread held";
  Main.RunConnect = TConnectTo{Server.Port()};
  Main.actConnectExecute(true);
  ASSERT_NE(Main.Ws.CommThread, nullptr);
  // TRY serves as a marker here. Events are not pumped from here on, so queued news of the real
  // thread does not get in between.
  Main.ShowCommState(csTry, false);
  Main.WndProc({WM_COMM_STATE, 0x1234, 0});
  EXPECT_EQ(Main.lblCommunation_NoLang->text(), " TRY ") << "a foreign thread's notice changes nothing";
  // The end of a foreign thread must not release the held one, or the window would lose a running
  // connection.
  Main.OnThreadTerminate(0x1234);
  EXPECT_NE(Main.Ws.CommThread, nullptr);
  EXPECT_EQ(Main.lblCommunation_NoLang->text(), " TRY ");
}

// With the server stopped the connection cannot succeed. For a configurator this ends the program
// after one message; at the start, a cancelled dialog ends it as well.
TEST_F(ConnectMainWindow, AFailedConnectionEndsTheProgramForAConfiguratorAndCancelAtStartToo) {
  Server.Stop();
  TConnectTo to{Server.Port(), "rbKonfig"};
  Main.RunConnect = to;
  Main.PrepareConnect = [](TfrmConnect& form) {
    // The clock lives on the heap because the hooks run long after this callback has returned.
    // Both hooks share the one pointer.
    uint32_t* clock = new uint32_t(0);
    form.Hooks.Now = [clock] { return *clock; };
    // Each pump moves the dialog's time on by 50 ms, so a wait of one second passes in 20 pumps
    // without real waiting.
    form.Hooks.PumpOnce = [clock] {
      *clock += 50;
      QApplication::processEvents();
    };
    // The destroyed signal comes from the QObject destructor, after the form's own members are
    // gone, so no hook can use the clock once it is deleted.
    QObject::connect(&form, &QObject::destroyed, [clock] { delete clock; });
  };
  Main.actConnectExecute(true);
  EXPECT_TRUE(Main.ProgramEnded);
  ASSERT_EQ(Messages().size(), 1u);

  TScriptedQuestions quiet;
  TfrmMain first({}, &quiet);
  first.RunConnect = [](TfrmConnect& form) {
    QTimer::singleShot(0, &form, [&form] { form.btnCancel_GlobalLang->click(); });
    return form.ShowModal();
  };
  // The argument false is the call made at program start, where true is the menu command. That is
  // why a mere Cancel sets ProgramEnded here.
  first.actConnectExecute(false);
  EXPECT_TRUE(first.ProgramEnded);
}

// Only the first two fields count and blanks are ignored: 192 and 168 match whatever follows,
// while 192 and 169 do not. An empty address matches nothing here.
TEST(RemoteController, SameNetworkByTheFirstTwoFields) {
  EXPECT_TRUE(SameNetworkAddress("192.168.1.5", " 192 . 168.33.100"));
  EXPECT_FALSE(SameNetworkAddress("192.168.1.5", "192.169.1.5"));
  EXPECT_FALSE(SameNetworkAddress("10.0.0.1", "192.168.1.5"));
  EXPECT_FALSE(SameNetworkAddress("10.0.0.1", ""));
}

// The controller's entry holds exactly 20 characters of the identifier, so the trailing "9999}" of
// the project is not compared. A match yields no value, a mismatch yields the stored name.
TEST(RemoteController, AForeignProjectIsNamed) {
  TIDInfo entry;
  entry.SetProjectID("{ABCDEFGH-1234-5678-");
  entry.SetName("Vila Novak");
  EXPECT_FALSE(ForeignProjectName(entry, "{ABCDEFGH-1234-5678-9999}").has_value()) << "the first 20 characters";
  EXPECT_EQ(ForeignProjectName(entry, "{ZZZ}").value_or(""), "Vila Novak");
}

TEST_F(ConnectMainWindow, AForeignProjectWarnsOnceAndARemoteControllerIsAsked) {
  Main.RunConnect = TConnectTo{Server.Port()};
  Main.actConnectExecute(true);
  ASSERT_NE(Main.Ws.CommThread, nullptr);
  // The project exists only in memory, as an empty ini and an identifier, which is what the
  // identity check has to work with.
  Main.Ws.ProjectIni = std::make_unique<TMemIniFile>();
  Main.Ws.ProjectID = "{11111111-2222-3333-4444-555555555555}";
  TIDInfo entry;
  // The entry is read, changed and written back, so the fields not touched here keep the
  // controller's values.
  ASSERT_TRUE(GetTIDInfo(Main.Ws.CommThread.get(), &entry));
  entry.SetProjectID("{99999999-2222-3333-4444-555555555555}");
  entry.SetName("Jiny dum");
  ASSERT_TRUE(SetTIDInfo(Main.Ws.CommThread.get(), &entry));
  ClearMessages();
  // Called twice on purpose: the same foreign project may be reported only once.
  Main.CheckProjectIdentity();
  Main.CheckProjectIdentity();
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("'Jiny dum'"), std::string::npos) << Messages()[0];

  ClearMessages();
  EXPECT_TRUE(ConfirmRemotePLC("127.0.0.1")) << "this computer's own network: not asked";
  EXPECT_TRUE(Messages().empty());
  Questions.PressAlways(mrNo);
  // An address outside this computer's networks is asked about, and the answer becomes the result:
  // No gives false, Yes gives true.
  EXPECT_FALSE(ConfirmRemotePLC("203.0.113.7"));
  ASSERT_EQ(Messages().size(), 1u);
  Questions.PressAlways(mrYes);
  EXPECT_TRUE(ConfirmRemotePLC("203.0.113.7"));
  // The handmade project is removed before the tear-down disconnects and destroys the window.
  Main.Ws.ProjectIni.reset();
}

// The argument of actFindNewVersionExecute tells a check at start (false) from one the user asked
// for (true). A newer version is offered even at start, "nothing new" is told only on request, and
// a failed download stays silent.
TEST(VersionCommand, OffersANewerVersionAndSaysNoneOnlyWhenAsked) {
  TScriptedQuestions questions;
  questions.PressAlways(mrNo);
  TfrmMain main({}, &questions);
  WorkOffLine(main);
  // Both helpers filter the whole log on each call and the log is never cleared, so the counts
  // below add up over all the calls.
  const auto shown = [&] { return questions.Texts(TScriptedQuestions::TKind::Tell); };
  const auto asked = [&] { return questions.Texts(TScriptedQuestions::TKind::Ask); };
  // Makes a getter that ignores the address and returns a fixed answer. The captured body pointer
  // stays valid because the callers pass string literals.
  auto serve = [](const char* body, bool ok) {
    return [body, ok](const std::string&) {
      THttpsResult r;
      r.Ok = ok;
      r.Body = body;
      return r;
    };
  };
  main.ProgramVersion = "2.0.9.9";
  main.VersionGetter = serve("[OXR]\nver=2.1.0.0\n", true);
  main.actFindNewVersionExecute(false);
  ASSERT_EQ(asked().size(), 1u);
  EXPECT_NE(asked()[0].find("2.1.0.0"), std::string::npos) << asked()[0];
  EXPECT_NE(asked()[0].find("2.0.9.9"), std::string::npos) << asked()[0];
  main.VersionGetter = serve("[OXR]\nver=2.0.9.9\n", true);
  main.actFindNewVersionExecute(false);
  EXPECT_TRUE(shown().empty()) << "at start only the offer";
  main.actFindNewVersionExecute(true);
  EXPECT_EQ(shown().size(), 1u);
  main.VersionGetter = serve("", false);
  main.actFindNewVersionExecute(true);
  EXPECT_EQ(shown().size(), 1u) << "unreachable: nothing shown";
  // Still the single offer from the first call: neither the equal version nor the failed download
  // asked anything.
  EXPECT_EQ(asked().size(), 1u);
}

// The viewer uses the connection's thread, so it has to let go of it before the disconnect can end
// that thread. The command is available only while connected.
TEST_F(ConnectMainWindow, TheLogViewerStaysOneWindowAndLetsTheThreadGoAtDisconnect) {
  EXPECT_FALSE(Main.Command("actLogView")->isEnabled());  // off line
  Main.RunConnect = TConnectTo{Server.Port()};
  Main.actConnectExecute(true);
  ASSERT_NE(Main.Ws.CommThread, nullptr);
  EXPECT_TRUE(Main.Command("actLogView")->isEnabled());
  EXPECT_TRUE(Main.Command("actSystemSetup")->isEnabled());
  Main.Command("actLogView")->trigger();
  ASSERT_NE(Main.LogView, nullptr);
  // Kept to compare identities, and used again after the disconnect, which closes the viewer but
  // does not destroy it.
  TfrmLogView* first = Main.LogView.get();
  EXPECT_TRUE(first->isVisible());
  Main.Command("actLogView")->trigger();  // a second call sets the same window up again
  EXPECT_EQ(Main.LogView.get(), first);
  Main.actDisConnectExecute();
  EXPECT_EQ(Main.Ws.CommThread, nullptr);
  EXPECT_FALSE(first->isVisible());  // it closes with the connection
  EXPECT_FALSE(Main.Command("actLogView")->isEnabled());
  QApplication::processEvents();
}

// A failure inside the connect command reaches the user as a sentence of their language, without
// the program's own function names.
TEST_F(ConnectMainWindow, AFailedConnectSaysSoWithoutNamingTheCode) {
  // Throws in place of showing the dialog. The return type has to be written out, as a lambda
  // without a return statement would be deduced as void.
  Main.RunConnect = [](TfrmConnect&) -> TModalResult { throw std::runtime_error("no route to host"); };
  Main.actConnectExecute(true);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].find("::"), std::string::npos) << Messages()[0];
  EXPECT_EQ(Messages()[0].find("catch"), std::string::npos) << Messages()[0];
  // The reason carried by the exception must survive in the message; only the names from the code
  // are kept out of it.
  EXPECT_NE(Messages()[0].find("no route to host"), std::string::npos) << Messages()[0];
}
