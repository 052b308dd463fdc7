// The system setup dialog's requests against the virtual controller: the notices they are carried
// out in, what reaches the controller, and the extended listing one master record a notice.
#include "online/SystemSetupSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "TestEnvironment.h"
#include "common/Crypt_function.h"
#include "generator/image/ImageAcquisition.h"
#include "link/ControllerMapAccess.h"
#include "platform/FileIO.h"
#include "tests/link/CommThreadFixture.h"
#include "tools/virtual-controller/VcFirmwareFiles.h"

namespace {

// Turns each byte into two lowercase digits, so a digest compares as 40 characters of text. The
// buffer holds the two digits and the terminating zero.
std::string Hex(const std::array<uint8_t, 20>& d) {
  std::string s;
  char b[3];
  for (uint8_t v : d) {
    std::snprintf(b, sizeof b, "%02x", v);
    s += b;
  }
  return s;
}

// Runs a real session against the virtual controller. The window handler set in Open passes each
// WM_COMM_NOTIFY to the session and keeps the session's own notices in arrival order in Notices.
// Tests queue requests, pump messages, then check the recorded notices, the command words and the
// controller's memory. The Stop and Fault members let a test disturb the controller just before a
// chosen notice is handled.
class SystemSetup : public CommThreadTest {
 protected:
  explicit SystemSetup(bool software = false) : CommThreadTest(software) {}

  // The recorder is installed before the connection is made, so no command word is missed. A
  // failed assertion in here only leaves Open, not the test that called it. On success at least
  // the first notice has been handled, which First relies on.
  void Open(bool extended = false) {
    RecordCommands(Controller, Commands);
    ConnectAndStart();
    Session = std::make_unique<TSystemSetupSession>(Thread.get(), &MainWnd, extended, nullptr);
    Session->SetComputerClock([] { return std::pair<std::string, std::string>("1.1.2027", "08:00:00"); });
    MainWnd.SetHandler([this](const TMessage& m) {
      // The window can still get messages after TearDown has dropped the session, so the pointer
      // is checked for every message.
      if (m.Msg == WM_COMM_NOTIFY && Session) {
        const bool afterFirst =
            StopAfterFirstNotice &&
            std::any_of(Notices.begin(), Notices.end(), [](const TSetupNotice& n) { return n.FirstNotice; });
        // The server is stopped before Handle is called, so the notice at hand is the one that
        // meets a dead controller. Every trigger is cleared first, so the server is stopped once
        // and later notices pass straight through.
        if (StopBeforeNotice || afterFirst || (StopBefore && Session->IsNoticeFor(*StopBefore, m))) {
          StopBeforeNotice = StopAfterFirstNotice = false;
          StopBefore.reset();
          Server.Stop();
        }
        // The fault waits until a notice has been recorded and the next one belongs to the
        // information request, so opening the session is not disturbed. It is cleared straight
        // after Handle, so only reads made during that one call see it.
        const bool faulted = FaultInfo && !Notices.empty() && Session->IsNoticeFor(TSetupRequest::Info, m);
        if (faulted) Controller.InjectFault(*FaultInfo, 50);
        TSetupNotice n = Session->Handle(m);
        if (faulted) {
          Controller.ClearFaults();
          FaultInfo.reset();
          // Copied before the notice is moved into Notices below, after which n has nothing left
          // to rely on.
          Faulted.push_back(n);
        }
        if (n.Ours) Notices.push_back(std::move(n));
      }
      return intptr_t{0};
    });
    ASSERT_TRUE(Session->Start());
    ASSERT_TRUE(PumpUntil([&] { return std::any_of(Notices.begin(), Notices.end(), [](const TSetupNotice& n) { return n.FirstNotice; }); }));
  }
  // The notice that did the first notice's work (the ones before it came before the first poll).
  const TSetupNotice& First() {
    // The result is dereferenced without a check, so this may be called only after Open has seen
    // the first notice. The reference points into Notices and is good only until another notice is
    // added, so use it before pumping again.
    return *std::find_if(Notices.begin(), Notices.end(), [](const TSetupNotice& n) { return n.FirstNotice; });
  }
  void TearDown() override {
    // The session was given raw pointers to the thread and the window, so it is stopped and
    // destroyed before the base fixture takes its own parts down.
    if (Session) Session->Stop();
    Session.reset();
    CommThreadTest::TearDown();
  }
  // Pumps until the request's notice has come and returns it: one that came after the call, or
  // after `since` (a count of notices taken before the requests were queued, for requests whose
  // notices can arrive in the same pump).
  TSetupNotice Await(TSetupRequest r, uint32_t ms = 10000, std::optional<size_t> since = std::nullopt) {
    // Without a given count, notices already recorded are not considered: with three in the list
    // the search starts at index 3. An older notice of the same request can then not pass for the
    // new one.
    const size_t from = since.value_or(Notices.size());
    auto found = [&] {
      for (size_t i = from; i < Notices.size(); ++i)
        if (Notices[i].Request == r) return true;
      return false;
    };
    EXPECT_TRUE(PumpUntil(found, ms));
    for (size_t i = from; i < Notices.size(); ++i)
      if (Notices[i].Request == r) return Notices[i];
    // Reached only after the expectation above has failed. The empty notice lets the test run on
    // and report its other checks.
    return {};
  }
  // Reads the entry back from the controller through the thread, so tests compare what was stored
  // there and not what the session meant to send. A failed read is reported as a test failure, but
  // an entry is still returned.
  TIDInfo Entry() {
    TIDInfo e;
    EXPECT_TRUE(GetTIDInfo(Thread.get(), &e));
    return e;
  }
  // Joins the lines of the notices in arrival order, because an extended listing is spread over
  // several of them.
  std::vector<std::string> Listing() {
    std::vector<std::string> all;
    for (const TSetupNotice& n : Notices) all.insert(all.end(), n.Lines.begin(), n.Lines.end());
    return all;
  }
  // Counts how often a command word has reached the controller since Open began recording. 0x0001
  // is HALT, so a count of zero shows that the controller was never asked to halt.
  size_t CommandCount(uint16_t word) {
    const auto c = Commands.Values();
    return static_cast<size_t>(std::count(c.begin(), c.end(), word));
  }

