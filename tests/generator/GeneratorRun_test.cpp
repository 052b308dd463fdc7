/*
 * Runs the generator on copies of small test projects and checks what it leaves behind: posted
 * usage messages, files in the work folder, changes to the project, and calls on the link.
 * TCountRun holds one run's inputs. Without a link it is a counting run, and with a
 * TTestGeneratorLink it is an on-line run. Since a run frees its building state at the end, tests
 * look inside through an extra building phase, usually Capture, which copies the state into a
 * TSeen. The runs share the folder named by GeneratorWorkDir and some program-wide flags, so a
 * test that alters either must put it back.
 */
#include <gtest/gtest.h>

#include "common/Crypt_function.h"
#include <cctype>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "FileTestUtil.h"
#include "GeneratorTestLink.h"
#include "GoldenRun.h"
#include "TestEnvironment.h"
#include "common/Globals.h"
#include "generator/program/WorkFolderFile.h"
#include "generator/run/GeneratorRun.h"
#include "link/Synplccom.h"
#include "platform/DebugOut.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kGuid0 = "{0A000000-0000-0000-0000-000000000000}";

std::string CopyProject(const std::string& name) { return CopyTestData("count", name); }

// Taking the messages empties the target's queue, so a test can read one run's messages just once
// and must keep the returned vector if it needs them again.
std::vector<TMessage> Posted(TDirectMessageTarget& wnd) {
  auto q = wnd.TakePosted();
  return std::vector<TMessage>(q.begin(), q.end());
}

// The system module's sixteen alarm-group blocks and the GSM gateway block, made in every run, lie
// between the event bytes and the end code's collector byte.
constexpr uint16_t kAlarmGroupBytes = 16 * 49;
constexpr uint16_t kAlarmGroupBlocks = 16;
constexpr uint16_t kGatewayBytes = 21;
constexpr uint16_t kGatewayBlocks = 1;
// 16 x 49 = 784 bytes for the alarm groups plus 21 for the gateway gives 805 bytes in 17 blocks.
// The expected figures below add these to the project's own share, so a change of block size needs
// an edit here and not in each test.
constexpr uint16_t kEveryRunBytes = kAlarmGroupBytes + kGatewayBytes;
constexpr uint16_t kEveryRunBlocks = kAlarmGroupBlocks + kGatewayBlocks;
// The project's one alarm user: its user block (6 bytes) and, when its login event is in the run's
// list, the login copy (10 bytes); then the alarm code label, which has no data. The system module
// of these runs has the ID 0, so no alarm group of it gets the siren.
constexpr uint16_t kUserBlockBytes = 6;
constexpr uint16_t kUserBytes = kUserBlockBytes + 10;
constexpr uint16_t kUserAndAlarmBlocks = 3;
// The switching module's push-buttons switch its two outputs directly, as in the build run: four
// instructions each (two code units together) and a scratch byte each.
constexpr uint16_t kDirectControlBytes = 2;

// The returned list owns its modules. TCountRun keeps it and passes the run a bare pointer, so the
// list has to outlive the run.
std::unique_ptr<THardwareList> SmallHardware() {
  auto list = std::make_unique<THardwareList>();
  list->push_back(std::make_unique<THardware_Module>(mtSystemModule, 0, 0));
  list->push_back(std::make_unique<THardware_Module>(3119, 5, 1));
  return list;
}

// What a building phase sees, copied before the run frees it.
struct TSeen {
  std::vector<int32_t> PlanUsed;
  std::vector<uint8_t> Marks;
  std::vector<uint8_t> HardMap;
  std::size_t FBcode = 0, FBptr = 0, NoREM = 0, REM = 0;
  uint16_t Reserved = 0;
  // Starts at a value no test expects, so a capture that never ran shows up as a failed comparison
  // instead of passing for a real label number.
  uint16_t NextLabel = 0xFFFF;
  TPointerAreaMap AreaMap{};
  int Base = 0;
  int32_t StrIL = 0, EndIL = 0;
  std::vector<std::pair<int32_t, int>> Positions;
  bool PlanUses65792 = false;
};

