// On-line runs over the communication thread against the virtual controller: the image phase, the
// bus configuration from the controller's own line headers, config.log, and the link's access.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "FileTestUtil.h"
#include "GoldenRun.h"
#include "TestData.h"
#include "TestEnvironment.h"
#include "generator/run/CommThreadLink.h"
#include "generator/run/GeneratorRun.h"
#include "generator/image/ImageAcquisition.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "tests/link/CommThreadFixture.h"
#include "tools/virtual-controller/VcDefaultState.h"
#include "tools/virtual-controller/VcFirmwareFiles.h"

namespace fs = std::filesystem;

namespace {

class OnlineRun : public CommThreadTest {
 protected:
  void SetUp() override {
    CommThreadTest::SetUp();
    Dir = CopyTestData("count", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Project = std::make_unique<TMemIniFile>(Dir + "/project.oxrm");
    Hardware.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0, 0));
    Hardware.push_back(std::make_unique<THardware_Module>(3119, 5, 1));
    Options.Messages = &Messages;
    fs::remove_all(GeneratorFirmwareDir());
    ASSERT_TRUE(WriteVcFirmwareFiles(GeneratorFirmwareDir(), '2', '5'));
  }
  // The firmware folder is the process's; other tests expect it empty.
  void TearDown() override {
    CommThreadTest::TearDown();
    fs::remove_all(GeneratorFirmwareDir());
  }
  bool Run() {
    Link = std::make_unique<TCommThreadGeneratorLink>(*Thread);
    return GenerujSouborProNahraniDoPLC(Project.get(), Link.get(), &Wnd, &Hardware, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, Options);
  }
  bool Said(const std::string& part) const {
    for (const auto& m : Messages)
      if (m.find(part) != std::string::npos) return true;
    return false;
  }

  std::string Dir;
  std::unique_ptr<TMemIniFile> Project;
  THardwareList Hardware;
  TDirectMessageTarget Wnd;
  TGeneratorOptions Options;
  std::vector<std::string> Messages;
  std::unique_ptr<TCommThreadGeneratorLink> Link;
};

TEST_F(OnlineRun, LineHeadersComeFromTheController) {
  Controller.WithMemory([](TVcMemory& m) {
    std::vector<uint8_t> header(vc::LineHeaderSize, 0);
    for (uint16_t i = 0; i < 6; ++i) {
      header[0] = static_cast<uint8_t>(0x10 + i);
      header[11] = static_cast<uint8_t>(0x20 + i);
      PutTableEntry(m, vc::TableArea + vc::LineHeaderEntryOffset + i * (vc::LineHeaderSize + 4u), header);
    }
  });
  std::vector<uint8_t> headers;
  Options.ExtraBuildingPhases.push_back([&](GeneratorRun& run) {
    for (int m = 0; m < 3; ++m)
      for (int l = 0; l < 2; ++l) {
        const uint8_t* h = run.BusConfiguration->Bytes.data() + TBusConfiguration::BranchHeaderOffset(m, l);
        headers.push_back(h[0]);
        headers.push_back(h[11]);
      }
    return TPhaseResult::Continue;
  });
  ConnectAndStart();
  EXPECT_TRUE(Run());
  EXPECT_EQ(headers, (std::vector<uint8_t>{0x10, 0x20, 0x11, 0x21, 0x12, 0x22, 0x13, 0x23, 0x14, 0x24, 0x15, 0x25}));
  EXPECT_FALSE(Thread->LinkHeld());
  // The controller's program was kept as the base, and the built one activated.
  EXPECT_EQ(Controller.CommandWords(), std::vector<uint16_t>{0x0141});
  EXPECT_TRUE(Controller.ActivationReport().empty());
  const std::string work = GeneratorWorkDir();
  EXPECT_TRUE(FileExists(work + "/" + kImageFileName));
  EXPECT_TRUE(FileExists(work + "/" + kTableFileName));
  EXPECT_NE(GetFile(work + "/konfig_debug.zvn").find("#ifdef debug_verze_konfig\r\n"), std::string::npos);
  // "Chain two" switches a point of a module the project does not have.
  EXPECT_NE(GetFile(work + "/config.log")
                .find("Event \"Chain two\", action 1: its target 65792 is in no used group; the action is skipped.\r\n"),
            std::string::npos);
}