  std::unique_ptr<TSystemSetupSession> Session;
  std::vector<TSetupNotice> Notices;
  Recorded<uint16_t> Commands;
  bool StopBeforeNotice = false;
  // Stops the controller before the notice after the first one: a listing spans several notices,
  // and on a busy machine they may all come within the first wait.
  bool StopAfterFirstNotice = false;
  // Names the request whose next notice shall find the controller stopped. The handler clears it
  // when it fires.
  std::optional<TSetupRequest> StopBefore;
  // The fault for the next information notice. The handler clears it after use, so a test sets it
  // again for each round and reads the outcome from Faulted.
  std::optional<TVcFault> FaultInfo;
  std::vector<TSetupNotice> Faulted;
};

// The same fixture with the software controller chosen in the base class.
class SoftwareControllerSetup : public SystemSetup {
 protected:
  SoftwareControllerSetup() : SystemSetup(true) {}
};

}  // namespace

// Sunday is 0 and Saturday 6. 16.5.2011 was a Monday and gives 1, 27.12.2026 is a Sunday and gives
// 0, and 1.1.2000 was a Saturday and gives 6.
TEST(SystemSetupClock, WeekdaysCountFromSunday) {
  EXPECT_EQ(WeekdayOf(2011, 5, 16), 1);
  EXPECT_EQ(WeekdayOf(2026, 12, 27), 0);
  EXPECT_EQ(WeekdayOf(2000, 1, 1), 6);
}

