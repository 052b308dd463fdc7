/*
 * Runs the connect sequence against a virtual controller on loopback and checks what it leaves
 * behind. A test builds a choice, as the dialog would, and passes it to RunConnectSequence with
 * the workspace and the fixture's hooks; the result tells the outcome and the message, while the
 * workspace holds the thread or nothing. The hooks replace the clock and the turn of the event
 * loop, so long waits pass quickly and can be measured to a few milliseconds. The controller and
 * its server keep their state between the runs of one test, so digests and faults set for one case
 * have to be undone before the next.
 */
#include "app/ConnectSequence.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>

#include "app/CommThreads.h"
#include "common/Crypt_function.h"
#include "link/ControllerMapAccess.h"
#include "link/IDInfo.h"
#include "link/OrvanMap.h"
#include "platform/Messages.h"
#include "platform/QtMessagePump.h"
#include "platform/Tick.h"
#include "tools/virtual-controller/VcDefaultState.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {
// A controller that asks for passwords (--hardware), a clock that moves 5 ms a turn of the loop.
class ConnectSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Server.Start(0, error)) << error;
    Hooks.MainWnd = &MainWnd;
    Hooks.Pump = &Pump;
    Hooks.Now = [this] { return Clock; };
    // One turn moves the clock by 5 ms but sleeps for only about 1 ms, so 15 s of waiting take
    // 3000 turns. The real sleep is needed: the communication thread and the server run in real
    // time and would otherwise get no chance to answer.
    Hooks.PumpOnce = [this] {
      Clock += 5;
      QApplication::processEvents(QEventLoop::AllEvents, 1);
      SleepMs(1);
    };
    // Notes the sequence's own time when the progress display goes on or off. HiddenAt serves as
    // the end of the wait in the time-out test.
    Hooks.Progress = [this](bool show) {
      (show ? ShownAt : HiddenAt) = Clock;
      Shown = show;
    };
    MainWnd.SetHandler([this](const TMessage& m) {
      // A state message with WParam 0 is counted as the notice that no thread is left, which the
      // tests expect once for a failed connect.
      if (m.Msg == WM_COMM_STATE && m.WParam == 0) ++NoThreadNotices;
      return intptr_t(0);
    });
  }
  // Frees the held thread and the dropped ones while the server, the pump and the message target
  // they use still exist.
  void TearDown() override {
    Ws.CommThread.reset();
    Ws.DroppedThreads.clear();
  }

  // The choice for the fixture's own controller. The port goes in as text, the way a dialog's
  // field holds it, and is read from the server, which must have been started.
  TConnectChoice Controller(TAccessLevel level, std::string password = "") {
    TConnectChoice c;
    c.Type = TConnectionType::Controller;
    c.Level = level;
    c.Address = "127.0.0.1";
    c.UsePort = true;
    c.PortText = std::to_string(Server.Port());
    c.Password = std::move(password);
    return c;
  }
  // Sets all three digests through a connection with the password they hold now.
  void SetDigests(const std::array<uint8_t, 20>& digest, const std::string& password = "") {
    TConnectResult r = RunConnectSequence(Ws, true, Controller(alAdmin, Current), Hooks);
    Current = password;
    ASSERT_EQ(r.Outcome, TConnectOutcome::Connected) << r.Cause;
    TIDInfo entry;
    // The entry is read first and written back whole, so its other fields keep their values.
    ASSERT_TRUE(GetTIDInfo(Ws.CommThread.get(), &entry));
    for (TIDInfoDigest l : {TIDInfoDigest::Administrator, TIDInfoDigest::Configurator, TIDInfoDigest::User})
      entry.SetDigest(l, digest);
    ASSERT_TRUE(SetTIDInfo(Ws.CommThread.get(), &entry));
    // Ends the thread before returning, so the run under test starts without a held thread and
    // without the pause that stopping one brings.
    ASSERT_TRUE(EndCommThread(Ws, 6000));
  }
  // Changes the type byte and renews the check over the first 66 bytes, stored high byte first in
  // the two after them. With the old check the identification would be damaged, and not merely
  // that of another type.
  void SetCpuType(char type) {
    VC.WithMemory([&](TVcMemory& m) {
      m.Identification[11] = static_cast<uint8_t>(type);
      const uint16_t crc = VcCrcRegister(m.Identification.data(), 66);
      m.Identification[66] = static_cast<uint8_t>(crc >> 8);
      m.Identification[67] = static_cast<uint8_t>(crc);
    });
  }

  // The order matters: members are destroyed from the last to the first, so the workspace goes
  // before the pump, the message target, the server and the controller.
  TVirtualController VC{"", false};
  TVcUdpServer Server{VC};
  TDirectMessageTarget MainWnd;
  TQtMessagePump Pump;
  TWorkspace Ws;
  TConnectHooks Hooks;
  uint32_t Clock = 1000;
  uint32_t ShownAt = 0, HiddenAt = 0;
  bool Shown = false;
  int NoThreadNotices = 0;
  std::string Current;
};

