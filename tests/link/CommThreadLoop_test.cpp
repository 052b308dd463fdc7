// The communication thread's connection, polling loop, queue, subscriptions and exclusive access,
// against the virtual controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "CommThreadFixture.h"
#include "link/CommAccess.h"

namespace {
// Reads the expected map straight from the controller's memory, without the link, so it can be
// compared with what the thread copied. The first two bytes of R hold the map's offset, low byte
// first: 0x34, 0x12 means 0x1234. That offset plus MAP_COPY_SIZE must stay within R.
std::vector<uint8_t> ControllerMap(TVirtualController& vc) {
  std::vector<uint8_t> map;
  vc.WithMemory([&](TVcMemory& m) {
    uint16_t at = static_cast<uint16_t>(m.R[0] | (m.R[1] << 8));
    map.assign(m.R.begin() + at, m.R.begin() + at + MAP_COPY_SIZE);
  });
  return map;
}

std::vector<uint8_t> Copy(const std::array<uint8_t, MAP_COPY_SIZE>& a) { return {a.begin(), a.end()}; }

// Overwrites the map in place with a pattern that depends on the seed, so a later reread shows as
// a changed copy. Seed 3 gives 1, 4, 7 and seed 5 gives 1, 6, 11; byte 0 is 1 for either, so the
// difference starts at byte 1.
void ScribbleMap(TVirtualController& vc, uint8_t seed) {
  vc.WithMemory([&](TVcMemory& m) {
    uint16_t at = static_cast<uint16_t>(m.R[0] | (m.R[1] << 8));
    for (std::size_t i = 0; i < MAP_COPY_SIZE; ++i) m.R[at + i] = static_cast<uint8_t>(i * seed + 1);
  });
}

// The false handed to the fixture selects a controller for which IsSoftwareController() answers
// false.
class HardwareThreadTest : public CommThreadTest {
 protected:
  HardwareThreadTest() : CommThreadTest(false) {}
};
}  // namespace

// The refusal comes before any attempt: States stays empty, without even the csTry that a real
// attempt reports first. A target made only of spaces counts as empty.
TEST_F(CommThreadTest, EmptyTextIsRefusedAndTheStateKept) {
  Make();
  const struct {
    const char* Kind;
    const char* Target;
    const char* Named;
  } cases[] = {{"E", "   ", "address"}, {"", "127.0.0.1", "kind"}};
  for (const auto& c : cases) {
    const TStatus connected = Thread->Connect(c.Kind, c.Target, 0);
    ASSERT_FALSE(connected) << c.Named;
    EXPECT_EQ(connected.Failure().Key, "textMSG_LinkNotConnected");
    EXPECT_NE(connected.Failure().Detail.find(c.Named), std::string::npos) << connected.Failure().Detail;
  }
  EXPECT_EQ(Thread->CommState(), csNoComm);
  EXPECT_TRUE(States.empty());
}

TEST_F(CommThreadTest, AControllerThatDoesNotAnswerFailsTheConnectAndLeavesNoComm) {
  const struct {
    bool Stopped;  // else it answers the link's probe but not its identification
    // The order of the cases matters. The server is stopped and not started again, so the case
    // that needs it running comes first.
    const char* Named;
  } cases[] = {{false, "did not answer its first reads"}, {true, "could not be opened"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Named);
    if (c.Stopped)
      Server.Stop();
    else
      Controller.SetHandler(plcservice::Identify, [](TVcMemory&, const TVcRequest&) { return TVcReply::Refused(); });
    // Each case must see only its own notices, because the list is compared as a whole below.
    States.clear();
    Make();
    const TStatus connected = Thread->Connect("E", "127.0.0.1", 0);
    ASSERT_FALSE(connected);
    EXPECT_EQ(connected.Failure().Key, "textMSG_LinkNoAnswer");
    EXPECT_NE(connected.Failure().Detail.find(c.Named), std::string::npos) << connected.Failure().Detail;
    EXPECT_EQ(Thread->CommState(), csNoComm);
    // The attempt is reported, the way back is not: csNoComm can be read from CommState() but
    // sends no notice of its own.
    EXPECT_EQ(States, std::vector<TCommState>{csTry});
  }
}