TEST_F(SystemSetup, TheFirstNoticeReadsTheNetworkSettingsAndFillsTheLabels) {
  Open();
  const TSetupNotice& first = First();
  EXPECT_TRUE(first.FirstNotice);
  EXPECT_FALSE(first.SoftwareController);
  ASSERT_TRUE(first.Network);
  EXPECT_EQ(first.Network->IP, "192.168.001.010");
  EXPECT_EQ(first.Network->Mask, "255.255.255.000");
  EXPECT_EQ(first.Network->Gateway, "192.168.001.001");
  EXPECT_NE(first.Labels.Time, "-");
  EXPECT_NE(first.Labels.Run, "-");
  EXPECT_TRUE(first.Lines.empty()) << "no listing outside extended mode";
  // Awaiting adds to Notices and can invalidate the reference first, so it is not used from here
  // on. A later information notice brings no network settings; they come with the first one.
  const TSetupNotice second = Await(TSetupRequest::Info);
  EXPECT_FALSE(second.FirstNotice);
  EXPECT_FALSE(second.Network);
}

TEST_F(SoftwareControllerSetup, TheSoftwareControllerShowsNoNetworkAndGetsNoListing) {
  // Extended mode is asked for, so the empty listing comes from the kind of controller and not
  // from the mode.
  Open(true);
  EXPECT_TRUE(First().SoftwareController);
  EXPECT_FALSE(First().Network);
  // Further polls give a listing that started late the chance to show up before the check.
  PumpPolls(3);
  EXPECT_TRUE(Listing().empty());
}

TEST_F(SystemSetup, RequestsRunInTheOrderAddedAfterTheInformationNotice) {
  Open();
  TPasswordEdits edits;
  // Both requests are queued before any message is pumped, so neither can finish before the other
  // is waiting. That also keeps the first clock request pending when the second one is refused.
  ASSERT_TRUE(Session->QueuePasswords(edits));
  ASSERT_TRUE(Session->QueueClock({2011, 5, 16, 19, 44, 46}));
  EXPECT_FALSE(Session->QueueClock({2011, 5, 16, 19, 44, 46})) << "one clock request at a time";
  ASSERT_TRUE(PumpUntil([&] { return !Session->Pending(TSetupRequest::Password) && !Session->Pending(TSetupRequest::Clock); }));
  std::vector<TSetupRequest> order;
  for (const TSetupNotice& n : Notices) order.push_back(n.Request);
  // The neighbours of the password notice show the order: information before it, the clock right
  // after it. The check against begin() is needed before stepping back one place.
  const auto password = std::find(order.begin(), order.end(), TSetupRequest::Password);
  ASSERT_NE(password, order.end());
  ASSERT_NE(password, order.begin());
  EXPECT_EQ(*(password - 1), TSetupRequest::Info);
  EXPECT_EQ(*(password + 1), TSetupRequest::Clock);
}

TEST_F(SystemSetup, TheClockSetShowsInTheSystemInformationBlock) {
  Open();
  ASSERT_TRUE(Session->QueueClock({2011, 5, 16, 19, 44, 46}));
  EXPECT_TRUE(Await(TSetupRequest::Clock).Ok);
  // The block holds year, month, day, hour, minute and second, one byte each, with the year
  // counted from 2000: 2011 becomes 11.
  EXPECT_EQ(Absolute(Controller, vc::SystemInfo + 54, 6), (std::vector<uint8_t>{11, 5, 16, 19, 44, 46}));
  std::vector<uint8_t> clock;
  Controller.WithMemory([&](TVcMemory& m) { clock.assign(m.Clock.begin(), m.Clock.end()); });
  // The seventh byte is the weekday in the same count as WeekdayOf, where Monday is 1.
  EXPECT_EQ(clock[6], 1) << "16.5.2011 was a Monday";
}