std::array<uint8_t, 20> Zero() { return {}; }
}  // namespace

// All three levels hold the same digest in each case, so the level only selects which one is
// compared. With the digest of "abc", "abc" is accepted and "abd" is refused.
TEST_F(ConnectSequence, PasswordsAgainstTheControllersDigests) {
  const struct {
    std::array<uint8_t, 20> Digest;
    TAccessLevel Level;
    const char* Password;
    bool Accepted;
  } cases[] = {
      {Zero(), alAdmin, "", true},
      {Zero(), alUser, "x", true},
      {Sha1DigestBytes("abc"), alAdmin, "abc", true},
      {Sha1DigestBytes("abc"), alConfigurator, "abc", true},
      {Sha1DigestBytes("abc"), alUser, "abd", false},
      {Sha1DigestBytes("abc"), alAdmin, "", false},
  };
  for (const auto& c : cases) {
    SetDigests(c.Digest, c.Digest == Zero() ? "" : "abc");
    const TConnectResult r = RunConnectSequence(Ws, true, Controller(c.Level, c.Password), Hooks);
    EXPECT_EQ(r.Outcome, c.Accepted ? TConnectOutcome::Connected : TConnectOutcome::WrongPassword) << c.Password;
    EXPECT_EQ(r.CanClose, c.Accepted) << c.Password;
    // A refused password must leave no thread in the workspace, and an accepted one must leave it
    // there.
    EXPECT_EQ(Ws.CommThread != nullptr, c.Accepted) << c.Password;
    EXPECT_TRUE(Ws.DroppedThreads.empty()) << "a refused thread's end is awaited";
    EXPECT_FALSE(Shown);
    if (!c.Accepted) {
      EXPECT_STREQ(r.MessageKey, "textMSG_PasswordError");
    }
    // The reset zero digests for the next case.
    if (Ws.CommThread) {
      // The accepted case still holds its thread, and the helper below makes a connection of its
      // own; ending the thread here spares it from stopping one first.
      ASSERT_TRUE(EndCommThread(Ws, 6000));
    }
    SetDigests(Zero());
  }
}

TEST_F(ConnectSequence, AfterAWrongPasswordARetryMakesANewThread) {
  SetDigests(Sha1DigestBytes("abc"), "abc");
  ASSERT_EQ(RunConnectSequence(Ws, true, Controller(alAdmin, "abd"), Hooks).Outcome, TConnectOutcome::WrongPassword);
  // The single notice comes from the refusal; ending the helper's own connection has added none.
  EXPECT_EQ(NoThreadNotices, 1);
  const TConnectResult r = RunConnectSequence(Ws, true, Controller(alAdmin, "abc"), Hooks);
  EXPECT_EQ(r.Outcome, TConnectOutcome::Connected);
  // The refusal has already taken its thread away, so the retry finds nothing to stop and needs no
  // pause.
  EXPECT_FALSE(r.OldThreadStopped);
  ASSERT_NE(Ws.CommThread, nullptr);
  EXPECT_TRUE(Ws.CommThread->Started());
}

