// The RF tools' operations step by step against a simulated RF master behind the virtual
// controller's tunnel, on a clock that the recorded waits move.
#include "online/RfBond.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "FileTestUtil.h"
#include "RecordingScheduler.h"
#include "TestEnvironment.h"
#include "platform/Archive.h"
#include "tests/link/CommThreadFixture.h"
#include "tools/virtual-controller/VcBusUnits.h"
#include "tools/virtual-controller/VcRfMaster.h"

namespace {

constexpr uint8_t kLine = 0;
constexpr uint8_t kAddress = 4;

// Each wait moves the clock; a test may act once the clock reaches a time.
class TClockedScheduler : public TRecordingScheduler {
 public:
  // The clock moves before the callback is recorded, so an action such as Stop takes effect before
  // the step this wait leads to. It runs on the first wait that brings Clock to ActAt or beyond,
  // not at an exact time.
  void After(int delayMs, std::function<void()> callback) override {
    Clock += delayMs;
    if (AtTime && Clock >= ActAt) {
      // AtTime is emptied before the call, so the action runs once and may set a new one. A
      // moved-from std::function has no specified content, hence the explicit reset.
      auto act = std::move(AtTime);
      AtTime = {};
      act();
    }
    TRecordingScheduler::After(delayMs, std::move(callback));
  }
  int64_t Clock = 0;
  int64_t ActAt = 0;
  std::function<void()> AtTime;
};

TVcRfModule Module(uint16_t type, uint16_t address, std::string description = {}, uint8_t flags = 0) {
  return {type, address, std::move(description), flags, true};
}

// Holds what outlasts a single operation. A test sets up the simulated master, connects, then
// calls Run once or several times. Each Run makes a new runner and operation, while View, the
// clock and the master's state carry over. That lets a second Run check that earlier rows are
// kept, and it is why a test that measures time after another Run must reset Clock.
class RfBondTest : public CommThreadTest {
 protected:
  TVcBusUnits Bus;
  Recorded<uint16_t> Commands;
  TClockedScheduler Scheduler;
  TRfMasterView View;