TEST_F(SystemSetup, NetworkWriteThenReadShowsTheNewTextsAndEndsTheOtherRequests) {
  Open();
  ASSERT_TRUE(Session->QueueNetwork({"10.0.0.20", "255.0.0.0", "0.0.0.0"}));
  ASSERT_TRUE(Session->QueueClock({2011, 5, 16, 19, 44, 46}));
  const TSetupNotice n = Await(TSetupRequest::Network);
  EXPECT_TRUE(n.Ok) << n.Reason;
  // The clock request was queued behind the network request and is dropped when the write
  // succeeds. After a failed write it would still run, as the tests of refused and failed writes
  // show.
  EXPECT_FALSE(Session->Pending(TSetupRequest::Clock));
  EXPECT_EQ(CommandCount(0x0001), 1u);
  EXPECT_EQ(CommandCount(0x00B9), 1u);
  std::vector<uint8_t> block;
  Controller.WithMemory([&](TVcMemory& m) { block = m.NetworkBlock; });
  const auto settings = ReadNetworkSettings(block);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->IP, "010.000.000.020");
  EXPECT_EQ(settings->Gateway, "000.000.000.000");
  // The polls give a clock request that was wrongly kept the time to send its notice.
  PumpPolls(3);
  for (const TSetupNotice& later : Notices) EXPECT_NE(later.Request, TSetupRequest::Clock);
  EXPECT_TRUE(Session->ResetController());
}

TEST_F(SystemSetup, SettingsThatCouldCutTheControllerOffAreNeitherQueuedNorWritten) {
  Open();
  std::vector<uint8_t> before;
  Controller.WithMemory([&](TVcMemory& m) { before = m.NetworkBlock; });
  // One reason for each row: a mask with a gap between its set bits, a mask with no bits set, a
  // loopback address and a multicast address. They are refused when queued, before anything is
  // sent.
  for (const TNetworkSettings& bad : {TNetworkSettings{"10.0.0.20", "255.0.255.0", "0.0.0.0"},
                                      TNetworkSettings{"10.0.0.20", "0.0.0.0", "0.0.0.0"},
                                      TNetworkSettings{"127.0.0.1", "255.0.0.0", "0.0.0.0"},
                                      TNetworkSettings{"224.0.0.5", "255.0.0.0", "0.0.0.0"}})
    EXPECT_FALSE(Session->QueueNetwork(bad)) << bad.IP << " " << bad.Mask;
  EXPECT_FALSE(Session->Pending(TSetupRequest::Network));
  PumpPolls(3);
  std::vector<uint8_t> after;
  Controller.WithMemory([&](TVcMemory& m) { after = m.NetworkBlock; });
  EXPECT_EQ(after, before);
  EXPECT_EQ(CommandCount(0x0001), 0u) << "not even halted";
}

TEST_F(SystemSetup, AControllerThatRefusesHaltGetsNoNetworkBlockAndKeepsTheConnection) {
  Open();
  std::vector<uint8_t> before;
  Controller.WithMemory([&](TVcMemory& m) { before = m.NetworkBlock; });
  // Wraps the controller's own handler, which is fetched before it is replaced. Only the two data
  // bytes 00 01, the HALT command, are refused; everything else goes to the original handler, so
  // the link and the other requests go on working.
  Controller.SetHandler(9, [inner = Controller.Handler(9)](TVcMemory& m, const TVcRequest& r) {
    if (r.Data.size() == 2 && r.Data[0] == 0x00 && r.Data[1] == 0x01) return TVcReply::Refused();
    return inner(m, r);
  });
  // Counted before queuing, because the network and clock notices may arrive in one pump. Awaiting
  // the clock from the current end of the list could then miss a notice already there.
  const size_t queued = Notices.size();
  ASSERT_TRUE(Session->QueueNetwork({"10.0.0.20", "255.0.0.0", "10.0.0.1"}));
  ASSERT_TRUE(Session->QueueClock({2011, 5, 16, 19, 44, 46}));
  const TSetupNotice n = Await(TSetupRequest::Network, 10000, queued);
  EXPECT_FALSE(n.Ok);
  EXPECT_EQ(n.Reason, "the controller did not switch to HALT");
  std::vector<uint8_t> after;
  Controller.WithMemory([&](TVcMemory& m) { after = m.NetworkBlock; });
  EXPECT_EQ(after, before);
  // This command is still sent once although HALT was refused, while the network block stays as it
  // was.
  EXPECT_EQ(CommandCount(0x00B9), 1u);
  EXPECT_TRUE(Await(TSetupRequest::Clock, 10000, queued).Ok) << "the connection stays and the other requests run";
}