TEST_F(CommThreadTest, ConnectReadsTheMapAndReportsTheState) {
  ASSERT_TRUE(Connect());
  EXPECT_EQ(Thread->ConnectionKind(), "E");
  EXPECT_EQ(Thread->ConnectionTarget(), "127.0.0.1");
  EXPECT_EQ(Thread->CommState(), csRun);
  EXPECT_EQ(States, (std::vector<TCommState>{csTry, csRun}));
  EXPECT_TRUE(Thread->IsSoftwareController());
  EXPECT_STREQ(CommStateText(Thread->CommState(), Thread->IsSoftwareController()), " RUNs ");
  // Connect() has not started the loop, so this copy was read by the connect itself.
  EXPECT_EQ(Copy(Thread->GetMapCopy()), ControllerMap(Controller));
}

// The polling loop is not running here, so both state changes come from RefreshState() itself. The
// first call shows that an answered refresh leaves csRun in place; the second must both return the
// failure and move the state to csCommErr.
TEST_F(CommThreadTest, AStateRefreshWithoutAnswerSaysSoAndSetsTheLinkError) {
  ASSERT_TRUE(Connect());
  const TStatus answered = Thread->RefreshState();
  EXPECT_TRUE(answered.Ok()) << answered.Failure().LogText();
  EXPECT_EQ(Thread->CommState(), csRun);
  Server.Stop();
  const TStatus silent = Thread->RefreshState();
  EXPECT_EQ(silent.Failure().Key, "textMSG_LinkNoAnswer");
  EXPECT_EQ(Thread->CommState(), csCommErr);
}

TEST_F(HardwareThreadTest, HardwareControllerShowsPlainTexts) {
  ASSERT_TRUE(Connect());
  EXPECT_FALSE(Thread->IsSoftwareController());
  EXPECT_STREQ(CommStateText(Thread->CommState(), Thread->IsSoftwareController()), " RUN ");
}

// Bit 0x0001 means error and wins over the run bit 0x0080, so 0x0081 gives csErr. With neither bit
// set the state is csHalt. Bit 0x8000 has no influence: 0x8080 is still csRun.
TEST_F(CommThreadTest, StatusWordGivesTheState) {
  ConnectAndStart();
  struct {
    uint16_t Status;
    TCommState State;
  } cases[] = {{0x0081, csErr}, {0x0080, csRun}, {0x0000, csHalt}, {0x0001, csErr}, {0x8080, csRun}};
  for (const auto& c : cases) {
    Controller.WithMemory([&](TVcMemory& m) { m.Status = c.Status; });
    // Neighbouring cases expect different states, so a notice left over from the case before
    // cannot end this wait early.
    EXPECT_TRUE(PumpUntil([&] { return !States.empty() && States.back() == c.State; })) << c.Status;
  }
}

TEST_F(CommThreadTest, EnteringRunRereadsTheMapStayingInRunDoesNot) {
  // The controller must be halted before the connect, or there would be no change into RUN to
  // observe later.
  Controller.WithMemory([](TVcMemory& m) { m.Status = 0; });
  ConnectAndStart();
  EXPECT_EQ(Thread->CommState(), csHalt);
  ScribbleMap(Controller, 3);
  Controller.WithMemory([](TVcMemory& m) { m.Status = 0x0080; });
  ASSERT_TRUE(PumpUntil([&] { return Thread->CommState() == csRun; }));
  // Taken before the second scribble, as the test needs the map as it was when RUN was entered.
  // The copy must already be complete once csRun shows, since nothing is pumped in between.
  std::vector<uint8_t> entered = ControllerMap(Controller);
  EXPECT_EQ(Copy(Thread->GetMapCopy()), entered);
  ScribbleMap(Controller, 5);
  // Three polls in RUN give the loop the chance to reread the seed 5 pattern, which it must not
  // take.
  ASSERT_TRUE(PumpPolls(3));
  EXPECT_EQ(Copy(Thread->GetMapCopy()), entered);
}