TEST_F(OnlineRun, AccessTheCallerHoldsStaysHeld) {
  ConnectAndStart();
  bool opened = false;
  ASSERT_TRUE(Thread->StartCommunicate(opened));
  ASSERT_TRUE(opened);
  EXPECT_TRUE(Run());
  EXPECT_TRUE(Thread->LinkHeld());
  EXPECT_TRUE(FileExists(GeneratorWorkDir() + "/config.log"));
  Thread->FinishCommunicate(opened);
  EXPECT_FALSE(Thread->LinkHeld());
  EXPECT_TRUE(PumpPolls(1));
}

TEST_F(OnlineRun, RefusedAccessSendsAndWritesNothing) {
  ConnectAndStart();
  const auto before = Snapshot(Dir);
  Thread->Terminate();
  ASSERT_TRUE(PumpUntil([&] { return Thread->eventFinished.IsSet(); }));
  Controller.ClearDatagramLog();
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Controller.DatagramLog().empty());
  EXPECT_EQ(Snapshot(Dir), before);
  EXPECT_FALSE(FileExists(GeneratorWorkDir() + "/" + kImageFileName));
  EXPECT_TRUE(Said("busy"));
}

TEST_F(OnlineRun, OlderProgramIsUpdatedBeforeTheBuild) {
  ASSERT_TRUE(WriteVcFirmwareFiles(GeneratorFirmwareDir(), '2', '6'));
  ConnectAndStart();
  EXPECT_TRUE(Run());
  // The update's upload, RUN and HALT, then the built program's activation.
  EXPECT_EQ(Controller.CommandWords(), (std::vector<uint16_t>{0x0141, 0x00B9, 0x0001, 0x0141}));
  const std::string image = GetFile(GeneratorWorkDir() + "/" + kImageFileName);
  ASSERT_GT(image.size(), vc::ProgramInfoOffset + 20);
  EXPECT_EQ(image.substr(vc::ProgramInfoOffset + 17, 3), "2.6");
  EXPECT_TRUE(FileExists(GeneratorWorkDir() + "/konfig_debug.zvn"));
  EXPECT_FALSE(Thread->LinkHeld());
}

TEST_F(OnlineRun, FailedUpdateEndsTheRunBeforeTheBusTable) {
  ASSERT_TRUE(WriteVcFirmwareFiles(GeneratorFirmwareDir(), '2', '6'));
  fs::remove(GeneratorFirmwareDir() + "/" + kTableFileName);
  ConnectAndStart();
  const auto before = Snapshot(Dir);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Controller.CommandWords().empty());
  EXPECT_FALSE(FileExists(GeneratorWorkDir() + "/konfig_debug.zvn"));
  EXPECT_EQ(Snapshot(Dir), before);
  EXPECT_TRUE(Said("firmware"));
  EXPECT_FALSE(Thread->LinkHeld());
}