TEST_F(SystemSetup, ABlockOfAnotherVersionIsNeitherWrittenNorHalted) {
  std::vector<uint8_t> before;
  // The block is changed before the session opens, so the first notice already meets it and
  // reports no network settings.
  Controller.WithMemory([&](TVcMemory& m) {
    m.NetworkBlock[3] = 0;
    before = m.NetworkBlock;
  });
  Open();
  EXPECT_FALSE(First().Network);
  // The settings themselves are valid, so the request is accepted. It fails only when it is
  // carried out, before HALT and before the write, which is why Sent is false and no 0x0001 is
  // counted.
  ASSERT_TRUE(Session->QueueNetwork({"10.0.0.20", "255.0.0.0", "10.0.0.1"}));
  const TSetupNotice n = Await(TSetupRequest::Network);
  EXPECT_FALSE(n.Ok);
  EXPECT_FALSE(n.Sent);
  EXPECT_EQ(CommandCount(0x0001), 0u);
  std::vector<uint8_t> block;
  Controller.WithMemory([&](TVcMemory& m) { block = m.NetworkBlock; });
  EXPECT_EQ(block, before);
}

TEST_F(SystemSetup, AFailedNetworkWriteRunsAgainAndKeepsTheConnection) {
  Open();
  // An empty reply leaves service 34 unanswered, so the network write cannot complete. The handler
  // is replaced after Open, so the opening reads are not affected.
  Controller.SetHandler(34, [](TVcMemory&, const TVcRequest&) { return TVcReply{}; });
  const size_t queued = Notices.size();
  ASSERT_TRUE(Session->QueueNetwork({"10.0.0.20", "255.0.0.0", "10.0.0.1"}));
  ASSERT_TRUE(Session->QueueClock({2011, 5, 16, 19, 44, 46}));
  // The unanswered write runs into the link's timeouts and retries: slow on a busy machine. The
  // clock's notice may come in the same pump as the network's.
  const TSetupNotice n = Await(TSetupRequest::Network, 30000, queued);
  EXPECT_FALSE(n.Ok);
  // The failed write still ends with this command, sent once even though the link tried the write
  // several times.
  EXPECT_EQ(CommandCount(0x00B9), 1u);
  EXPECT_TRUE(Await(TSetupRequest::Clock, 30000, queued).Ok) << "the connection stays and the other requests run";
}