TEST_F(CommThreadTest, FailedMapReadKeepsTheCopy) {
  Controller.WithMemory([](TVcMemory& m) { m.Status = 0; });
  ConnectAndStart();
  std::vector<uint8_t> before = Copy(Thread->GetMapCopy());
  ScribbleMap(Controller, 7);
  // The map read after the poll that sees RUN gets a refusal for its second piece.
  Controller.SetHandler(11, [inner = Controller.Handler(11)](TVcMemory& m, const TVcRequest& r) {
    // The request holds the area, the offset with its low byte first, and the length. An offset of
    // 0x4000 still passes and 0x4001 is refused, so the map pointer at offset 0 and the first
    // piece get through.
    if (r.Data.size() == 4 && r.Data[0] == paR && (r.Data[1] | (r.Data[2] << 8)) > 0x4000) return TVcReply::Refused();
    return inner(m, r);
  });
  Controller.WithMemory([](TVcMemory& m) { m.Status = 0x0080; });
  ASSERT_TRUE(PumpUntil([&] { return Thread->CommState() == csRun; }));
  // The first piece did arrive with new bytes, so this also shows that the copy is replaced as a
  // whole or not at all, never as a mix of new and old pieces.
  EXPECT_EQ(Copy(Thread->GetMapCopy()), before);
}

TEST_F(CommThreadTest, MapIsReadOnlyAtAPointerThatArrived) {
  Controller.WithMemory([](TVcMemory& m) { m.Status = 0; });
  ConnectAndStart();
  std::vector<uint8_t> before = Copy(Thread->GetMapCopy());
  // The next datagram after the access is the poll that sees RUN. Every map-pointer reply comes
  // damaged from now on, however many attempts and polls a slow machine makes of it, while the
  // status beside it arrives.
  bool opened = false;
  // Holding the link stops the polls, so the new map, the RUN status and the fault are all in
  // place before the loop can see any one of them.
  ASSERT_TRUE(Thread->StartCommunicate(opened));
  ScribbleMap(Controller, 11);
  Controller.WithMemory([](TVcMemory& m) { m.Status = 0x0080; });
  Controller.ClearDatagramLog();
  // Matches only the two-byte read at offset 0 of R, which is the map pointer. The other frames of
  // the same datagram are answered undamaged.
  Controller.FaultsOnlyFor([](const TVcRequest& r) {
    return r.Service == 11 && r.Data.size() == 4 && r.Data[0] == paR && r.Data[1] == 0 && r.Data[2] == 0 &&
           r.Data[3] == 2;
  });
  // The count is so large that it cannot run out during the test.
  Controller.InjectFault(TVcFault::CorruptCheck, 1 << 30);
  Thread->FinishCommunicate(opened);
  ASSERT_TRUE(PumpUntil([&] { return Thread->CommState() == csRun; }));
  EXPECT_EQ(Copy(Thread->GetMapCopy()), before);
  auto log = Controller.DatagramLog();
  ASSERT_FALSE(log.empty());
  // The poll is one datagram of four frames, so status and map pointer share it and one can arrive
  // while the other is damaged.
  EXPECT_EQ(log[0].Frames.size(), 4u);
  for (const auto& d : log)
    for (const auto& f : d.Frames) EXPECT_FALSE(f.Service == 11 && f.Area == paR && f.Length > 2);  // no map read
}