TEST_F(ConnectSequence, AMapWithoutAnIdentificationEntryAsksNoPassword) {
  SetDigests(Sha1DigestBytes("abc"), "abc");
  // The digests stay in the controller, but the map now gives their entry no length, so a wrong
  // password is not even asked about. This has to follow SetDigests, which itself needs the entry.
  VC.WithMemory([](TVcMemory& m) { m.PutMapWord(TOrvanMap::IDInfoLength, 0); });
  EXPECT_EQ(RunConnectSequence(Ws, true, Controller(alUser, "wrong"), Hooks).Outcome, TConnectOutcome::Connected);
}

// An administrator gets the plain error, the other two levels the one that also announces closing.
// CanClose is true for all three.
TEST_F(ConnectSequence, AControllerOfAnotherTypeIsRefusedWithTheMessageOfTheLevel) {
  SetCpuType('S');
  for (TAccessLevel level : {alAdmin, alConfigurator, alUser}) {
    const TConnectResult r = RunConnectSequence(Ws, true, Controller(level), Hooks);
    EXPECT_EQ(r.Outcome, TConnectOutcome::Refused);
    EXPECT_TRUE(r.CanClose);
    EXPECT_STREQ(r.MessageKey, level == alAdmin ? "textMSG_ConnectError" : "textMSG_ConnectErrorAndClose");
    EXPECT_EQ(Ws.CommThread, nullptr);
    EXPECT_TRUE(Ws.DroppedThreads.empty()) << "a thread never started is freed at once";
  }
}

TEST_F(ConnectSequence, AnotherProgramRecommendsFirmwareAndKeepsTheConnection) {
  const char name[] = "OTHER_PROGRAM";
  VC.WithMemory([&](TVcMemory& m) {
    // sizeof counts the closing zero, so 14 bytes are written and the name ends there, whatever
    // the record held behind it.
    m.WriteAbsolute(vc::ProgramArea + vc::ProgramInfoOffset, reinterpret_cast<const uint8_t*>(name), sizeof name);
  });
  // A foreign program is no reason to refuse: the connection stands, and the result only carries
  // the recommendation for the caller to show.
  const TConnectResult r = RunConnectSequence(Ws, true, Controller(alAdmin), Hooks);
  EXPECT_EQ(r.Outcome, TConnectOutcome::Connected);
  EXPECT_TRUE(r.FirmwareRecommended);
  EXPECT_NE(Ws.CommThread, nullptr);
}

TEST_F(ConnectSequence, TheExpectedProgramRecommendsNothing) {
  const TConnectResult r = RunConnectSequence(Ws, true, Controller(alAdmin), Hooks);
  EXPECT_EQ(r.Outcome, TConnectOutcome::Connected);
  EXPECT_FALSE(r.FirmwareRecommended);
}

TEST_F(ConnectSequence, NoControllerTimesOutAfterFifteenSeconds) {
  // Made while the server still runs, as it takes the port from it.
  TConnectChoice choice = Controller(alUser);
  Server.Stop();
  const uint32_t start = Clock;
  const TConnectResult r = RunConnectSequence(Ws, true, choice, Hooks);
  EXPECT_EQ(r.Outcome, TConnectOutcome::TimedOut);
  EXPECT_STREQ(r.MessageKey, "textMSG_ConnectErrorAndClose");
  // The bound has to be passed, not just reached, and the clock moves in steps of 5 ms: 15005 and
  // 15010 are the two readings that fit.
  EXPECT_GT(HiddenAt - start, 15000u);
  EXPECT_LE(HiddenAt - start, 15010u);
  EXPECT_EQ(Ws.CommThread, nullptr);
  EXPECT_EQ(NoThreadNotices, 1);
}