TEST_F(OnlineRun, ABuiltProgramIsTakenAndARerunUploadsTheSame) {
  Project->WriteInteger("SETUP", "AutoIncrement", 0);  // the release stays, so only the time differs
  ConnectAndStart();
  auto program = [&](std::size_t size) { return Absolute(Controller, vc::ProgramArea, size); };
  auto table = [&] { return Absolute(Controller, vc::TableArea, vc::DefaultTableSize); };
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Messages.empty());
  EXPECT_TRUE(Controller.ActivationReport().empty());
  EXPECT_EQ(Controller.Activations(), 1);
  const std::string image = GetFile(GeneratorWorkDir() + "/" + kImageFileName);
  const auto firstProgram = program(image.size());
  const auto firstTable = table();
  EXPECT_EQ(std::string(firstProgram.begin(), firstProgram.end()), image);
  // The identification entry carries the project's name and the next release.
  const std::size_t id = vc::TableEntryOffset(0) + 2;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&firstTable[id + 80])), "Counting test");

  Messages.clear();
  ASSERT_TRUE(Run()) << (Messages.empty() ? "" : Messages.front());
  EXPECT_TRUE(Controller.ActivationReport().empty());
  EXPECT_EQ(Controller.Activations(), 2);
  EXPECT_EQ(program(image.size()), firstProgram);
  auto secondTable = table();
  ASSERT_EQ(secondTable.size(), firstTable.size());
  std::vector<std::size_t> differing;
  for (std::size_t i = 0; i < firstTable.size(); ++i)
    if (firstTable[i] != secondTable[i]) differing.push_back(i);
  // Only the time stamp (bytes 100-107) and with it the entry's check word (after its 114 bytes).
  for (std::size_t i : differing) EXPECT_TRUE((i >= id + 100 && i < id + 108) || i == id + 114 || i == id + 115) << i;
}

TEST_F(OnlineRun, ConnectedRunWritesTheListsWithoutDebug) {
  ConnectAndStart();
  EXPECT_TRUE(Run());
  for (const char* name : {"orvan.fb", "orvan.scada", "deklar_debug.st"})
    EXPECT_TRUE(FileExists(GeneratorWorkDir() + "/" + name)) << name;
}

// The controller map's word at `offset` in the virtual controller.
void SetMapWord(TVirtualController& controller, std::size_t offset, uint16_t value) {
  controller.WithMemory([&](TVcMemory& m) { m.PutMapWord(offset, value); });
}

TEST_F(OnlineRun, AControllerStillAskingForActivationIsAWarning) {
  // The map asks for a longer identification entry than the table holds: the controller's check
  // refuses the uploaded table and keeps asking for an activation. Both writes were acknowledged
  // and the activation ended, so the upload stands; the user hears of the doubt.
  SetMapWord(Controller, 331, 120);
  ConnectAndStart();
  EXPECT_TRUE(Run());
  EXPECT_EQ(Controller.CommandWords(), std::vector<uint16_t>{0x0141});
  ASSERT_FALSE(Controller.ActivationReport().empty());
  EXPECT_NE(Controller.ActivationReport()[0].find("the map gives 120"), std::string::npos);
  EXPECT_EQ(Controller.Activations(), 0);
  EXPECT_TRUE(Said("status bit 15 is set, and its error bit"));
  EXPECT_FALSE(Thread->LinkHeld());
}

TEST_F(OnlineRun, AFailedCompileUploadsNothing) {
  SetMapWord(Controller, 335, vc::LabelCount + 10);  // an end label past the label table
  ConnectAndStart();
  const auto before = Snapshot(Dir);
  bool heard = false;
  Options.AfterUpload = [&] { heard = true; };
  EXPECT_FALSE(Run());
  EXPECT_FALSE(heard);
  EXPECT_TRUE(Controller.CommandWords().empty());
  EXPECT_EQ(Snapshot(Dir), before);
  EXPECT_TRUE(Said("label table"));
  // The table file phase still ran and dumped the owned entries.
  EXPECT_TRUE(FileExists(GeneratorWorkDir() + "/table0"));
}