TEST_F(CommThreadTest, TwelveQueuedReadsGoFourToADatagramBesideItsTagAndFillTheMirror) {
  ASSERT_TRUE(Connect());
  Controller.WithMemory([](TVcMemory& m) {
    // The factor 5 is odd, so all 192 bytes of the range differ from each other and a block stored
    // at the wrong place in the mirror would show.
    for (std::size_t i = 0x1000; i < 0x1000 + 12 * 16; ++i) m.R[i] = static_cast<uint8_t>(i * 5);
  });
  uint8_t scratch[16];
  // Queued before Start(), so that all twelve are waiting when the first cycle begins and the
  // grouping does not depend on timing.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(Thread->QueueRead(paR, 0x1000 + 16 * i, scratch, 16));
  Controller.ClearDatagramLog();
  Thread->Start();
  ASSERT_TRUE(PumpPolls(1));
  auto log = Controller.DatagramLog();
  ASSERT_GE(log.size(), 4u);
  std::vector<uint32_t> tags;
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(log[i].Frames.size(), 5u) << i;
    // Frame 3 of datagram i carries request 4 * i + 3. For i = 1 that is request 7 at 0x1000 + 16
    // * 7 = 0x1070, which proves that the queue order is kept.
    EXPECT_EQ(log[i].Frames[3].Address, 0x1000u + 16 * (4 * i + 3)) << i;
    const auto& tag = log[i].Frames[4];
    // The fifth frame is the tag, a read at address 0 of area S that differs between datagrams
    // only in its length, from 1 to 16.
    EXPECT_TRUE(tag.Service == 11 && tag.Area == paS && tag.Address == 0 && tag.Length >= 1 && tag.Length <= 16) << i;
    tags.push_back(tag.Length);
  }
  // Only neighbouring datagrams need different tags; the first and the third are not compared.
  EXPECT_TRUE(tags[0] != tags[1] && tags[1] != tags[2]);
  EXPECT_EQ(log[3].Frames.size(), 4u);  // the poll of the same cycle
  uint8_t mirror[12 * 16];
  ASSERT_TRUE(Thread->ReadMirror(0x1000, sizeof mirror, mirror));
  for (std::size_t i = 0; i < sizeof mirror; ++i) EXPECT_EQ(mirror[i], static_cast<uint8_t>((0x1000 + i) * 5)) << i;
}

// QueueRead() does not wait for the controller. It hands back at once what the mirror holds and
// leaves the fresh read to the loop, so the first call gives zeros and a later one the real bytes.
TEST_F(CommThreadTest, QueueReadHandsBackWhatTheMirrorHolds) {
  Controller.WithMemory([](TVcMemory& m) { m.R[0x2000] = 0x12, m.R[0x2001] = 0x34; });
  ConnectAndStart();
  // Filled with 0xEE so that the zeros expected below must have been written by the call.
  uint8_t value[2] = {0xEE, 0xEE};
  ASSERT_TRUE(Thread->QueueRead(paR, 0x2000, value, 2));
  EXPECT_EQ(value[0], 0);
  EXPECT_EQ(value[1], 0);
  // Both bytes belong to one request, so waiting for the first is enough.
  ASSERT_TRUE(PumpUntil([&] {
    uint8_t m[2] = {};
    return Thread->ReadMirror(0x2000, 2, m) && m[0] == 0x12;
  }));
  ASSERT_TRUE(Thread->QueueRead(paR, 0x2000, value, 2));
  EXPECT_EQ(value[0], 0x12);
  EXPECT_EQ(value[1], 0x34);
}

// One request carries 1 to 242 bytes and must end inside the mirror. No connection is needed for
// these checks: the thread is only made, and good requests are still accepted.
TEST_F(CommThreadTest, QueueReadRefusesWhatCannotBeOneRequest) {
  Make();
  // Larger than the longest length tried, so a refusal has to come from the request limit and not
  // from the buffer.
  uint8_t buffer[300];
  EXPECT_FALSE(Thread->QueueRead(paR, 0, nullptr, 2));
  EXPECT_FALSE(Thread->QueueRead(paR, 0, buffer, 0));
  EXPECT_FALSE(Thread->QueueRead(paR, 0, buffer, 243));
  EXPECT_TRUE(Thread->QueueRead(paR, 0, buffer, 242));
  // Offset plus length may reach REGISTER_MIRROR_SIZE but not pass it: two bytes at SIZE - 1 end
  // one byte beyond, two bytes at SIZE - 2 end exactly there.
  EXPECT_FALSE(Thread->QueueRead(paR, REGISTER_MIRROR_SIZE - 1, buffer, 2));
  EXPECT_TRUE(Thread->QueueRead(paR, REGISTER_MIRROR_SIZE - 2, buffer, 2));
  const TStatus beyond = Thread->QueueRead(paR, REGISTER_MIRROR_SIZE - 1, buffer, 2);
  EXPECT_EQ(beyond.Failure().Key, "textMSG_LinkTransferFailed");
  EXPECT_NE(beyond.Failure().Detail.find("register mirror"), std::string::npos) << beyond.Failure().Detail;
}

