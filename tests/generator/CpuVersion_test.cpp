/*
 * Checks that GetCPUVersion turns two digit characters of a controller image into one number,
 * major times 256 plus minor, and gives 0 when either is unusable. The images are written to disk
 * first, because the function takes a path. They come from a small image builder, from the virtual
 * controller's memory and from its firmware writer.
 */
#include "generator/image/CpuVersion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestUtil.h"
#include "ImageFixture.h"
#include "TestEnvironment.h"
#include "platform/DebugOut.h"
#include "tools/virtual-controller/VcDefaultState.h"
#include "tools/virtual-controller/VcFirmwareFiles.h"
#include "tools/virtual-controller/VcMemory.h"

namespace {

using namespace image_fixture;

TEST(GetCPUVersion, DigitPairsOfTheProgramInformation) {
  const std::string dir = MakeTestDir("cpu_version");
  // 84 bytes leave the minor digit as the last byte, at offset 83. One byte less loses it, and the
  // result must then be 0, not a half-read version.
  const std::string recordAtEnd = MakeImage("ORVAN_CPU_E2_0", '3', '7').substr(0, 64 + 20);
  const std::string recordCut = recordAtEnd.substr(0, 64 + 19);
  struct Row {
    const char* what;
    std::string image;
    uint16_t version;
  } rows[] = {
      {"1.5", MakeImage("ORVAN_CPU_E2_0", '1', '5'), 261},
      {"2.0", MakeImage("ORVAN_CPU_E2_0", '2', '0'), 512},
      {"2.5", MakeImage(), 517},
      {"9.9", MakeImage("ORVAN_CPU_E2_0", '9', '9'), 0x0909},
      {"minor digit is the file's last byte", recordAtEnd, 0x0307},
      {"minor digit beyond the end", recordCut, 0},
      {"blank major", MakeImage("ORVAN_CPU_E2_0", ' ', '5'), 0},
      {"letter minor", MakeImage("ORVAN_CPU_E2_0", '1', 'A'), 0},
      {"three bytes", std::string(3, '\x01'), 0},
  };
  // The digits '1' and '5' give 1 * 256 + 5 = 261.
  for (const Row& row : rows) {
    const std::string path = dir + "/image.58R";
    PutFile(path, row.image);
    EXPECT_EQ(GetCPUVersion(path), row.version) << row.what;
  }
}

TEST(GetCPUVersion, MissingFileGivesZeroAndTheGuardLine) {
  std::vector<std::string> lines;
  SetDebugSink([&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_EQ(GetCPUVersion(MakeTestDir("cpu_missing") + "/none.58R"), 0);
  // The sink holds a reference to the local list, so it is replaced before the test returns.
  SetDebugSink({});
  EXPECT_EQ(lines, std::vector<std::string>{"{OXR} GetCPUVersion catch::GetCPUVersion"});
}

TEST(GetCPUVersion, TheVirtualControllersProgramAndItsFirmwareFixture) {
  const std::string dir = MakeTestDir("cpu_version_vc");
  TVcMemory memory;
  BuildDefaultState(memory, true);
  std::vector<uint8_t> program;
  memory.ReadAbsolute(vc::ProgramArea, vc::DirectoryOffset + 2u * vc::TableEntries, program);
  PutFile(dir + "/controller.58R", std::string(program.begin(), program.end()));
  EXPECT_EQ(GetCPUVersion(dir + "/controller.58R"), 517);

  ASSERT_TRUE(WriteVcFirmwareFiles(dir + "/firmware", '2', '6'));
  EXPECT_EQ(GetCPUVersion(dir + "/firmware/ORVAN_CPU_E2.58R"), 518);
}

}  // namespace