  void SetUp() override {
    CommThreadTest::SetUp();
    Bus.Install(Controller);
    RecordCommands(Controller, Commands);
    // The tests rely on this layout: slot 1 is the first gap, and slot 2 has type 0 but still
    // counts as a row, so a Reload gives three.
    Master([](TVcRfMaster& m) {
      m.Slots[0] = Module(3201, 0x1A2B, "Hall", 0x81);
      m.Slots[2] = Module(0, 0, "Lost");
      m.Slots[5] = Module(3208, 0x0505, "Kitchen");
    });
  }
  void Master(const std::function<void(TVcRfMaster&)>& setup, uint8_t line = kLine, uint8_t address = kAddress) {
    // The call with the empty lambda only asks whether a master is there. A later call for the
    // same place thus changes the existing one and keeps its recorded commands.
    if (!Bus.With<TVcRfMaster>(line, address, [](TVcRfMaster&) {})) Bus.Emplace<TVcRfMaster>(line, address);
    if (setup) Bus.With<TVcRfMaster>(line, address, setup);
  }
  TVcRfMaster Seen(uint8_t line = kLine, uint8_t address = kAddress) {
    TVcRfMaster copy;
    Bus.With<TVcRfMaster>(line, address, [&](TVcRfMaster& m) { copy = m; });
    return copy;
  }
  // Runs a job to its end; the operation is handed to `hook` before it starts.
  TStepResult Run(TRfJob job, const std::function<void(TRfBond&)>& hook = {}, uint8_t line = kLine,
                  uint8_t address = kAddress) {
    TStepRunner runner(Scheduler);
    // The operation fills the fixture's View and takes its time from the scheduler's clock, so a
    // limit of many seconds passes without real waiting.
    auto op = std::make_unique<TRfBond>(*Thread, line, address, std::move(job), View, [this] { return Scheduler.Clock; });
    // Moving the unique_ptr into the runner leaves the object where it is, so a reference kept by
    // the hook stays good while the operation lives. An AtTime action that holds one must come due
    // before Run returns.
    if (hook) hook(*op);
    std::vector<TStepResult> results;
    EXPECT_TRUE(runner.Start(std::move(op), [&](const TStepResult& r) { results.push_back(r); }));
    Scheduler.RunAll();
    // The operation must report its end exactly once, whether it succeeds, fails or is stopped.
    EXPECT_EQ(results.size(), 1u);
    return results.empty() ? TStepResult{} : results.front();
  }
  const TRfOutcome& Outcome = View.Outcome;
};

TEST_F(RfBondTest, TheTableReadShowsTheSlotsAndTheChannel) {
  ConnectAndStart();
  const auto result = Run({TRfJobKind::Reload});
  EXPECT_TRUE(result.Succeeded());
  ASSERT_EQ(View.Rows.size(), 3u);
  EXPECT_EQ(View.Rows[0].Description, "Hall [RS]");
  EXPECT_EQ(View.Rows[0].Address, "0x1A2B");
  EXPECT_EQ(View.Rows[1].Address, "-----");
  EXPECT_EQ(View.Rows[1].Description, "Lost");
  EXPECT_EQ(View.Rows[2].Record.TypeCode, 3208);
  EXPECT_EQ(View.InitialChannel, 50);
  EXPECT_EQ(View.CurrentChannel, 50);
  EXPECT_EQ(Commands.Values(), (std::vector<uint16_t>{0x0001})) << "HALT and nothing switches back";

  // A second read into the same View: InitialChannel keeps the first channel seen and only
  // CurrentChannel follows, so 50 against 53 shows the change.
  Master([](TVcRfMaster& m) { m.Channel = 53; });
  EXPECT_TRUE(Run({TRfJobKind::Reload}).Succeeded());
  EXPECT_EQ(View.InitialChannel, 50);
  EXPECT_EQ(View.CurrentChannel, 53);
}

TEST_F(RfBondTest, GarbageRepliesKeepTheList) {
  ConnectAndStart();
  ASSERT_TRUE(Run({TRfJobKind::Reload}).Succeeded());
  ASSERT_EQ(View.Rows.size(), 3u);
  Master([](TVcRfMaster& m) {
    m.Garbage = true;
    // With the slots emptied as well, three rows afterwards can only be those of the first Reload.
    m.Slots = {};
  });
  EXPECT_EQ(Run({TRfJobKind::Reload}).Outcome.Failure().Key, "msgRFNoAnswer") << "not the old rows as a success";
  EXPECT_EQ(View.Rows.size(), 3u);
}

TEST_F(RfBondTest, AddOnceOverTheRouterSendsCommandOneWith0x80AndReadsTheTableAgain) {
  ConnectAndStart();
  TRfJob job{TRfJobKind::Command, 1, 0x80};
  const auto result = Run(job);
  EXPECT_TRUE(result.Succeeded()) << Outcome.Break;
  const TVcRfMaster seen = Seen();
  ASSERT_EQ(seen.Commands.size(), 1u);
  EXPECT_EQ(seen.Commands[0], (std::vector<uint8_t>{1, 0x80}));
  // The new module sits in slot 1, the gap between 0 and 2, and rows follow slot order, so it
  // comes second. It shows up because the table is read again after the command.
  ASSERT_EQ(View.Rows.size(), 4u);
  EXPECT_EQ(View.Rows[1].Record.Slot, 1);
  EXPECT_EQ(View.Rows[1].Record.Address, 0x4A01);
}

TEST_F(RfBondTest, AMasterBusyForEverBreaksOffAfterThirtySeconds) {
  Master([](TVcRfMaster& m) { m.BusyPolls = -1; });
  ConnectAndStart();
  const auto result = Run({TRfJobKind::Command, 4, 0});
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.Outcome.Failure().Key, "msgBONDerror");
  EXPECT_EQ(Outcome.Break, "break #10");
  // The clock starts at 0 in this test, so it shows the time spent. The upper bound catches an
  // operation that notices the limit much too late.
  EXPECT_GE(Scheduler.Clock, kRfBusyLimitMs);
  EXPECT_LT(Scheduler.Clock, kRfBusyLimitMs + 1000);
}

TEST_F(RfBondTest, StopBreaksOffTheBondingAndEndsTheScanWithItsDuration) {
  Master([](TVcRfMaster& m) { m.BusyPolls = -1; });
  ConnectAndStart();
  Scheduler.ActAt = 1000;
  // Stop shares its message key with the time limit; only the break text, #8 against #10, tells
  // the two apart.
  auto result = Run({TRfJobKind::Command, 1, 0}, [this](TRfBond& op) { Scheduler.AtTime = [&op] { op.Stop(); }; });
  EXPECT_EQ(result.Outcome.Failure().Key, "msgBONDerror");
  EXPECT_EQ(Outcome.Break, "break #8");

  Master([](TVcRfMaster& m) {
    m.BusyPolls = 1;
    m.Identity = 1131;
  });
  // The first Run left the clock at 1000 or more. Starting from 0 again, a Stop at 70000 ms gives
  // a scan of 70 seconds.
  Scheduler.Clock = 0;
  Scheduler.ActAt = 70000;
  result = Run({TRfJobKind::Scan}, [this](TRfBond& op) { Scheduler.AtTime = [&op] { op.Stop(); }; });
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(Outcome.ScanSeconds, 70);
  EXPECT_EQ(Outcome.Scan.Receptions, 321);
  EXPECT_EQ(Outcome.Scan.MaxLevel, 90);
  EXPECT_EQ(Outcome.Scan.MinLevel, 12);
  const TVcRfMaster seen = Seen();
  // The master's list spans both Runs: entry 0 is the bonding command, and the scan added the
  // other two, both with code 8.
  ASSERT_EQ(seen.Commands.size(), 3u);
  EXPECT_EQ(seen.Commands[1][0], 8);
  EXPECT_EQ(seen.Commands[2][0], 8);
}