TEST_F(ConnectSequence, AHeldThreadIsStoppedFirstAndTheNewOneWaitsItsPause) {
  ASSERT_EQ(RunConnectSequence(Ws, true, Controller(alAdmin), Hooks).Outcome, TConnectOutcome::Connected);
  const TPLCCommThread* old = Ws.CommThread.get();
  const uint32_t start = Clock;
  const TConnectResult r = RunConnectSequence(Ws, true, Controller(alAdmin), Hooks);
  EXPECT_TRUE(r.OldThreadStopped);
  EXPECT_EQ(r.Outcome, TConnectOutcome::Connected);
  // The new thread is made about five seconds after the call, all on the hooks' clock; the 10 ms
  // of room cover a turn or two of the loop.
  EXPECT_GE(r.ThreadMadeAt - start, 5015u);
  EXPECT_LE(r.ThreadMadeAt - start, 5025u);
  ASSERT_NE(Ws.CommThread, nullptr);
  (void)old;
}

TEST_F(ConnectSequence, OffLineStopsAHeldThreadAndMakesNone) {
  ASSERT_EQ(RunConnectSequence(Ws, true, Controller(alAdmin), Hooks).Outcome, TConnectOutcome::Connected);
  TConnectChoice off;
  off.Type = TConnectionType::OffLine;
  const TConnectResult r = RunConnectSequence(Ws, true, off, Hooks);
  EXPECT_EQ(r.Outcome, TConnectOutcome::OffLine);
  EXPECT_TRUE(r.OldThreadStopped);
  EXPECT_EQ(Ws.CommThread, nullptr);
  // The false stands for a dialog that was cancelled; it outweighs the choice, which is otherwise
  // fit to connect.
  EXPECT_EQ(RunConnectSequence(Ws, false, Controller(alAdmin), Hooks).Outcome, TConnectOutcome::Cancelled);
  EXPECT_EQ(Ws.CommThread, nullptr);
}

TEST_F(ConnectSequence, TheSoftwareControllerIsStartedWaitedForAndAskedNoPassword) {
  TVirtualController soft{"", true};
  TVcUdpServer softServer{soft};
  std::string error;
  ASSERT_TRUE(softServer.Start(0, error)) << error;
  // If the sequence went to the fixture's controller by mistake, the password "nothing" would be
  // refused there and the test would fail.
  SetDigests(Sha1DigestBytes("abc"), "abc");  // the other controller asks one; this one never
  uint32_t startedAt = 0;
  Hooks.SoftwareControllerPort = softServer.Port();
  // The second server is already listening, so the hook only notes that it was called. The clock
  // starts at 1000, so a startedAt of 0 means that it was not.
  Hooks.StartSoftwareController = [&](std::string&) {
    startedAt = Clock;
    return true;
  };
  TConnectChoice c = Controller(alUser, "nothing");
  c.Type = TConnectionType::SoftwareController;
  const TConnectResult r = RunConnectSequence(Ws, true, c, Hooks);
  EXPECT_EQ(r.Outcome, TConnectOutcome::Connected);
  ASSERT_NE(Ws.CommThread, nullptr);
  EXPECT_TRUE(Ws.CommThread->IsSoftwareController());
  // The choice still carries the fixture's port; the thread must use the one from the hooks
  // instead.
  EXPECT_EQ(Ws.CommThread->UdpPort, softServer.Port());
  EXPECT_NE(startedAt, 0u);
  // Without a held thread the next run can leave CommThread empty only by making none.
  Ws.CommThread.reset();
  Hooks.StartSoftwareController = [](std::string& why) {
    why = "virtual-controller: missing";
    return false;
  };
  const TConnectResult failed = RunConnectSequence(Ws, true, c, Hooks);
  EXPECT_EQ(failed.Outcome, TConnectOutcome::Refused);
  EXPECT_EQ(failed.Cause, "virtual-controller: missing");
  EXPECT_EQ(Ws.CommThread, nullptr);
}