// The phase holds a reference to the caller's TSeen, which must therefore still exist when Run is
// called. It returns Continue, so the run goes on as if the phase were not there.
TBuildingPhase Capture(TSeen& seen) {
  return [&seen](GeneratorRun& run) {
    seen.PlanUsed = run.PlanUsedAddresses.Addresses;
    seen.PlanUses65792 = run.PlanUses(65792);
    seen.Marks = run.EventUseMarks;
    seen.HardMap = run.Program.HardMap;
    seen.FBcode = run.Program.FBcode.size();
    seen.FBptr = run.Program.FBptr.size();
    seen.NoREM = run.Program.DataSpaceNoREM.size();
    seen.REM = run.Program.DataSpaceREM.size();
    seen.Reserved = run.ui_PTR_NoREM();
    seen.NextLabel = run.Program.NextLabel;
    seen.AreaMap = run.Program.AreaMap;
    seen.Base = run.EventPositionBase;
    seen.StrIL = run.StrIL->DataOffset;
    seen.EndIL = run.EndIL->DataOffset;
    // The positions are appended while the other fields are overwritten, so each run needs a fresh
    // TSeen; a second capture into the same one would list the events twice.
    for (const auto& ev : *run.Events) seen.Positions.emplace_back(ev->PosByte, ev->PosBit);
    return TPhaseResult::Continue;
  };
}

// One run with everything it borrows. Dir must stay declared before Project, because members are
// initialised in that order and Project opens a file inside Dir. Each test passes its own name,
// which gives it its own copy of the project to change.
struct TCountRun {
  std::string Dir;
  TMemIniFile Project;
  std::unique_ptr<THardwareList> Hardware = SmallHardware();
  TDirectMessageTarget Wnd;
  TGeneratorOptions Options;
  std::vector<std::string> Messages;

  explicit TCountRun(const std::string& name) : Dir(CopyProject(name)), Project(Dir + "/project.oxrm") {
    // Options points at this object's own Messages, so a copied or moved TCountRun would still
    // write into the first one. Create it in place and leave it there.
    Options.Messages = &Messages;
  }
  // A null link makes it a counting run. With null events the run works on the events stored with
  // the project; a test that passes its own list decides the event count itself.
  bool Run(TGeneratorLink* link = nullptr, TEventList* events = nullptr) {
    return GenerujSouborProNahraniDoPLC(&Project, link, &Wnd, Hardware.get(), events, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, Options);
  }
};

struct TExpectedMessage {
  uint32_t Msg;
  uintptr_t W;
  intptr_t L;
};

void ExpectMessages(const std::vector<TMessage>& got, const std::vector<TExpectedMessage>& want) {
  // A fatal assertion leaves just this helper, not the calling test. It has to come before the
  // loop, which would otherwise index past the end of a shorter message list.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].Msg, want[i].Msg);
    EXPECT_EQ(got[i].WParam, want[i].W);
    EXPECT_EQ(got[i].LParam, want[i].L);
  }
}