TEST_F(CommThreadTest, SubscriptionsAreNotifiedInOrderReleasedAndDisabledOnesNot) {
  // The windows all live on the GUI thread, as in the program: their notices come through the main
  // window, told apart by the tags of the records they carry.
  auto record = [&](char tag, bool enabled) {
    auto r = std::make_unique<TNotifyWindow>();
    r->Wnd = &MainWnd;
    r->Tag = tag;
    r->Enabled = enabled;
    return r;
  };
  std::vector<std::string> got;
  // The handler below refers to these handles and fills c itself, so they are declared before it.
  TSubscription a, b, c;
  MainWnd.SetHandler([&](const TMessage& m) {
    if (m.Msg == WM_COMM_STATE) got.push_back("state");
    if (m.Msg != WM_COMM_NOTIFY) return intptr_t{0};
    // The notice carries the address of the subscribed record itself, which is how the handler can
    // compare it with a.Record().
    const auto* r = reinterpret_cast<const TNotifyWindow*>(m.WParam);
    got.emplace_back(1, static_cast<char>(r->Tag));
    if (r->Tag == 'A') {
      // The reset below empties the handle before it serves a notice that was on its way.
      if (a) {
        EXPECT_EQ(r, a.Record());
      }
      // A record added while the walk runs is reached by the same walk.
      if (!c) c = Thread->Subscribe(record('C', true));
    }
    return intptr_t{0};
  });
  ConnectAndStart();
  // A missing record and a record without a window are both refused with an empty handle.
  EXPECT_FALSE(Thread->Subscribe(nullptr));
  EXPECT_FALSE(Thread->Subscribe(std::make_unique<TNotifyWindow>()));
  a = Thread->Subscribe(record('A', true));
  b = Thread->Subscribe(record('B', false));
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  PumpFor(300);
  ASSERT_TRUE(c);
  auto first = std::find(got.begin(), got.end(), "A");
  ASSERT_NE(first, got.end());
  // Makes sure there is an entry behind the first A before it is read.
  ASSERT_LT(first + 1, got.end());
  // C directly after A, with no state notice between them, shows that the same walk reached the
  // new record and passed over the disabled B.
  EXPECT_EQ(*(first + 1), "C");
  EXPECT_EQ(std::count(got.begin(), got.end(), "B"), 0);

  a.Reset();
  // Cleared only after Reset(), which may itself still deliver a notice for A that was on its way.
  got.clear();
  PumpFor(300);
  EXPECT_EQ(std::count(got.begin(), got.end(), "A"), 0);
  // C and the state notices must go on, so that the missing A is due to its release and not to a
  // loop that stopped.
  EXPECT_GT(std::count(got.begin(), got.end(), "C"), 0);
  EXPECT_GT(std::count(got.begin(), got.end(), "state"), 0);
  Thread.reset();  // before what the handler writes goes
}