// A thread's end notice carries its address as a number. It must free a thread only if that thread
// is in the dropped list and has ended; anything else is reported as foreign and left alone.
TEST_F(ConnectSequence, EndNoticesFreeOnlyEndedThreadsOfTheWorkspace) {
  ASSERT_EQ(RunConnectSequence(Ws, true, Controller(alAdmin), Hooks).Outcome, TConnectOutcome::Connected);
  const auto held = reinterpret_cast<uintptr_t>(Ws.CommThread.get());
  EXPECT_EQ(TakeEndedThread(Ws, held), TThreadEnd::Foreign) << "still running";
  // An address that belongs to no thread may only be compared, not followed.
  EXPECT_EQ(TakeEndedThread(Ws, 0x1234), TThreadEnd::Foreign);
  EXPECT_NE(Ws.CommThread, nullptr);
  // Moves the thread to the dropped list and does not wait for its end, so the notice has to be
  // awaited below.
  DropCommThread(Ws);
  ASSERT_EQ(Ws.DroppedThreads.size(), 1u);
  // The thread posts its end just after it marks itself finished; the notice frees it.
  const uint32_t t = GetTickCount();
  // Bounded by the real clock, because the thread ends in real time and not in that of the hooks.
  bool posted = false;
  while (!posted && GetTickCount() - t < 6000) {
    Hooks.PumpOnce();
    for (const TMessage& m : MainWnd.TakePosted())
      if (m.Msg == WM_COMM_THREAD_END && m.WParam == held) posted = true;
  }
  EXPECT_TRUE(posted);
  ASSERT_TRUE(Ws.DroppedThreads[0]->eventFinished.IsSet());
  // From here on the thread is gone, and held is no more than a number.
  EXPECT_EQ(TakeEndedThread(Ws, held), TThreadEnd::Dropped);
  EXPECT_TRUE(Ws.DroppedThreads.empty());
}

TEST_F(ConnectSequence, AMapThatWasNotReadRefusesTheConnectionWithItsCause) {
  // An area read (service 11) of R: area, address little-endian, count.
  auto readsR = [](uint16_t from, uint16_t size) {
    // Matches by the start of the read alone. The low byte comes first: 0x34, 0x12 is address
    // 0x1234.
    return [from, size](const TVcRequest& r) {
      if (r.Service != 11 || r.Data.size() != 4 || r.Data[0] != 3) return false;
      const uint16_t at = static_cast<uint16_t>(r.Data[1] | (r.Data[2] << 8));
      return at >= from && at < from + size;
    };
  };
  const struct {
    const char* Name;
    TVcFault Fault;
    std::function<bool(const TVcRequest&)> Fits;
  } cases[] = {
      {"map dropped", TVcFault::DropReply, readsR(vc::MapRAddress, MAP_COPY_SIZE)},
      {"map check byte", TVcFault::CorruptCheck, readsR(vc::MapRAddress, MAP_COPY_SIZE)},
      {"map one byte short", TVcFault::ShortData, readsR(vc::MapRAddress, MAP_COPY_SIZE)},
      {"pointer dropped", TVcFault::DropReply, readsR(0, 1)},
  };
  // Set while the controller still answers properly, since the helper reads the map too.
  SetDigests(Sha1DigestBytes("abc"), "abc");
  for (const auto& c : cases) {
    VC.FaultsOnlyFor(c.Fits);
    VC.InjectFault(c.Fault, 1000000);
    // The password is wrong on purpose: the outcome must be Refused and not WrongPassword, which
    // shows that an unread map stops the sequence before the password counts. Taking it for a map
    // without an identification entry would let anyone in unasked.
    const TConnectResult r = RunConnectSequence(Ws, true, Controller(alAdmin, "wrong"), Hooks);
    // Cleared before the checks, so that no fault reaches the next case or the last connect.
    VC.ClearFaults();
    EXPECT_EQ(r.Outcome, TConnectOutcome::Refused) << c.Name;
    EXPECT_NE(r.Cause.find("map could not be read"), std::string::npos) << c.Name << ": " << r.Cause;
    EXPECT_EQ(Ws.CommThread, nullptr) << c.Name;
    Ws.DroppedThreads.clear();
  }
  // With the faults gone the same workspace and controller connect again, so the refusals have
  // left nothing behind that stands in the way.
  const TConnectResult right = RunConnectSequence(Ws, true, Controller(alAdmin, "abc"), Hooks);
  EXPECT_EQ(right.Outcome, TConnectOutcome::Connected) << right.Cause;
}