TEST(GeneratorRun, CountingRunOfTheSmallProject) {
  TCountRun run("count-small");
  // Taken before the run so that the comparison at the end proves that counting changes nothing in
  // the project's own folder.
  const auto before = Snapshot(run.Dir);
  const std::string work = GeneratorWorkDir();
  // A leftover that the run has to clear away. The checks further down want it gone from the work
  // folder and also from the folder where old contents are set aside.
  PutFile(work + "/stale.txt", "left from an earlier run");
  TSeen seen;
  run.Options.ExtraBuildingPhases.push_back(Capture(seen));

  ASSERT_TRUE(run.Run());

  // Five events: 4 + 2 x 1 reserved bytes; the three marked events' call and "Clear Events" blocks
  // (6 x 10 bytes) and the end code's collector byte; the system module's alarm groups take 2
  // retentive bytes. The system point's watch of the power supply adds 80 bytes of code.
  ExpectMessages(Posted(run.Wnd), {{WM_GEN_CODE_USAGE, 0x1C49, 0x3000},
                                   {WM_GEN_NOREM_USAGE, 67 + kEveryRunBytes + kUserBytes + kDirectControlBytes, 0},
                                   {WM_GEN_REM_USAGE, 2, 0},
                                   {WM_GEN_CODE_USAGE, 0x1C48, 0}});
  // The alarm user's event and the two it reaches through calls; not the one that only calls itself.
  EXPECT_EQ(seen.Marks.at(0), 0x07);
  // Off line there is no base address to place events from, and -1 stands for that. The on-line
  // test expects 17116 here.
  EXPECT_EQ(seen.Base, -1);
  // Off line the stored positions stay as loaded.
  EXPECT_EQ(seen.Positions, (std::vector<std::pair<int32_t, int>>{{50, 1}, {51, 2}, {52, 3}, {53, 4}, {-1, -1}}));
  // The list keeps repeats and -1 entries just as the plans yield them: 65792 occurs twice. Code
  // that reads it may not take the entries as unique or valid.
  EXPECT_EQ(seen.PlanUsed, (std::vector<int32_t>{65792, -1, 65792, 131329}));
  EXPECT_TRUE(seen.PlanUses65792);
  EXPECT_FALSE(fs::exists(work + "/config.log"));
  EXPECT_FALSE(fs::exists(work + "/stale.txt"));
  EXPECT_TRUE(fs::is_empty(SetAsideFolder(work)));
  EXPECT_FALSE(fs::exists(work + "/orvan.fb"));
  // The module declarations are the on-line run's: the counting run is interactive work.
  EXPECT_FALSE(fs::exists(work + "/konfig_debug.st"));
  EXPECT_EQ(Snapshot(run.Dir), before);
  // The mask removes bits outside the ordinary permissions before comparing. What remains must be
  // full access for the owner and nothing for group or others.
  EXPECT_EQ(fs::status(work).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(run.Messages.empty());
}

TEST(GeneratorRun, DebugModeAddsTheStatistics) {
  TCountRun run("count-debug");
  run.Options.DebugMode = true;
  // The arguments are also echoed in the header of orvan.fb, which is checked below. DebugMode is
  // set separately through the options.
  run.Options.Arguments = {"/DEBUG", "/USEHARDMAP"};
  ASSERT_TRUE(run.Run());
  // The opening label, the event walk's six blocks and the two label blocks of the direct control
  // and end code.
  ExpectMessages(Posted(run.Wnd), {{WM_GEN_CODE_USAGE, 0x1C49, 0x3000},
                                   {WM_GEN_NOREM_USAGE, 67 + kEveryRunBytes + kUserBytes + kDirectControlBytes, 30000},
                                   {WM_GEN_REM_USAGE, 2, 16382},
                                   {WM_GEN_FB_USAGE, 9 + kEveryRunBlocks + kUserAndAlarmBlocks, 3000},
                                   {WM_GEN_NOREM_USAGE, 67 + kEveryRunBytes + kUserBytes + kDirectControlBytes, 0},
                                   {WM_GEN_REM_USAGE, 2, 0},
                                   {WM_GEN_CODE_USAGE, 0x1C48, 0}});
  // The statistics messages carry the limits 30000, 16382 and 3000 as their last value, while the
  // closing figures carry 0 there. The block count is 9 + 17 + 3 = 29.
  const std::string fb = GetFile(GeneratorWorkDir() + "/orvan.fb");
  EXPECT_EQ(fb.substr(0, 6), "OXR : ");
  EXPECT_NE(fb.find("\r\n/DEBUG /USEHARDMAP \r\n"), std::string::npos);
  EXPECT_NE(fb.find("0x02  SA      |  17   |    0 x\r\n"), std::string::npos);
}

// The reserve is 4 bytes plus 2 for each started group of eight events. So 8 events need 4 + 2 =
// 6, 9 events need 4 + 4 = 8, and 20 events, being three groups, need 10.
TEST(GeneratorRun, ReservedEventBytesFollowTheEventCount) {
  struct TCase {
    int Events;
    uint16_t Reserved;
  };
  for (const TCase c : {TCase{0, 4}, TCase{1, 6}, TCase{8, 6}, TCase{9, 8}, TCase{20, 10}}) {
    SCOPED_TRACE(c.Events);
    TCountRun run("count-reserved-" + std::to_string(c.Events));
    // The events handed in here do not include the alarm user's login event, so the expected sums
    // use kUserBlockBytes alone, without the 10 bytes of the login copy.
    TEventList events;
    for (int i = 0; i < c.Events; ++i) events.push_back(std::make_unique<TMasterEventList>(true));
    TSeen seen;
    run.Options.ExtraBuildingPhases.push_back(Capture(seen));
    ASSERT_TRUE(run.Run(nullptr, &events));
    // The end code's collector byte follows the event bytes.
    EXPECT_EQ(seen.Reserved, c.Reserved + kEveryRunBytes + kUserBlockBytes + 1);
    // Must be fatal, since the lines below index the map at addresses above 17112 and would read
    // outside a map that was never captured.
    ASSERT_EQ(seen.HardMap.size(), kHardMapSize);
    for (uint32_t a = 17112; a < 17112u + c.Reserved; ++a) EXPECT_EQ(seen.HardMap[a], 0xFF) << a;
    // With no events this is 17112 + 4 + 805 + 6 = 17927. The byte after it must still be free:
    // the direct control's scratch bytes are booked after the extra phases, so the capture does
    // not see them.
    const uint32_t collector = 17112u + c.Reserved + kEveryRunBytes + kUserBlockBytes;
    EXPECT_EQ(seen.HardMap[collector], 0xFF);
    EXPECT_EQ(seen.HardMap[collector + 1], 0);
  }
}

TEST(GeneratorRun, DefaultMapSizesTheCountingRun) {
  TCountRun run("count-default-map");
  TEventList events;
  for (int i = 0; i < 20; ++i) events.push_back(std::make_unique<TMasterEventList>(true));
  TSeen seen;
  run.Options.ExtraBuildingPhases.push_back(Capture(seen));
  ASSERT_TRUE(run.Run(nullptr, &events));
  // These sizes come from the default map, as there is no link to ask. They are the same numbers
  // that the debug statistics report as limits.
  EXPECT_EQ(seen.FBcode, 3000u);
  EXPECT_EQ(seen.FBptr, 3000u);
  EXPECT_EQ(seen.NoREM, 30000u);
  EXPECT_EQ(seen.REM, 16382u);
  // The opening label's, the alarm code's, then the direct control and end code labels.
  EXPECT_EQ(seen.NextLabel, 4);
  EXPECT_EQ(seen.StrIL, 0);
  EXPECT_EQ(seen.EndIL, 0);
  // The retentive space less the system module's two alarm-group bytes at its start.
  for (uint32_t a = 0; a < kHardMapSize; ++a) {
    // Retentive bytes are free from 4 to 16383. The other space runs from 17112 to 47111, less 10
    // event bytes at its start and the collector byte at 17112 + 10 + 805 + 6 = 17933. The 811
    // block bytes between them count in the reserved total but stay 0 in the map.
    const bool free =
        (a >= 4 && a <= 16383) ||
        (a >= 17112 + 10 && a <= 47111 && a != 17112u + 10 + kEveryRunBytes + kUserBlockBytes);
    ASSERT_EQ(seen.HardMap[a], free ? 0 : 0xFF) << a;
  }
  // The areas lie end to end: each start is the previous start plus its size, for example 0x4000 +
  // 0x1800 = 0x5800. The last one ends at 0xFFFC. Changing one size moves all the starts after it.
  const TAreaSpan want[5] = {{0, 0x2000}, {0x2000, 0x2000}, {0x4000, 0x1800}, {0x5800, 0x0800}, {0x6000, 0x9FFC}};
  const TAreaSpan got[5] = {seen.AreaMap.X, seen.AreaMap.Y, seen.AreaMap.S, seen.AreaMap.D, seen.AreaMap.R};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(got[i].Start, want[i].Start) << i;
    EXPECT_EQ(got[i].Size, want[i].Size) << i;
  }
}

