// A controller that misbehaves while the connection dialog connects, and one that stops while the
// main window is connected: the virtual controller's faults on loopback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "BuiltInLanguage.h"
#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "app/Frm_connect.h"
#include "tests/app/ConnectDialogContext.h"
#include "ui/forms/WindowOpeners.h"
#include "app/Frm_main.h"
#include "tests/support/ScriptedQuestions.h"
#include "platform/ByteOrder.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/Tick.h"
#include "tests/app/ConnectToController.h"
#include "tools/virtual-controller/VcMemory.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {

// A connection dialog on its own: its messages and remote question are the test's.
TWindowOpeners ConnectOpeners;
// Lends every dialog in these tests the one shared set of openers, so a test passes only its
// language and its questions.
TWindowContext ConnectContext(TLanguage* language, TQuestions& questions) {
  return ConnectContext(language, questions, ConnectOpeners);
}
// An absolute read (service 2) that starts inside [from, from + size).
std::function<bool(const TVcRequest&)> ReadsAt(uint32_t from, uint32_t size) {
  // Only the start address decides: a longer read that begins before the range and runs into it
  // does not match. The request's data is five bytes, the address in the last four, high byte
  // first.
  return [from, size](const TVcRequest& r) {
    if (r.Service != 2 || r.Data.size() != 5) return false;
    const uint32_t at = BigDWord(&r.Data[1]);
    return at >= from && at < from + size;
  };
}
}  // namespace

// Each case breaks one step of the connect and leaves the rest of the controller answering, so the
// dialog has to give up by itself. All cases expect the same end: one message, no thread, and the
// address and port stored all the same.
TEST(ConnectFaults, AFaultedConnectShowsWhyKeepsNoThreadAndStoresTheSettings) {
  const struct {
    const char* Name;
    TVcFault Fault;
    // Picks the requests the fault may touch. The last case gives a range of size 1, so it matches
    // only a read that starts exactly at the program record.
    std::function<bool(const TVcRequest&)> Fits;
  } cases[] = {
      {"identification dropped", TVcFault::DropReply, [](const TVcRequest& r) { return r.Service == 1; }},
      {"identification entry corrupted", TVcFault::CorruptCheck,
       ReadsAt(vc::TableArea + vc::TableEntryOffset(0), 2u + vc::TableEntrySizes[0])},
      {"program record cut short", TVcFault::ShortAnswer, ReadsAt(vc::ProgramArea + vc::ProgramInfoOffset, 1)},
  };
  auto lang = BuiltInLanguage(1033);
  for (const auto& c : cases) {
    TVirtualController controller{"", false};
    TVcUdpServer server{controller};
    std::string error;
    // Port 0 lets the system choose a free one; server.Port() tells which, and the dialog and the
    // stored settings are checked against it.
    ASSERT_TRUE(server.Start(0, error)) << error;
    controller.FaultsOnlyFor(c.Fits);
    // The large count keeps the fault in force through all the repeats of a request, so that a
    // retry cannot rescue the connect.
    controller.InjectFault(c.Fault, 1000000);

    const std::string iniFile = MakeTestDir("faults") + "/OXR.ini";
    TMemIniFile ini(iniFile);
    TWorkspace ws;
    TDirectMessageTarget mainWnd;
    TScriptedQuestions questions;
    TfrmConnect form(nullptr, ws, &ini, ConnectContext(lang.get(), questions));
    const auto shown = [&] { return questions.Texts(TScriptedQuestions::TKind::Tell); };
    form.Hooks.MainWnd = &mainWnd;
    // The waits count 50 ms a turn of the loop, so that the 15 s bound passes quickly.
    uint32_t clock = 1000;
    // At 50 ms a turn the 15 s bound is reached after 300 turns. The one millisecond of real sleep
    // in each turn lets the communication thread and the server work in between.
    form.Hooks.Now = [&clock] { return clock; };
    form.Hooks.PumpOnce = [&clock] {
      clock += 50;
      QApplication::processEvents(QEventLoop::AllEvents, 1);
      SleepMs(1);
    };
    TConnectTo to{server.Port()};
    // The dialog closes with mrOk although nothing is connected, so a caller has to look at
    // CommThread to know.
    EXPECT_EQ(to(form), mrOk) << c.Name;
    EXPECT_EQ(ws.CommThread, nullptr) << c.Name;
    ASSERT_EQ(shown().size(), 1u) << c.Name;
    // Compares the beginning only, as the text may go on with the cause.
    EXPECT_EQ(shown()[0].rfind(lang->GetGlobalText("textMSG_ConnectError", ""), 0), 0u) << shown()[0];
    EXPECT_TRUE(FileExists(iniFile)) << c.Name;
    // A second ini object reads the file again, so the values come from the disk and not from the
    // dialog's memory.
    TMemIniFile stored(iniFile);
    EXPECT_EQ(stored.ReadString("connect", "IP", ""), "127.0.0.1") << c.Name;
    EXPECT_EQ(stored.ReadInteger("connect", "PORT", 0), server.Port()) << c.Name;
    // ws is declared before mainWnd and so outlives it; the dropped threads are freed here, while
    // their message target still exists.
    ws.DroppedThreads.clear();
  }
}

