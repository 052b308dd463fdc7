// The first building phase inside whole runs: a refused block ends the run false with its reason,
// and a run with a link is a build run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GeneratorTestLink.h"
#include "TestData.h"
#include "generator/run/GeneratorRun.h"
#include "platform/IniFile.h"

namespace fs = std::filesystem;

namespace {

// Project is declared after Dir because it opens a file inside the copied folder. The options hold
// the address of Messages, and the run takes Hardware and Link by address, so a TRun must stay
// where it was built.
struct TRun {
  std::string Dir;
  std::unique_ptr<TMemIniFile> Project;
  THardwareList Hardware;
  TTestGeneratorLink Link;
  std::vector<std::string> Messages;
  TGeneratorOptions Options;

  explicit TRun(const std::string& name) : Dir(CopyTestData("count", name)) {
    Project = std::make_unique<TMemIniFile>(Dir + "/project.oxrm");
    Hardware.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0, 0xFFFF));
    Hardware.push_back(std::make_unique<THardware_Module>(3112, 1, 1));
    Options.Messages = &Messages;
  }
  bool Run() {
    return GenerujSouborProNahraniDoPLC(Project.get(), &Link, nullptr, &Hardware, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, Options);
  }
};

TEST(ModulePassRun, ARefusedBlockEndsTheRunFalseWithItsReason) {
  TRun run("module-pass-refused");
  run.Link.Map.SetWord(TOrvanMap::MaxFB, 1);  // room for the opening label only
  bool later = false;
  // This phase comes after the module pass and only records that it was reached, so later stays
  // false when the pass ends the run.
  run.Options.ExtraBuildingPhases.push_back([&](GeneratorRun&) {
    later = true;
    return TPhaseResult::Continue;
  });
  run.Options.DebugMode = true;
  EXPECT_FALSE(run.Run());
  EXPECT_FALSE(later);
  ASSERT_FALSE(run.Messages.empty());
  EXPECT_EQ(run.Messages[0], "No room for the AG block: the block table is full");
  // The refusal has to stop the run before output: nothing goes over the link and no block file
  // appears in the work folder.
  EXPECT_TRUE(run.Link.Uploads.empty());
  EXPECT_EQ(run.Link.FinishesThatReleased, 1);
  EXPECT_FALSE(fs::exists(GeneratorWorkDir() + "/orvan.fb"));
}

TEST(ModulePassRun, ARunWithALinkIsABuildRun) {
  TRun run("module-pass-build-run");
  bool buildRun = false;
  int32_t userBits = 0;
  run.Hardware[1]->Groups[1]->Points[0].FBType = fbSA;  // rebuilt on every upload without the hard map
  // The values are read during the run, right after the module pass has placed the user bits at
  // 17112, the start of the non-retentive space.
  run.Options.ExtraBuildingPhases.push_back([&](GeneratorRun& r) {
    buildRun = r.Program.BuildRun;
    userBits = r.Hardware->at(0)->Groups[0]->Address;
    return TPhaseResult::Continue;
  });
  EXPECT_TRUE(run.Run());
  EXPECT_TRUE(buildRun);
  EXPECT_EQ(userBits, 17112);
  // A counting run would have left fbSA here, so the zero confirms that the link made the pass
  // clear the stored reference.
  EXPECT_EQ(run.Hardware[1]->Groups[1]->Points[0].FBType, 0);
}

}  // namespace