// The hardware list is checked before any real work: the run logs its name, returns false and
// posts nothing, not even the closing usage figures.
TEST(GeneratorRun, NullHardwareListReturnsAtOnce) {
  std::vector<std::string> lines;
  SetDebugSink([&](std::string_view l) { lines.emplace_back(l); });
  TMemIniFile project;
  TDirectMessageTarget wnd;
  const bool result = GenerujSouborProNahraniDoPLC(&project, nullptr, &wnd, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr);
  // The sink refers to the local vector, so it is taken out before the test ends; a later debug
  // line would otherwise write into a destroyed object.
  SetDebugSink({});
  EXPECT_FALSE(result);
  EXPECT_EQ(lines, (std::vector<std::string>{"{OXR} GenerujSouborProNahraniDoPLC "}));
  EXPECT_TRUE(wnd.TakePosted().empty());
}

TEST(GeneratorRun, RunHeader) {
  // Each argument is followed by a space, and a line end closes the list, so a run without
  // arguments still gets an empty second line.
  EXPECT_EQ(MakeRunHeader("1.2.3.4", {}), "OXR : 1.2.3.4\n\n");
  EXPECT_EQ(MakeRunHeader("1.2.3.4", {"/DEBUG", "/CTO=50"}), "OXR : 1.2.3.4\n/DEBUG /CTO=50 \n");
}

// Calls the generator again from inside a building phase, which is the surest way to have a second
// run start while the first is active. The second must return false without posting.
TEST(GeneratorRun, ASecondRunWhileOneRunsTouchesNothing) {
  TCountRun run("count-reentry");
  // Starts as true so that the false expected later can come only from the nested call.
  bool inner = true;
  std::vector<TMessage> innerPosted;
  const std::string marker = GeneratorWorkDir() + "/written-by-the-first-run";
  run.Options.ExtraBuildingPhases.push_back([&](GeneratorRun&) {
    // Written inside the phase, after the first run has cleared the work folder. If the nested run
    // got as far as clearing it too, this file would be gone.
    PutFile(marker, "x");
    TDirectMessageTarget wnd;
    inner = GenerujSouborProNahraniDoPLC(&run.Project, nullptr, &wnd, run.Hardware.get(), nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr);
    innerPosted = Posted(wnd);
    return TPhaseResult::Continue;
  });
  EXPECT_TRUE(run.Run());
  EXPECT_FALSE(inner);
  EXPECT_TRUE(innerPosted.empty());
  EXPECT_TRUE(fs::exists(marker));
  // And once the first run is over, the next one runs.
  TCountRun next("count-reentry-after");
  // A refusal here would mean that the first run left its mark of being active behind.
  EXPECT_TRUE(next.Run());
}