// StartCommunicate() sets its argument to true only for the call that really took the link.
// Passing that same flag to FinishCommunicate() lets a nested pair end without giving up the outer
// hold.
TEST_F(CommThreadTest, NestedAccessAndNothingSentWhileHeld) {
  ConnectAndStart();
  ASSERT_TRUE(PumpPolls(1));
  // The flags start with the opposite of what is expected, so each result must have been written
  // by the call.
  bool outer = false, inner = true;
  ASSERT_TRUE(Thread->StartCommunicate(outer));
  EXPECT_TRUE(outer);
  EXPECT_TRUE(Thread->LinkHeld());
  ASSERT_TRUE(Thread->StartCommunicate(inner));
  EXPECT_FALSE(inner);
  Thread->FinishCommunicate(inner);
  EXPECT_TRUE(Thread->LinkHeld());
  // Both counts are taken while the link is held, and after 300 ms neither a datagram nor a state
  // notice may have been added.
  std::size_t datagrams = Datagrams();
  std::size_t states = States.size();
  PumpFor(300);
  EXPECT_EQ(Datagrams(), datagrams);
  EXPECT_EQ(States.size(), states);
  Thread->FinishCommunicate(outer);
  EXPECT_TRUE(PumpPolls(2));
}

TEST_F(CommThreadTest, AccessInsideTheLoopsOwnMessageNeedsNoPause) {
  ConnectAndStart();
  // Starting opened at true proves that the call cleared it. As nothing was opened here, no
  // FinishCommunicate() follows.
  bool called = false, result = false, opened = true;
  MainWnd.SetHandler([&](const TMessage& m) {
    if (m.Msg == WM_COMM_STATE && !called) {
      called = true;
      result = Thread->StartCommunicate(opened).Ok();
    }
    return intptr_t{0};
  });
  ASSERT_TRUE(PumpUntil([&] { return called; }));
  EXPECT_TRUE(result);
  EXPECT_FALSE(opened);
  // The handler writes to locals of this test, so the thread has to end before they do.
  Thread.reset();
}

TEST_F(CommThreadTest, TerminationWhileHeldEndsAfterTheFinishWithoutAPoll) {
  ConnectAndStart();
  ASSERT_TRUE(PumpPolls(1));
  bool opened = false;
  ASSERT_TRUE(Thread->StartCommunicate(opened));
  Thread->Terminate();
  PumpFor(200);
  // Terminate() only asks for the end. While someone holds the link the thread waits, and the
  // event stays unset.
  EXPECT_FALSE(Thread->eventFinished.IsSet());
  std::size_t datagrams = Datagrams();
  std::size_t states = States.size();
  bool again = true;
  // Once the end is asked for, even the holder gets no nested access, and the flag comes back
  // false.
  const TStatus refused = Thread->StartCommunicate(again);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Failure().Key, "textMSG_LinkNotConnected");
  EXPECT_FALSE(again);
  // The first access is still owed. Giving it back lets the thread finish, without one more
  // datagram on the way out.
  Thread->FinishCommunicate(opened);
  EXPECT_TRUE(Thread->End(2000));
  EXPECT_TRUE(Thread->eventFinished.IsSet());
  EXPECT_EQ(Datagrams(), datagrams);
  EXPECT_EQ(States.size(), states);  // no notice, not even for csNoComm
  EXPECT_EQ(Thread->CommState(), csNoComm);
}

TEST_F(CommThreadTest, AccessRefusedByAnEndingThreadSaysSoNotBusy) {
  ConnectAndStart();
  ASSERT_TRUE(PumpPolls(1));
  Thread->Terminate();
  {
    // The refusal must name the ending thread, so that a user is not told to wait for a busy link
    // that will never become free.
    const TCommAccess access(*Thread);
    ASSERT_FALSE(access.Granted());
    EXPECT_EQ(access.Failure().Key, "textMSG_LinkNotConnected");
    EXPECT_NE(access.Failure().Detail.find("ending"), std::string::npos) << access.Failure().Detail;
  }
  uint8_t byte = 0;
  // A read called without an access of its own fails for the same reason and with the same key.
  const TStatus read = Thread->ReadArea(paR, 0, 1, &byte);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.Failure().Key, "textMSG_LinkNotConnected");
  EXPECT_TRUE(Thread->End(2000));
}

