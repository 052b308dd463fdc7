/*
 * Runs a real main window against a virtual controller served over UDP in the same process, and
 * watches the windows that live with the connection. Each test connects, opens the monitor, log
 * viewer or IO editor, and then opens dialogs or disconnects around them. Modal dialogs block
 * their caller, so the checks made while one is open run from timers or hooks set up beforehand,
 * store what they see in flags, and are judged after the dialog has closed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/Frm_main.h"
#include "tests/support/ScriptedQuestions.h"
#include "tests/app/ConnectToController.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"
#include "ui/online/Frm_logview.h"
#include "ui/online/Frm_monitor.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/plans/Frm_planssetup.h"
#include "tests/ui/forms/Frm_TestModal.h"

namespace {

class MainMonitor : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // Port 0 lets the system pick a free port; Connect() reads the chosen one from the server, so
    // it can only be used after this start.
    ASSERT_TRUE(Server.Start(0, error)) << error;
    Questions.PressAlways(mrNo);
  }
  // Ends the connection while the server and the controller still exist.
  void TearDown() override { Main.actDisConnectExecute(); }

  void Connect() {
    Main.RunConnect = TConnectTo{Server.Port()};
    Main.actConnectExecute(true);
    ASSERT_NE(Main.Ws.CommThread, nullptr);
  }
  // Opens a modal dialog owned by the main window; `inside` runs while it is open.
  void WithDialog(const std::function<void()>& inside) {
    QDialog dialog(&Main);
    // The zero timer fires once exec() has started its event loop, so `inside` sees the dialog
    // open. Capturing by reference holds because exec() returns only after accept().
    QTimer::singleShot(0, &dialog, [&] {
      inside();
      dialog.accept();
    });
    dialog.exec();
  }

  // The order of these members matters: the server refers to the controller and the window gets
  // the address of Questions. Destruction runs backwards, so the window goes first and the
  // controller last.
  TVirtualController Controller{"", false};
  TVcUdpServer Server{Controller};
  TScriptedQuestions Questions;
  TfrmMain Main{{}, &Questions};
};

TEST_F(MainMonitor, OneMonitorOnTopAtTheWindowsRightEdgeThatClosesWithTheConnection) {
  EXPECT_FALSE(Main.Command("actShowMonitor")->isEnabled());
  Main.actShowMonitorExecute();  // off line: nothing to show
  EXPECT_EQ(Main.Monitor, nullptr);
  Connect();
  ASSERT_TRUE(Main.Command("actShowMonitor")->isEnabled());
  Main.Command("actShowMonitor")->trigger();
  ASSERT_NE(Main.Monitor, nullptr);
  // Kept to show that the same window comes back after close(), which hides the monitor without
  // destroying it. It must not be used after the disconnect, when Main.Monitor becomes null.
  TfrmMonitor* first = Main.Monitor.get();
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(first->frameGeometry().right(), Main.frameGeometry().right());
  EXPECT_NE(first->Subscription(), nullptr) << "it follows the thread's notices";
  first->close();
  Main.Command("actShowMonitor")->trigger();  // shown again, the same window
  EXPECT_EQ(Main.Monitor.get(), first);
  EXPECT_TRUE(first->isVisible());
  Main.actDisConnectExecute();
  EXPECT_EQ(Main.Monitor, nullptr);
  EXPECT_FALSE(Main.Command("actShowMonitor")->isEnabled());
}

TEST_F(MainMonitor, ADialogHidesTheMonitorUntilTheLastOneCloses) {
  Connect();
  Main.actShowMonitorExecute();
  ASSERT_NE(Main.Monitor, nullptr);
  // Samples are taken with one dialog open, with two, and with one again; the monitor may return
  // only when none is left.
  bool hiddenInOuter = false, hiddenInInner = false, hiddenAfterInner = false;
  WithDialog([&] {
    hiddenInOuter = !Main.Monitor->isVisible();
    WithDialog([&] { hiddenInInner = !Main.Monitor->isVisible(); });
    hiddenAfterInner = !Main.Monitor->isVisible();
  });
  EXPECT_TRUE(hiddenInOuter);
  EXPECT_TRUE(hiddenInInner);
  EXPECT_TRUE(hiddenAfterInner) << "the outer dialog is still open";
  EXPECT_TRUE(Main.Monitor->isVisible());
}

TEST_F(MainMonitor, AQuestionLeavesTheMonitorAndAClosedMonitorStaysClosed) {
  Connect();
  Main.actShowMonitorExecute();
  ASSERT_NE(Main.Monitor, nullptr);
  // A message box is a QDialog as well, yet it must not hide the monitor as other dialogs do.
  QMessageBox box(QMessageBox::Question, "OXR", "?", QMessageBox::Yes | QMessageBox::No, &Main);
  bool visibleDuringQuestion = false;
  QTimer::singleShot(0, &box, [&] {
    visibleDuringQuestion = Main.Monitor->isVisible();
    box.done(QMessageBox::No);
  });
  box.exec();
  EXPECT_TRUE(visibleDuringQuestion);
  Main.Monitor->close();
  // An empty dialog opens and closes; it may bring back only a monitor it has hidden itself, not
  // one that was already closed.
  WithDialog([] {});
  EXPECT_FALSE(Main.Monitor->isVisible());
  // The connection ends while a dialog is open: the monitor goes and nothing is shown after it.
  Main.actShowMonitorExecute();
  WithDialog([&] { Main.actDisConnectExecute(); });
  EXPECT_EQ(Main.Monitor, nullptr);
}

// Connected, the IO editor follows the thread's notices and may build; a connection that ends
// while it is open leaves it working off line, its notices gone.
TEST_F(MainMonitor, TheIOEditorGetsTheConnectionAndLetsItGoWhenItEnds) {
  Questions.Type("Connected IO");
  Main.RunPlansSetupDialog = [](TfrmPlansSetup&) { return mrCancel; };
  Main.actProjectNewExecute();
  ASSERT_TRUE(Main.Ws.ProjectOpen());
  Connect();
  Main.actLogViewExecute();
  ASSERT_NE(Main.LogView, nullptr);
  bool logHidden = false;
  bool subscribed = false, buildEnabled = false, releasedWhileOpen = false, buildDisabledAfter = false;
  // Set up before actIOSetupExecute(), which does not return until the editor closes. Other modal
  // widgets are passed over by the cast.
  WhenModal([&](QWidget* w) {
    auto* editor = qobject_cast<TfrmIOSetup*>(w);
    if (!editor) return;
    logHidden = !Main.LogView->isVisible();
    subscribed = editor->Subscription() != nullptr;
    buildEnabled = editor->btnGeneruj->isEnabled();
    // Disconnecting in the middle splits the samples: those above describe the connected editor,
    // those below the same editor off line.
    Main.actDisConnectExecute();
    releasedWhileOpen = editor->Subscription() == nullptr;
    buildDisabledAfter = !editor->btnGeneruj->isEnabled();
    editor->findChild<QPushButton*>("btnCancel_GlobalLang")->click();
  });
  Main.actIOSetupExecute();
  EXPECT_TRUE(logHidden) << "the editor hides the log viewer while it is open";
  EXPECT_TRUE(subscribed);
  EXPECT_TRUE(buildEnabled);
  EXPECT_TRUE(releasedWhileOpen);
  EXPECT_TRUE(buildDisabledAfter);
  // The viewer object is still there after the disconnect, only hidden, whereas the monitor is
  // destroyed.
  EXPECT_FALSE(Main.LogView->isVisible()) << "it closed with the connection and is not shown again";
}

}  // namespace