TEST(GeneratorRun, ExceptionInTheBuildingPhasesFailsTheRun) {
  TCountRun run("count-exception");
  run.Options.DebugMode = true;
  // An exception thrown by a phase is caught by the run, which returns false and records the text
  // for the user. Compare the last-resort case further down, where the exception reaches the
  // caller.
  run.Options.ExtraBuildingPhases.push_back([](GeneratorRun&) -> TPhaseResult { throw std::runtime_error("boom"); });
  EXPECT_FALSE(run.Run());
  const auto posted = Posted(run.Wnd);
  // No code report from the broken stretch and no scratch bytes booked; the statistics and the
  // final figures still come.
  ExpectMessages(posted, {{WM_GEN_NOREM_USAGE, 67 + kEveryRunBytes + kUserBytes, 30000},
                          {WM_GEN_REM_USAGE, 2, 16382},
                          {WM_GEN_FB_USAGE, 9 + kEveryRunBlocks + kUserAndAlarmBlocks, 3000},
                          {WM_GEN_NOREM_USAGE, 67 + kEveryRunBytes + kUserBytes, 0},
                          {WM_GEN_REM_USAGE, 2, 0},
                          {WM_GEN_CODE_USAGE, 0x1C48, 0}});
  ASSERT_EQ(run.Messages.size(), 1u);
  EXPECT_NE(run.Messages[0].find("boom"), std::string::npos);
}

// EndRun differs from an exception: even in debug mode no statistics are posted and no orvan.fb is
// written, but the three closing figures still are.
TEST(GeneratorRun, RefusedAllocationEndsTheRunWithoutStatistics) {
  TCountRun run("count-refused");
  run.Options.DebugMode = true;
  run.Options.ExtraBuildingPhases.push_back([](GeneratorRun& r) {
    // The planted values must turn up in the closing messages. The code address is reported
    // without its last hexadecimal digit, so 0x1C500 becomes 0x1C50.
    r.ui_PTR_NoREM() = 100;
    r.CodeAddress = 0x1C500;
    return TPhaseResult::EndRun;
  });
  EXPECT_FALSE(run.Run());
  ExpectMessages(Posted(run.Wnd), {{WM_GEN_NOREM_USAGE, 100, 0}, {WM_GEN_REM_USAGE, 2, 0}, {WM_GEN_CODE_USAGE, 0x1C50, 0}});
  EXPECT_FALSE(fs::exists(GeneratorWorkDir() + "/orvan.fb"));
}

// Each file in turn is replaced by a folder of the same name, so the path exists but reading it
// fails. The run must fail, name the file and leave the project folder alone.
TEST(GeneratorRun, UnreadableSideOrPlanFileFailsTheRun) {
  for (const char* file : {"project.oxre", "project.oxralrm", "project.oxrgsm", "PLAN2.oxrp"}) {
    SCOPED_TRACE(file);
    TCountRun run(std::string("count-unreadable-") + file);
    fs::remove(run.Dir + "/" + file);
    fs::create_directory(run.Dir + "/" + file);  // there, but no file that can be read
    const auto before = Snapshot(run.Dir);
    EXPECT_FALSE(run.Run());
    // Fatal because back() on an empty vector is undefined.
    ASSERT_FALSE(run.Messages.empty());
    EXPECT_NE(run.Messages.back().find(file), std::string::npos) << run.Messages.back();
    EXPECT_EQ(Snapshot(run.Dir), before);
  }
}

TEST(GeneratorRun, PlanUsageSwitchedOffOpensNoPlanFile) {
  TCountRun run("count-plans-off");
  run.Project.WriteInteger("SETUP", "FullUseUsedObject", 0);
  fs::remove(run.Dir + "/PLAN1.oxrp");
  fs::create_directory(run.Dir + "/PLAN1.oxrp");  // would fail the run if it were opened
  TSeen seen;
  run.Options.ExtraBuildingPhases.push_back(Capture(seen));
  EXPECT_TRUE(run.Run());
  EXPECT_TRUE(seen.PlanUsed.empty());
}

