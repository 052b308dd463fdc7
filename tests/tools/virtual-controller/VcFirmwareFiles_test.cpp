/*
 * Checks that the written program image and table file agree with each other and with the chosen
 * version. The image is the reference: its header gives the sizes of both files and the place of
 * the version text. Its other bytes, and the whole table, are compared with a default state built
 * in memory.
 */
#include "tools/virtual-controller/VcFirmwareFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "tools/virtual-controller/VcDefaultState.h"
#include "tools/virtual-controller/VcMemory.h"

namespace {

// The casts matter where char is signed: without them a byte of 0x80 or more would turn negative
// and spoil the high byte.
uint16_t Big16(const std::string& s, std::size_t at) {
  return static_cast<uint16_t>((static_cast<uint8_t>(s[at]) << 8) | static_cast<uint8_t>(s[at + 1]));
}

TEST(WriteVcFirmwareFiles, DefaultProgramAndTableWithTheChosenVersion) {
  // The inner folder is not created here, so the writer has to make it.
  const std::string folder = MakeTestDir("vc_firmware") + "/firmware";
  ASSERT_TRUE(WriteVcFirmwareFiles(folder, '2', '6'));
  const std::string image = GetFile(folder + "/ORVAN_CPU_E2.58R");
  const std::string table = GetFile(folder + "/ORVAN_CPU_E2.qdl");

  ASSERT_GE(image.size(), 42u);
  EXPECT_EQ(Big16(image, 0), 42);
  EXPECT_EQ(image.size(), Big16(image, 6) + 16u * Big16(image, 8));
  EXPECT_GE(image.size(), vc::DirectoryOffset + 2u * vc::TableEntries);
  std::string header = image.substr(0, 42);
  // The CRC leaves out the high four bits of byte 12.
  header[12] = static_cast<char>(header[12] & 0x0F);
  EXPECT_EQ(VcCrcRegister(reinterpret_cast<const uint8_t*>(header.data()), 42), 0);

  const std::size_t info = Big16(image, 2);
  // The explicit length keeps the closing zero byte in the comparison; without it the text would
  // end after 14 characters.
  EXPECT_EQ(image.substr(info, 15), std::string("ORVAN_CPU_E2_0\0", 15));
  EXPECT_EQ(image.substr(info + 17, 3), "2.6");

  // Everything but the header's size and check words and the version digits is the default program.
  TVcMemory memory;
  BuildDefaultState(memory, true);
  std::vector<uint8_t> program;
  memory.ReadAbsolute(vc::ProgramArea, image.size(), program);
  for (std::size_t i = 0; i < image.size(); ++i) {
    // Only the two digits of the version may differ. The dot between them, at info + 18, is
    // compared like any other byte.
    const bool changed = (i >= 6 && i < 10) || i == 40 || i == 41 || i == info + 17 || i == info + 19;
    if (!changed) {
      EXPECT_EQ(static_cast<uint8_t>(image[i]), program[i]) << "byte " << i;
    }
  }

  EXPECT_EQ(table.size(), Big16(image, 38));
  std::vector<uint8_t> area;
  memory.ReadAbsolute(vc::TableArea, table.size(), area);
  EXPECT_EQ(table, std::string(area.begin(), area.end()));
  EXPECT_EQ(Big16(table, vc::TableEntryOffset(0)), 114);  // the identification entry's length
}

TEST(WriteVcFirmwareFiles, ReplacesAnEarlierFixture) {
  const std::string folder = MakeTestDir("vc_firmware_again");
  ASSERT_TRUE(WriteVcFirmwareFiles(folder, '1', '0'));
  ASSERT_TRUE(WriteVcFirmwareFiles(folder, '3', '1'));
  const std::string image = GetFile(folder + "/ORVAN_CPU_E2.58R");
  // The place of the version text is read from the new image's header, and it must show the second
  // call's digits.
  EXPECT_EQ(image.substr(Big16(image, 2) + 17, 3), "3.1");
}

}  // namespace
