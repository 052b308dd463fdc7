// The main window's "Save configuration to controller" against a slowed virtual controller: the
// popup's three texts in order while the window is disabled, RUN at the end, and a picture of the
// popup in Czech at 150 % font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QToolBar>

#include "FormScreenshot.h"
#include "OffLineConnect.h"
#include "TestEnvironment.h"
#include "app/Frm_main.h"
#include "tests/support/ScriptedQuestions.h"
#include "app/Frm_openproject.h"
#include "common/FileOperations.h"
#include "ui/plans/Frm_planssetup.h"
#include "common/Globals.h"
#include "deploy/DeployFiles.h"
#include "deploy/ProjectsFolder.h"
#include "deploy/SaveConfigToController.h"
#include "generator/image/ImageAcquisition.h"
#include "link/Plccommthread.h"
#include "model/Hardware.h"
#include "platform/QtMessagePump.h"
#include "tools/virtual-controller/VcFirmwareFiles.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"
#include "ui/common/Frm_info.h"

namespace {
// Calls the function for every event the application delivers while it lives.
class TEventWatch : public QObject {
 public:
  // Installed on the application object, the filter sees the events of every object in the GUI
  // thread before they are delivered, including those of a popup that does not exist yet.
  explicit TEventWatch(std::function<void(QObject*, QEvent*)> seen) : FSeen(std::move(seen)) {
    qApp->installEventFilter(this);
  }
  // Must go before the captured variables do: the function refers to locals of the test, and a
  // later event would reach them after their end.
  ~TEventWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    FSeen(watched, event);
    // False lets the event go on to its receiver; true would swallow it and freeze the windows
    // being watched.
    return false;
  }

 private:
  std::function<void(QObject*, QEvent*)> FSeen;
};

class SaveConfigCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    OpenGlobalIni();
    std::string error;
    ASSERT_TRUE(Server.Start(0, error)) << error;
    ASSERT_TRUE(WriteVcFirmwareFiles(GeneratorFirmwareDir(), '2', '5'));
  }
  void TearDown() override {
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    // GlobalIni is a global of the whole test program, so it is released here and not left to
    // later tests.
    GlobalIni.reset();
  }

  TVirtualController Controller;
  // Declared after Controller, which it refers to, and therefore destroyed before it.
  TVcUdpServer Server{Controller};
  TQtMessagePump Pump;
  TScriptedQuestions Questions;
  std::vector<std::string> Messages() const { return Questions.Texts(TScriptedQuestions::TKind::Tell); }
};
}  // namespace

TEST_F(SaveConfigCommand, ThePopupShowsTheStepsWhileTheWindowWaits) {
  // Set up before the window is built, so that its widgets and the popup take the larger font.
  TFontScale font(150);
  TfrmMain main({}, &Questions);
  Questions.PressAlways(mrYes);
  WorkOffLine(main);
  main.RunPicker = [](TfrmOpenProject&) { return mrAbort; };
  main.RunPlansSetupDialog = [](TfrmPlansSetup&) { return mrCancel; };
  Questions.Type("Hala sestavení");
  // The questions, picker and dialog answers have to be in place by now: showing the window and
  // processing its events is what opens the project, and a real dialog would wait for a user.
  main.show();
  QApplication::processEvents();
  ASSERT_TRUE(main.Ws.ProjectOpen());
  main.Ws.HardwareList.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0, 0));
  // The link is made by hand, without the connect dialog. The port must be set before Connect, and
  // the thread is started once Connect has succeeded.
  main.Ws.CommThread = std::make_unique<TPLCCommThread>(main.MainTarget(), &Pump);
  main.Ws.CommThread->UdpPort = Server.Port();
  main.Ws.CommThread->ConfigAccess = true;
  ASSERT_TRUE(main.Ws.CommThread->Connect("e", "127.0.0.1", 0));
  main.Ws.CommThread->Start();
  main.Ws.AccessLevel = alConfigurator;
  // Brings the commands in line with the level just set in the workspace; the save command has to
  // be enabled, as triggering a disabled action does nothing.
  main.ApplyAccessLevelToUi();
  QAction* command = main.Command("actSaveConfigToSYS");
  ASSERT_TRUE(command->isEnabled());

  // Slowed, so that the popup's texts can be watched between the link's waits.
  Controller.DelayReply(5);
  std::vector<std::string> texts;
  bool disabledMeanwhile = true;
  bool pictured = false;
  // Taking the picture sends events to the popup, which come back into this same function. The
  // flag makes those calls return at once instead of taking pictures without end.
  bool grabbing = false;
  // The run keeps the GUI thread; what the popup shows is seen in the events it gets.
  TEventWatch watch([&](QObject* receiver, QEvent*) {
    // The class check makes the cast below valid; a name alone could belong to some other object.
    if (grabbing || receiver->objectName() != "frmInfo" || !receiver->inherits("TfrmInfo")) return;
    auto* info = static_cast<QWidget*>(receiver);
    auto* label = info->findChild<QLabel*>("lInfo");
    // Events arrive while the popup is still being built or is already hidden, when its text says
    // nothing about the run.
    if (!label || !info->isVisible()) return;
    const std::string text = label->text().toStdString();
    // Many events carry the same text, so only a change is noted.
    if (texts.empty() || texts.back() != text) texts.push_back(text);
    // One event with the window or command enabled turns this false for good. It would stay true
    // if no popup appeared, which the checks on the texts and the picture rule out.
    disabledMeanwhile = disabledMeanwhile && !main.isEnabled() && !command->isEnabled();
    if (!pictured) {
      grabbing = true;
      pictured = !SaveScreenshot(info, "save_config_popup_cs_150").empty();
      grabbing = false;
    }
  });
  // Returns only when the whole run is over, so the delay can be lifted and the results checked
  // straight away.
  command->trigger();
  Controller.DelayReply(0);

  // The run ends with its result, also when all went well.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages().front().rfind("Konfigurace byla uložena do centrály.", 0), 0u) << Messages().front();
  const std::vector<std::string> steps = {"Probíhá konfigurace CU", "Vytváření webových stránek",
                                          "Ukládání projektu do centrály...."};
  // Other texts are left out and repeats joined: first step, other text, first step, second step
  // counts as first, second. A step that came back after a later one would still show up and fail.
  std::vector<std::string> seen;
  for (const std::string& t : texts)
    if (std::find(steps.begin(), steps.end(), t) != steps.end() && (seen.empty() || seen.back() != t)) seen.push_back(t);
  EXPECT_EQ(seen, steps);
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_TRUE(pictured);
  EXPECT_TRUE(main.isEnabled());
  EXPECT_TRUE(command->isEnabled());
  // The controller is halted before anything else is sent and set running as the last command, so
  // it is not left standing.
  EXPECT_EQ(Controller.CommandWords().front(), kHaltCommandWord);
  EXPECT_EQ(Controller.CommandWords().back(), kRunCommandWord);
  // The run must give the link back, or the thread would stay reserved for it.
  EXPECT_FALSE(main.Ws.CommThread->LinkHeld());
  main.actDisConnectExecute();
  main.close();
}