// The run clears its work folder, so following a link there would delete somebody else's files. It
// must refuse a link and likewise a plain file, leaving both untouched.
TEST(GeneratorRun, WorkFolderThatIsALinkOrAFileIsRefused) {
  const std::string work = GeneratorWorkDir();
  const std::string elsewhere = MakeTestDir("count-link-target");
  PutFile(elsewhere + "/keep.txt", "not the generator's");
  fs::remove_all(work);
  fs::create_directories(fs::path(work).parent_path());
  fs::create_directory_symlink(elsewhere, work);
  {
    TCountRun run("count-link");
    EXPECT_FALSE(run.Run());
    EXPECT_TRUE(fs::exists(elsewhere + "/keep.txt"));
    EXPECT_TRUE(run.Wnd.TakePosted().empty());
  }
  // Removes the link itself and not the folder it points to, which frees the name for the second
  // half of the test.
  fs::remove(work);
  PutFile(work, "a file where the folder should be");
  {
    TCountRun run("count-file");
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(GetFile(work), "a file where the folder should be");
  }
  // Without this the file would block the work folder for the tests that follow.
  fs::remove(work);
}

// ---- the on-line frame, over the generator's view of the link ----

TEST(GeneratorRun, RefusedAccessSendsAndWritesNothing) {
  TCountRun run("online-refused");
  const auto before = Snapshot(run.Dir);
  TTestGeneratorLink link;
  link.AccessRefused = true;
  EXPECT_FALSE(run.Run(&link));
  EXPECT_TRUE(link.Uploads.empty());
  EXPECT_EQ(link.FinishesThatReleased, 0);
  EXPECT_EQ(Snapshot(run.Dir), before);
  EXPECT_EQ(run.Project.ReadInteger("SETUP", "Release", 0), 7);
  EXPECT_FALSE(run.Messages.empty());
}

// The link answers success with taken set to false, and the run has to pass that same false to
// FinishCommunicate. Passing true would release access that belongs to the caller.
TEST(GeneratorRun, AccessTheCallerHoldsStaysHeld) {
  TCountRun run("online-held");
  TTestGeneratorLink link;
  link.CallerHoldsAccess = true;
  EXPECT_TRUE(run.Run(&link));
  EXPECT_GE(link.Finishes, 1);
  EXPECT_EQ(link.FinishesThatReleased, 0);
  EXPECT_EQ(link.Uploads.size(), 1u);
  EXPECT_TRUE(fs::exists(GeneratorWorkDir() + "/config.log"));
  EXPECT_TRUE(fs::exists(GeneratorWorkDir() + "/konfig_debug.zvn"));
}

TEST(GeneratorRun, OnlineRunWritesTheDeclarationsAndWhatTheWalkSkipped) {
  TCountRun run("online-walk");
  TTestGeneratorLink link;
  EXPECT_TRUE(run.Run(&link));
  EXPECT_TRUE(fs::exists(GeneratorWorkDir() + "/konfig_debug.st"));
  // "Chain two" switches a point of a module the project does not have.
  const std::string log = GetFile(GeneratorWorkDir() + "/config.log");
  // A skipped action does not fail the run; it is just noted in config.log. The quoted text ends
  // in a carriage return and line feed, so the log's line ends are checked too.
  EXPECT_NE(log.find("Event \"Chain two\", action 1: its target 65792 is in no used group; the action is skipped.\r\n"),
            std::string::npos);
}

TEST(GeneratorRun, OnlineRunPlacesTheEventsFromTheMap) {
  TCountRun run("online-events");
  TTestGeneratorLink link;
  TSeen seen;
  run.Options.ExtraBuildingPhases.push_back(Capture(seen));
  EXPECT_TRUE(run.Run(&link));
  EXPECT_EQ(link.FinishesThatReleased, 1);
  EXPECT_FALSE(link.Held);
  // The first 4 of the reserved bytes come before the event bits, so the base is 17116. The three
  // marked events then take bits 0, 1 and 2 of that byte.
  EXPECT_EQ(seen.Base, 17112 + 4);
  // Marked events are placed; the rest lose their stored place.
  EXPECT_EQ(seen.Positions,
            (std::vector<std::pair<int32_t, int>>{{17116, 0}, {17116, 1}, {17116, 2}, {-1, -1}, {-1, -1}}));
}