TEST_F(CommThreadTest, TimedOutRequestIsWithdrawnAndPollingGoesOn) {
  ConnectAndStart();
  // Slow replies keep the loop inside its poll most of the time, so the request below meets a
  // cycle that still has its state notice to send.
  Controller.DelayReply(300);
  ASSERT_TRUE(PumpPolls(1));
  // The main window takes longer than the access wait over that notice. A request that meets the
  // loop between two cycles is granted at once, which is right too but not the case here: then the
  // access goes back and the request comes again.
  bool timedOut = false;
  for (int attempt = 0; attempt < 10 && !timedOut; ++attempt) {
    bool slept = false;
    MainWnd.SetHandler([&](const TMessage& m) {
      if (m.Msg == WM_COMM_STATE && !slept) {
        slept = true;
        SleepMs(5300);
      }
      return intptr_t{0};
    });
    bool opened = true;
    const TStatus access = Thread->StartCommunicate(opened);
    if (access) {
      // The handler refers to slept, which ends with this round, so it is removed before the link
      // is given back and notices flow again.
      MainWnd.SetHandler({});
      Thread->FinishCommunicate(opened);
      continue;
    }
    timedOut = true;
    EXPECT_EQ(access.Failure().LogText(), "The controller's link is busy; nothing was sent.");
    EXPECT_FALSE(opened);
    // Proves that the request ran out of time behind the slow notice and was not refused for some
    // other reason.
    EXPECT_TRUE(slept);
  }
  ASSERT_TRUE(timedOut);
  bool opened = false;
  MainWnd.SetHandler({});
  Controller.DelayReply(0);
  // Nobody holds the link and no pause stays pending: polling runs and access can be had again.
  EXPECT_TRUE(PumpPolls(2));
  ASSERT_TRUE(Thread->StartCommunicate(opened));
  EXPECT_TRUE(opened);
  Thread->FinishCommunicate(opened);
}

TEST_F(CommThreadTest, UserLevelStaysInCommErrConfiguratorLevelRecovers) {
  // false is the user level, which must stay in csCommErr, and true is the configurator level,
  // which must find its way back to csRun.
  for (bool config : {false, true}) {
    ConnectAndStart(config);
    // Enough lost replies that a status poll meets some of them, wherever the page reads' own
    // repeats take the others.
    Controller.InjectFault(TVcFault::DropReply, 12);
    ASSERT_TRUE(PumpUntil([&] { return Thread->CommState() == csCommErr; }, 30000)) << config;
    if (config) {
      EXPECT_TRUE(PumpUntil([&] { return Thread->CommState() == csRun; }, 60000));
    } else {
      PumpFor(2000);
      EXPECT_EQ(Thread->CommState(), csCommErr);
    }
    Thread.reset();
    // Lost replies not yet used up would otherwise hit the connect of the next round.
    Controller.ClearFaults();
  }
}

TEST_F(CommThreadTest, SimulationReleaseWritesTheNineWordsInCheckMode2) {
  constexpr uint32_t base = 0x00500000;  // outside every writable area
  Controller.WithMemory([&](TVcMemory& m) {
    // The thread finds the simulation block through this address in the memory map block, so the
    // test can place the block where it wants.
    m.PutBig32(vc::MemoryMapBlock + 46, base);
    // Fills the whole block, 4 + 228 * 8 = 1828 bytes, with 0xFF so that each cleared word stands
    // out from its untouched neighbours.
    for (uint32_t i = 0; i < 4 + 228 * 8; ++i) {
      uint8_t ff = 0xFF;
      m.WriteAbsolute(base + i, &ff, 1);
    }
  });
  ConnectAndStart();
  ASSERT_TRUE(PumpPolls(1));
  Controller.ClearDatagramLog();
  Thread->SetResetSimulation(true);
  // The flag doubles as the completion signal: the thread clears it when the release is done.
  ASSERT_TRUE(PumpUntil([&] { return !Thread->ResetSimulation(); }));
  std::vector<uint32_t> written;
  for (const auto& d : Controller.DatagramLog())
    for (const auto& f : d.Frames)
      if (f.Service == 3) {
        EXPECT_EQ(f.Length, 2u);
        written.push_back(f.Address);
      }
  std::vector<uint32_t> expected = {base};
  // The nine words are the one at base and one in each of eight records of 228 bytes behind the
  // first four bytes: base + 4, base + 232 and so on up to base + 1600.
  for (uint32_t i = 0; i < 8; ++i) expected.push_back(base + 4 + 228 * i);
  EXPECT_EQ(written, expected);
  Controller.WithMemory([&](TVcMemory& m) {
    std::vector<uint8_t> b;
    m.ReadAbsolute(base, 8, b);
    // Only two bytes are cleared at each place, so bytes 2, 3, 6 and 7 keep their 0xFF.
    EXPECT_EQ(b, (std::vector<uint8_t>{0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF}));
  });
  bool opened = false;
  // Link is also used by the polling loop, so it is read only while the access is held. The
  // release must have left the write check at 0.
  ASSERT_TRUE(Thread->StartCommunicate(opened));
  EXPECT_EQ(Thread->Link.GetWriteCheck(), 0);
  Thread->FinishCommunicate(opened);
}