TEST_F(RfBondTest, PingSendsItsFieldsAndAnOtherUnitRefusesIt) {
  ConnectAndStart();
  TRfJob job{TRfJobKind::Ping};
  job.PingTarget = 0x85;
  job.PingRepeats = 20;
  job.PingLength = 33;
  auto result = Run(job);
  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(Outcome.Ping.Received, 9);
  EXPECT_EQ(Outcome.Ping.Sent, 10);
  ASSERT_EQ(Seen().Pings.size(), 1u);
  EXPECT_EQ(Seen().Pings[0], (std::vector<uint8_t>{0x85, 20, 33}));

  Master([](TVcRfMaster& m) { m.Identity = 3128; });
  result = Run(job);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.Outcome.Failure().Key, "msgNonSuported");
  // Still one ping: the other unit is refused before a ping goes out to it.
  EXPECT_EQ(Seen().Pings.size(), 1u);
}

TEST_F(RfBondTest, TheBackupPacksTheMastersDataInAFolderOfItsOwn) {
  const std::string project = MakeTestDir("rfbackup");
  // The project's own tmp folder must survive, so the backup may not clear away a folder of that
  // name when it tidies up.
  PutFile(project + "/tmp/keep.txt", "mine");
  // This call only creates the master, which starts without modules. Slot 7 is then its only one
  // and gives ModuleIdent8.bin, the slot number plus one.
  Master({}, 3, 2);
  Master([](TVcRfMaster& m) { m.Slots[7] = Module(3230, 0x0707, "Roof"); }, 3, 2);
  ConnectAndStart();
  struct TCase {
    uint8_t Line, Address;
    const char* Zip;
    std::vector<std::string> Entries;
  } cases[] = {
      {kLine, kAddress, "RF.zip", {"EEPROM.bin", "ModuleIdent1.bin", "ModuleIdent3.bin", "ModuleIdent6.bin", "ModuleInfo.bin"}},
      {3, 2, "RF2.zip", {"EEPROM.bin", "ModuleIdent8.bin", "ModuleInfo.bin"}},
  };
  for (const TCase& c : cases) {
    TRfJob job{TRfJobKind::Backup};
    job.ProjectFolder = project;
    const auto result = Run(job, {}, c.Line, c.Address);
    EXPECT_TRUE(result.Succeeded()) << c.Zip;
    EXPECT_EQ(Outcome.BackupPath, project + "/" + c.Zip);
    std::vector<TZipEntryInfo> entries;
    ASSERT_TRUE(ZipList(project + "/" + c.Zip, entries)) << c.Zip;
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.Name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.Entries) << c.Zip;
  }
  EXPECT_EQ(GetFile(project + "/tmp/keep.txt"), "mine");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(project)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"RF.zip", "RF2.zip", "tmp"})) << "the work folder is gone";
}

TEST_F(RfBondTest, ASilentMasterReloadsNothingAndSaysSo) {
  ConnectAndStart();
  ASSERT_TRUE(Run({TRfJobKind::Reload}).Succeeded());
  ASSERT_EQ(View.Rows.size(), 3u);
  Master([](TVcRfMaster& m) { m.Silent = true; });
  const auto result = Run({TRfJobKind::Reload});
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(result.Outcome.Failure().Key, "msgRFNoAnswer");
  EXPECT_EQ(View.Rows.size(), 3u) << "the earlier rows stay";
}

TEST_F(RfBondTest, ABackupMissingAPartFailsAndKeepsTheEarlierArchive) {
  const std::string project = MakeTestDir("rfbackupfail");
  ConnectAndStart();
  TRfJob job{TRfJobKind::Backup};
  job.ProjectFolder = project;
  ASSERT_TRUE(Run(job).Succeeded());
  const std::string zip = project + "/RF.zip";
  const std::string good = GetFile(zip);
  ASSERT_FALSE(good.empty());
  const struct {
    const char* Name;
    std::function<void(TVcRfMaster&)> Fault;
  } cases[] = {
      {"silent", [](TVcRfMaster& m) { m.Silent = true; }},
      {"no EEPROM", [](TVcRfMaster& m) { m.Eeprom.clear(); }},
      {"garbage", [](TVcRfMaster& m) { m.Garbage = true; }},
  };
  for (const auto& c : cases) {
    // Starting from a default master keeps the faults from adding up. It also drops the bonded
    // modules, so an archive written by mistake would differ from the good one.
    Master([](TVcRfMaster& m) { m = TVcRfMaster{}; });
    Master(c.Fault);
    const auto result = Run(job);
    EXPECT_FALSE(result.Succeeded()) << c.Name;
    EXPECT_EQ(result.Outcome.Failure().Key, "msgRFBackupError") << c.Name;
    // The successful Run had set this path, so a failed one has to clear it.
    EXPECT_TRUE(Outcome.BackupPath.empty()) << c.Name;
    EXPECT_EQ(GetFile(zip), good) << c.Name;
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(project)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{"RF.zip"})) << c.Name << ": the work folder is gone";
  }
}

}  // namespace