TEST_F(SystemSetup, PasswordDigestsGoToTheIdentificationEntryAndTheControllerToRun) {
  Open();
  TPasswordEdits edits;
  edits[0].Text = "abc";
  edits[1].Text = "pw29";
  ASSERT_TRUE(Session->QueuePasswords(edits));
  EXPECT_TRUE(Await(TSetupRequest::Password).Ok);
  EXPECT_EQ(CommandCount(0x00A9), 1u);
  TIDInfo e = Entry();
  // This is the SHA-1 digest of the three letters typed above.
  EXPECT_EQ(Hex(e.Digest(TIDInfoDigest::Administrator)), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Hex(e.Digest(TIDInfoDigest::Configurator)), "fa5645228aa1bb50a84c4dda00147c4e1a456f3a");
  // The second digest starts at byte 20 of the entry, and its byte 12 is zero (the 00 after 4dda
  // in the text above). A copy that stopped at a zero byte would lose the seven bytes after it.
  EXPECT_EQ(e.Bytes[20 + 12], 0);
  EXPECT_EQ(e.Digest(TIDInfoDigest::User), (std::array<uint8_t, 20>{}));

  // a configurator's dialog leaves the administrator's digest as it is
  TPasswordEdits configurator;
  // The edit is disabled but still holds a text. The unchanged digest below shows that the text of
  // a disabled edit is not used.
  configurator[0].Enabled = false;
  configurator[0].Text = "other";
  configurator[2].Text = "abc";
  ASSERT_TRUE(Session->QueuePasswords(configurator));
  EXPECT_TRUE(Await(TSetupRequest::Password).Ok);
  e = Entry();
  EXPECT_EQ(Hex(e.Digest(TIDInfoDigest::Administrator)), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(e.Digest(TIDInfoDigest::Configurator), (std::array<uint8_t, 20>{}));
  EXPECT_EQ(Hex(e.Digest(TIDInfoDigest::User)), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST_F(SystemSetup, NewSystemSoftwareHaltsUploadsRunsAndKeepsTheIdentificationEntry) {
  const std::string firmware = MakeTestDir("firmware");
  ASSERT_TRUE(WriteVcFirmwareFiles(firmware, '2', '5'));
  Open();
  TPasswordEdits edits;
  edits[0].Text = "abc";
  ASSERT_TRUE(Session->QueuePasswords(edits));
  Await(TSetupRequest::Password);
  // A password is stored first so that the entry has contents to lose. The upload has to bring
  // back exactly these bytes, which the last check compares as a whole.
  const TIDInfo before = Entry();
  ASSERT_TRUE(Session->QueueSoftware(firmware));
  const TSetupNotice n = Await(TSetupRequest::Software, 30000);
  EXPECT_TRUE(n.Ok) << n.Reason;
  EXPECT_TRUE(n.RestoredIDInfo);
  EXPECT_EQ(CommandCount(0x0001), 1u);
  EXPECT_EQ(CommandCount(0x00B9), 1u);
  EXPECT_EQ(Entry().Bytes, before.Bytes);
}

TEST_F(SystemSetup, AMissingOrDamagedFirmwareFileSendsNothing) {
  const std::string firmware = MakeTestDir("damaged");
  ASSERT_TRUE(WriteVcFirmwareFiles(firmware, '2', '5'));
  std::string image;
  ASSERT_EQ(ReadWholeFile(firmware + "/" + kImageFileName, image), TReadResult::Ok);
  // One bit is flipped and the length stays the same, so only a check of the contents can notice
  // the damage.
  image[5] ^= 0x40;
  ASSERT_TRUE(WriteFileAtomic(firmware + "/" + kImageFileName, image));
  Open();
  // The empty directory stands for the missing file, the other for the damaged one. Both requests
  // are accepted when queued and fail when carried out, with a reason and with nothing sent. The
  // halt count after the loop covers both rounds.
  for (const std::string& dir : {MakeTestDir("empty"), firmware}) {
    ASSERT_TRUE(Session->QueueSoftware(dir));
    const TSetupNotice n = Await(TSetupRequest::Software);
    EXPECT_FALSE(n.Ok);
    EXPECT_FALSE(n.Sent);
    EXPECT_FALSE(n.Reason.empty());
  }
  EXPECT_EQ(CommandCount(0x0001), 0u);
}

TEST_F(SystemSetup, TheExtendedListingTakesOneMasterRecordANoticeThenProgramAndHistory) {
  Controller.WithMemory([](TVcMemory& m) {
    const uint32_t rec = vc::BusMasterRecords, unit = vc::Writable1, block = vc::Writable1 + 0x100;
    // Describes one unit at address 2 of the first master. All three entries use index 2: the word
    // at rec + 48, the pointer at rec + 148 and the presence byte at rec + 206. The listing shows
    // it as RM0, ADR2.
    m.PutBig16(rec + 44 + 2 * 2, 0x0101);
    m.PutBig32(rec + 140 + 4 * 2, unit);
    const uint8_t present = 1;
    m.WriteAbsolute(rec + 204 + 2, &present, 1);
    // The unit points on to a block whose name starts at byte 4 and ends with a zero, which gives
    // the ABC in the listing.
    m.PutBig32(unit + 70, block);
    const uint8_t text[8] = {1, 0, 0, 0, 'A', 'B', 'C', 0};
    m.WriteAbsolute(block, text, sizeof text);
    // One history record: a number, a packed time and four bytes for the event. The listing shows
    // the number one higher, 127 as 128, and the time as 16.05.2011 19:44:46.
    m.PutBig16(vc::ErrorHistory, 127);
    m.PutBig32(vc::ErrorHistory + 2, 0x2D613B2E);
    const uint8_t what[4] = {0xA5, 0x00, 0x43, 0x01};
    m.WriteAbsolute(vc::ErrorHistory + 6, what, 4);
  });
  Open(true);
  ASSERT_TRUE(PumpUntil([&] { return Session->ListingDone(); }));
  const std::vector<std::string> lines = Listing();
  // Compares only the start of a line, so whatever follows the given text does not matter.
  auto has = [&](const std::string& start) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(has("RM0, ADR2: ABC"));
  EXPECT_TRUE(has("PROG     : ORVAN_CPU_E2_0"));
  EXPECT_TRUE(has(" 128  16.05.2011  19:44:46 neexistujici modul"));
  EXPECT_TRUE(has("History"));
  EXPECT_TRUE(First().Lines.empty()) << "the records come one a notice after the first";
}

TEST_F(SystemSetup, AControllerThatStopsMidListingEndsItWithALine) {
  // Set before Open because the listing may run on within Open's own wait. The handler lets the
  // first notice through and stops the server ahead of the next one.
  StopAfterFirstNotice = true;
  Open(true);
  ASSERT_TRUE(PumpUntil([&] { return Session->ListingDone(); }, 20000));
  // The notice that ends the listing is the last one recorded. It carries the closing line and, as
  // its own read failed as well, empty labels.
  const TSetupNotice& last = Notices.back();
  ASSERT_FALSE(last.Lines.empty());
  EXPECT_NE(last.Lines.back().find("did not answer"), std::string::npos);
  EXPECT_EQ(last.Labels.Run, "-");
  EXPECT_FALSE(last.Ok);
}

TEST_F(SystemSetup, AControllerThatStopsBeforeARequestFailsIt) {
  Open();
  // Set after Open, so that the session starts normally and information notices still find the
  // controller running. Only the network notice meets the stopped server, and Sent stays false
  // because nothing went out.
  StopBefore = TSetupRequest::Network;
  ASSERT_TRUE(Session->QueueNetwork({"10.0.0.20", "255.0.0.0", "10.0.0.1"}));
  const TSetupNotice n = Await(TSetupRequest::Network, 30000);
  EXPECT_FALSE(n.Ok);
  EXPECT_FALSE(n.Sent);
}

TEST_F(SystemSetup, AnInformationBlockThatDoesNotReadCleanLeavesItsLabelsEmpty) {
  Open();
  for (TVcFault fault : {TVcFault::CorruptCheck, TVcFault::ShortAnswer}) {
    // Cleared for each fault, so the wait below ends with this round's notice and not with the one
    // from the round before. Faulted holds just the notices handled while a fault was active.
    Faulted.clear();
    FaultInfo = fault;
    ASSERT_TRUE(PumpUntil([&] { return !Faulted.empty(); }, 30000));
    const TSetupNotice& n = Faulted.front();
    EXPECT_FALSE(n.Ok);
    EXPECT_EQ(n.Labels.Run, "-");
    EXPECT_EQ(n.Labels.CommMin, "-");
    EXPECT_EQ(n.Labels.CommMax, "-");
    EXPECT_NE(n.Labels.Time, "-") << "the thread's copy of the system area still shows";
  }
}

TEST_F(SystemSetup, ARingTooSmallForARecordListsNoneAndIsNotCalledUnread) {
  // A ring size of 9 does not hold even one record. The listing then has its two rules with no
  // record to show, and this must not be reported as a failed read.
  Controller.WithMemory([](TVcMemory& m) { m.PutBig16(vc::SystemInfo + 116, 9); });
  Open(true);
  ASSERT_TRUE(PumpUntil([&] { return Session->ListingDone(); }));
  const std::vector<std::string> lines = Listing();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(75, '-')), 2) << "header rule and closing rule";
  // The Czech word means "to read" and would appear in a line saying that the history could not be
  // read.
  for (const std::string& l : lines) EXPECT_EQ(l.find("přečíst"), std::string::npos) << l;
}