TEST_F(CommThreadTest, LongCycleIsFlagged) {
  DebugCapture debug;
  ConnectAndStart();
  // Each reply is held back for 600 ms, so a cycle with one poll lasts at least the 0.6 s named in
  // the message. Set after the connect, which therefore runs at normal speed.
  Controller.DelayReply(600);
  EXPECT_TRUE(PumpUntil([&] { return debug.Has("{OXR} [WAR] communication loop is too long == 0.6"); }, 30000));
  Controller.DelayReply(0);
  EXPECT_GT(Thread->LastCycleTime(), 0.0);
}

struct PollFault {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* Name;
  TVcFault Fault;
};

class CommThreadFaults : public CommThreadTest, public ::testing::WithParamInterface<PollFault> {};

TEST_P(CommThreadFaults, NoByteOfAFaultyReplyReachesTheMirrorOrTheMap) {
  Controller.WithMemory([](TVcMemory& m) {
    // Both values differ from the zeros of an unused mirror, so a single byte let through would
    // show.
    m.R[0x2000] = 0x77;
    m.R[0x2001] = 0x66;
    m.Status = 0;
  });
  // At user level the thread stays in csCommErr, so no recovery can change the state, the mirror
  // or the map before the checks.
  ConnectAndStart(false);
  ASSERT_TRUE(PumpPolls(1));
  std::vector<uint8_t> map = Copy(Thread->GetMapCopy());
  Controller.InjectFault(GetParam().Fault, 1000);
  ScribbleMap(Controller, 9);
  // Going from halt to RUN would normally trigger a reread of the scribbled map, so a status
  // accepted from a damaged reply would show in the copy as well.
  Controller.WithMemory([](TVcMemory& m) { m.Status = 0x0080; });
  uint8_t value[2];
  ASSERT_TRUE(Thread->QueueRead(paR, 0x2000, value, 2));
  ASSERT_TRUE(PumpUntil([&] { return Thread->CommState() == csCommErr; }, 30000));
  std::size_t states = States.size();
  EXPECT_TRUE(PumpUntil([&] { return States.size() > states; }));  // the loop goes on
  EXPECT_EQ(Thread->CommState(), csCommErr);
  // Starts at 1 so that the zeros below must come from the mirror.
  uint8_t mirror[2] = {1, 1};
  ASSERT_TRUE(Thread->ReadMirror(0x2000, 2, mirror));
  EXPECT_EQ(mirror[0], 0);
  EXPECT_EQ(mirror[1], 0);
  EXPECT_EQ(Copy(Thread->GetMapCopy()), map);
}

INSTANTIATE_TEST_SUITE_P(Faults, CommThreadFaults,
                         ::testing::Values(PollFault{"check", TVcFault::CorruptCheck},
                                           PollFault{"length", TVcFault::CorruptLength},
                                           PollFault{"function", TVcFault::CorruptFunction},
                                           PollFault{"ack", TVcFault::AckForData},
                                           PollFault{"shortdata", TVcFault::ShortData},
                                           PollFault{"drop", TVcFault::DropReply}),
                         [](const auto& info) { return std::string(info.param.Name); });