TEST(ConnectFaults, AControllerThatStopsShowsCommErrKeepsTheValuesAndDisconnectsInTime) {
  TVirtualController controller{"", false};
  TVcUdpServer server{controller};
  std::string error;
  ASSERT_TRUE(server.Start(0, error)) << error;
  // Seconds, minutes and hours come first, the day, month and two-digit year last: 5, 4, 3 shows
  // as 03:04:05, and 9, 7, 24 as 9.7.2024.
  const uint8_t clock[] = {5, 4, 3, 0, 9, 7, 24};
  controller.WithMemory([&](TVcMemory& m) { m.Write(2, 6, clock, sizeof clock); });
  TScriptedQuestions questions;
  TfrmMain main({}, &questions);
  // Stands in for the modal dialog, which would otherwise wait for a user.
  main.RunConnect = TConnectTo{server.Port()};
  main.actConnectExecute(true);
  ASSERT_NE(main.Ws.CommThread, nullptr);
  // Runs the event loop in real time until the label has the text or the time is up, and returns
  // whether it came. The unsigned difference of ticks stays right when the counter wraps.
  auto waitFor = [&](const char* text, uint32_t ms) {
    const uint32_t start = GetTickCount();
    while (main.lblCommunation_NoLang->text() != text && GetTickCount() - start < ms)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    return main.lblCommunation_NoLang->text() == text;
  };
  ASSERT_TRUE(waitFor(" RUN ", 5000));
  const uint32_t start = GetTickCount();
  while (main.StatusPanels[0]->text() != "03:04:05" && GetTickCount() - start < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_EQ(main.StatusPanels[1]->text(), "9.7.2024");

  // UDP has no connection to close, so the thread learns of the stop only from answers that fail
  // to come; hence the longer wait.
  server.Stop();
  ASSERT_TRUE(waitFor(" CommErr ", 20000));
  EXPECT_TRUE(main.lblCommunation_NoLang->styleSheet().contains("red"));
  EXPECT_EQ(main.StatusPanels[0]->text(), "03:04:05") << "the last values stay";
  EXPECT_EQ(main.StatusPanels[1]->text(), "9.7.2024");
  EXPECT_NE(main.Ws.CommThread, nullptr) << "the thread keeps trying";

  // Disconnecting has to wait for a thread that may be in the middle of an unanswered request; the
  // bound keeps that wait from blocking the window for long.
  const uint32_t before = GetTickCount();
  main.actDisConnectExecute();
  EXPECT_LT(GetTickCount() - before, 6000u);
  EXPECT_EQ(main.Ws.CommThread, nullptr);
  EXPECT_EQ(main.lblCommunation_NoLang->text(), " NOComm ");
}