// The release number and the event positions may be saved only once the controller has the
// program. If they were written before a failed upload, the project would describe a program that
// is not running.
TEST(GeneratorRun, OnlyASuccessfulUploadWritesBack) {
  for (bool uploadFails : {true, false}) {
    SCOPED_TRACE(uploadFails ? "upload fails" : "upload succeeds");
    TCountRun run(uploadFails ? "online-upload-fails" : "online-upload-succeeds");
    const auto before = Snapshot(run.Dir);
    TTestGeneratorLink link;
    link.UploadFails = uploadFails;
    run.Options.ExtraBuildingPhases.push_back([](GeneratorRun& r) {
      r.ImageBuilt = true;  // as the compile and image phases will
      return TPhaseResult::Continue;
    });
    EXPECT_EQ(run.Run(&link), !uploadFails);
    ASSERT_EQ(link.Uploads.size(), 1u);
    EXPECT_EQ(link.Uploads[0], GeneratorWorkDir() + "/ORVAN_CPU_E2.58R");
    EXPECT_EQ(link.FinishesThatReleased, 1);
    if (uploadFails) {
      EXPECT_EQ(Snapshot(run.Dir), before);
      EXPECT_EQ(run.Project.ReadInteger("SETUP", "Release", 0), 7);
    } else {
      EXPECT_EQ(run.Project.ReadInteger("SETUP", "Release", 0), 8);
      // The raised number must be in the file as well as in the loaded project, because the next
      // session starts from the file.
      EXPECT_NE(GetFile(run.Dir + "/project.oxrm").find("Release=8\r\n"), std::string::npos);
      // The events' new places, positions only.
      const std::string events = GetFile(run.Dir + "/project.oxre");
      EXPECT_NE(events.find("EVENT0_POS=17116;0;"), std::string::npos);
      EXPECT_NE(events.find("EVENT4_POS=-1;-1;"), std::string::npos);
      EXPECT_NE(events.find("EVENT2_Caption=Chain two"), std::string::npos);
    }
  }
}

TEST(GeneratorRun, UnreadableLineHeaderFailsTheOnlineRun) {
  TCountRun run("online-header");
  TTestGeneratorLink link;
  link.FailingEntry = 4;  // master 1 line 1
  EXPECT_FALSE(run.Run(&link));
  bool named = false;
  // All messages are searched, as the one naming the line need not be the last.
  for (const auto& m : run.Messages) named = named || m.find("bus master 1 line 1") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_TRUE(link.Uploads.empty());
  EXPECT_EQ(link.FinishesThatReleased, 1);
}

// Each case spoils one word of the controller's map. In the overlap case 16000 lies inside the
// retentive space, which reaches to 16383. In the last case 5 bytes are too few for the 6 that the
// project's five events reserve.
TEST(GeneratorRun, MapThatLeavesNoRoomIsRefused) {
  struct TCase {
    const char* Name;
    std::size_t Word;
    uint16_t Value;
  };
  for (const TCase c : {TCase{"no blocks", TOrvanMap::MaxFB, 0}, TCase{"empty space", TOrvanMap::LenDataSpaceREM, 0},
                        TCase{"overlap", TOrvanMap::IndxDataSpaceNoREM, 16000},
                        TCase{"events do not fit", TOrvanMap::LenDataSpaceNoREM, 5}}) {
    SCOPED_TRACE(c.Name);
    TCountRun run(std::string("online-map-") + c.Name);
    TTestGeneratorLink link;
    link.Map.SetWord(c.Word, c.Value);
    // Stays false if the map is refused before the extra phases, that is, before anything is built
    // from impossible sizes.
    bool built = false;
    run.Options.ExtraBuildingPhases.push_back([&](GeneratorRun&) {
      built = true;
      return TPhaseResult::Continue;
    });
    EXPECT_FALSE(run.Run(&link));
    EXPECT_FALSE(built);
    EXPECT_FALSE(run.Messages.empty());
  }
}