// The caller hears once the program is in the controller, while the project's files are still as
// they were, so that it may use the link from then on.
TEST_F(OnlineRun, AfterUploadComesWithTheProgramInAndTheProjectNotYetWrittenBack) {
  ConnectAndStart();
  const auto before = Snapshot(Dir);
  int calls = 0;
  bool programIn = false, projectAsBefore = false, linkFree = false;
  Options.AfterUpload = [&] {
    ++calls;
    programIn = Controller.Activations() == 1;
    projectAsBefore = Snapshot(Dir) == before;
    linkFree = !Thread->LinkHeld();
  };
  ASSERT_TRUE(Run()) << (Messages.empty() ? "" : Messages.front());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(programIn);
  EXPECT_TRUE(projectAsBefore);
  EXPECT_TRUE(linkFree);
  EXPECT_NE(Snapshot(Dir), before);
}

TEST_F(OnlineRun, NoFreeScratchByteStopsTheRunBeforeTheCompile) {
  // A last phase that leaves the direct control two scratch bytes to find and none free.
  Options.ExtraBuildingPhases.push_back([](GeneratorRun& run) {
    TFBProgram& p = run.Program;
    run.DirectControlBytes = 2;
    const auto start = static_cast<std::size_t>(p.IndxDataSpaceNoREM);
    const std::size_t end = std::min<std::size_t>(start + static_cast<std::size_t>(p.LenDataSpaceNoREM), kHardMapSize);
    std::fill(p.HardMap.begin() + static_cast<std::ptrdiff_t>(start), p.HardMap.begin() + static_cast<std::ptrdiff_t>(end),
              uint8_t{0xFF});
    return TPhaseResult::Continue;
  });
  ConnectAndStart();
  const auto before = Snapshot(Dir);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Said("scratch bytes"));
  EXPECT_TRUE(Controller.CommandWords().empty());
  EXPECT_EQ(Snapshot(Dir), before);
  // Stopped before the compile: no table file phase, no dumps.
  EXPECT_FALSE(FileExists(GeneratorWorkDir() + "/table0"));
}

TEST_F(OnlineRun, EveryConnectedRunDumpsTheOwnedEntriesForItsOwnerOnly) {
  ConnectAndStart();
  ASSERT_TRUE(Run());
  for (uint16_t entry : {uint16_t{0}, vc::RetentiveEntry, vc::NonRetentiveEntry, vc::FirstLineHeaderEntry}) {
    const std::string dump = GeneratorWorkDir() + "/table" + std::to_string(entry);
    ASSERT_TRUE(FileExists(dump)) << dump;
    EXPECT_EQ(fs::status(dump).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_EQ(GetFile(GeneratorWorkDir() + "/table" + std::to_string(vc::NonRetentiveEntry)).size(), 30000u);
}

// Every hand-made project builds on line, and the controller takes what was uploaded.
class EveryProjectOnline : public CommThreadTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    CommThreadTest::SetUp();
    fs::remove_all(GeneratorFirmwareDir());
    ASSERT_TRUE(WriteVcFirmwareFiles(GeneratorFirmwareDir(), '2', '5'));
  }
  void TearDown() override {
    CommThreadTest::TearDown();
    fs::remove_all(GeneratorFirmwareDir());
  }
};

TEST_P(EveryProjectOnline, UploadsAndIsActivated) {
  TCountingRun run(CopyTestData(GetParam(), std::string("every-project-") + GetParam()));
  ConnectAndStart();
  TCommThreadGeneratorLink link(*Thread);
  TDirectMessageTarget wnd;
  const bool ok = run.Run(&link, &wnd);
  std::string said;
  for (const auto& m : run.Messages) said += m + "\n";
  EXPECT_TRUE(ok) << said;
  EXPECT_EQ(Controller.CommandWords(), std::vector<uint16_t>{0x0141}) << said;
  EXPECT_TRUE(Controller.ActivationReport().empty()) << Controller.ActivationReport().front();
  EXPECT_EQ(Controller.Activations(), 1);
  EXPECT_FALSE(Thread->LinkHeld());
}

INSTANTIATE_TEST_SUITE_P(TestData, EveryProjectOnline,
                         ::testing::Values("alarm", "automation", "count", "counters", "golden", "heating"));

}  // namespace