TEST(GeneratorRun, ListsAndDeclarationsAreTheOwnersOnly) {
  TCountRun run("count-debug-lists");
  run.Options.DebugMode = true;
  ASSERT_TRUE(run.Run());
  const std::string work = GeneratorWorkDir();
  for (const char* name : {"orvan.fb", "orvan.scada", "deklar_debug.st"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(work + "/" + name));
    EXPECT_EQ(fs::status(work + "/" + name).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the file begins with this text.
  EXPECT_EQ(GetFile(work + "/orvan.scada").rfind("export\tname\tHW adress\tadress\tscada name\tcomment\r\n0\tCAI\t", 0),
            0u);
  const std::string st = GetFile(work + "/deklar_debug.st");
  EXPECT_EQ(st.rfind("{$ifdef debug_verze}\r\nVAR_GLOBAL RETAIN\r\n", 0), 0u);
  EXPECT_NE(st.find("\r\nend_type\r\nvar_global\r\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(work + "/DEKLAR_DEBUG.tmp"));
  EXPECT_NE(GetFile(work + "/orvan.fb").find("\r\n     tabulka DataSpaceNoREM\r\n"), std::string::npos);
}


TEST(GeneratorRun, ChangedPasswordsAreAnnouncedToTheLinksWindow) {
  for (bool withPassword : {false, true}) {
    SCOPED_TRACE(withPassword ? "a password" : "none");
    TCountRun run(withPassword ? "online-password" : "online-no-password");
    if (withPassword) run.Project.WriteString("MainSetup", "user", EncodeSecret("user one", TScrambleKind::UserPassword));
    TTestGeneratorLink link;
    TDirectMessageTarget notify;
    link.Notify = &notify;
    EXPECT_TRUE(run.Run(&link));
    std::vector<TMessage> announced;
    // Other messages reach the same window during an on-line run, so only the password
    // announcements are kept for counting.
    for (const TMessage& m : notify.TakePosted())
      if (m.Msg == WM_PASSWORDS_CHANGED) announced.push_back(m);
    // The controller's entry holds no digests: only a stored password changes them.
    ASSERT_EQ(announced.size(), withPassword ? 1u : 0u);
    if (withPassword) {
      EXPECT_EQ(announced[0].WParam, 0u);
      EXPECT_EQ(announced[0].LParam, 1);
    }
  }
}


TEST(GeneratorRun, AnErrorNoPhaseCatchesStillEndsTheRun) {
  TCountRun run("online-uncaught");
  const auto before = Snapshot(run.Dir);
  TTestGeneratorLink link;
  // Throws while the run is notifying the window, outside the phases whose exceptions become a
  // false result. The exception must reach the caller, yet access has to be released and the
  // closing profiler line logged on the way out.
  TDirectMessageTarget notify([](const TMessage& m) -> intptr_t {
    if (m.Msg == WM_TIMECHANGE) throw std::runtime_error("window gone");
    return 0;
  });
  link.Notify = &notify;
  std::vector<std::string> lines;
  SetDebugSink([&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_THROW(run.Run(&link), std::runtime_error);
  SetDebugSink({});
  EXPECT_EQ(link.FinishesThatReleased, 1);
  EXPECT_FALSE(link.Held);
  EXPECT_TRUE(link.Uploads.empty());
  EXPECT_EQ(Snapshot(run.Dir), before);
  bool profiled = false;
  for (const auto& l : lines)
    profiled = profiled || l.find("{OXR} [PROFILER] endtime   GenerujSouborProNahraniDoPLC") == 0;
  EXPECT_TRUE(profiled);
  // config.log was closed: a second run may open it again.
  TTestGeneratorLink again;
  // Uses a fresh link, so nothing from the failed run but its program-wide state and open files
  // could stand in the way.
  EXPECT_TRUE(run.Run(&again));
}

TEST(GeneratorRun, ACountingRunWritesNoImageAndNoListing) {
  TCountRun run("count-no-image");
  run.Options.DebugMode = true;
  EXPECT_TRUE(run.Run());
  for (const auto& e : fs::directory_iterator(GeneratorWorkDir())) {
    const std::string name = e.path().filename().string();
    EXPECT_NE(name, "ORVAN_CPU_E2.58R");
    // Listing files are recognised by an L followed by a digit. The length is tested first so that
    // name[1] exists, and the cast is needed because isdigit is undefined for negative char
    // values.
    EXPECT_FALSE(name.size() > 1 && name[0] == 'L' && std::isdigit(static_cast<unsigned char>(name[1]))) << name;
  }
}

}  // namespace

namespace {

TEST(GeneratorRun, EverySwitchIsSetByTheArgumentsOrTheProgramWideFlag) {
  struct TCase {
    TRunSwitch Which;
    const char* Text;
    uint8_t* ProgramWide;
  };
  const TCase cases[] = {{TRunSwitch::NoSysButton, "/nosysbutton", &NoSysButton},
                         {TRunSwitch::HD, "/H&D", &HDMode},
                         {TRunSwitch::Pavrel, "/PAVREL", &PavrelMode},
                         {TRunSwitch::Debug, "/Debug", &DebugMode},
                         {TRunSwitch::UseHardMap, "/USEHARDMAP", &UseHardMap}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    // The flags are program-wide, so the old value is kept and put back after each case. The
    // checks between are non-fatal, which means a failed one still reaches the restoring line.
    const uint8_t kept = *c.ProgramWide;
    *c.ProgramWide = 0;
    TGeneratorOptions none, given;
    // The wanted switch comes second, so a search that looks only at the first argument would
    // fail.
    given.Arguments = {"/OTHER", c.Text};
    EXPECT_FALSE(GeneratorRun(nullptr, nullptr, nullptr, nullptr, none).SwitchSet(c.Which));
    // The null pointers are enough here because SwitchSet needs only the options and the flag.
    // Either source alone turns a switch on: first the argument with the flag at 0, then the flag
    // with no argument.
    EXPECT_TRUE(GeneratorRun(nullptr, nullptr, nullptr, nullptr, given).SwitchSet(c.Which));
    *c.ProgramWide = 1;
    EXPECT_TRUE(GeneratorRun(nullptr, nullptr, nullptr, nullptr, none).SwitchSet(c.Which));
    *c.ProgramWide = kept;
  }
}

}  // namespace
