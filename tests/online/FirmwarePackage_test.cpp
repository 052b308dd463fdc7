/*
 * Writes small KPX files into a directory of its own and checks what PrepareFirmware makes of
 * them: a package with image, start offset and identification, plus two files in the work
 * directory, or no package and a text key naming the reason. The expected image is rebuilt by the
 * same helper that fed the file, so the comparison is byte for byte. The last test covers the file
 * names and the unit types that need the boot switch.
 */
#include "online/FirmwarePackage.h"

#include <gtest/gtest.h>

#include "FileTestUtil.h"
#include "FirmwareFiles.h"
#include "TestEnvironment.h"

namespace {

// Steps of 7 wrap within a byte and repeat only after 256 bytes (1, 8, 15, ...), so a lost or
// shifted byte changes the image.
std::string Image(std::size_t n) {
  std::string image;
  for (std::size_t i = 0; i < n; ++i) image.push_back(static_cast<char>(i * 7 + 1));
  return image;
}

TEST(FirmwarePackage, AGoodFileGivesItsImageNameAndVersion) {
  const std::string dir = MakeTestDir("fwpackage");
  const std::string image = Image(70);
  PutFile(dir + "/unit.KPX", KpxFile(" RWB-IM ", "1.07", IntelHexOf(image), 32));
  const auto prepared = PrepareFirmware(dir + "/unit.KPX", dir + "/work");
  ASSERT_TRUE(prepared.Package) << prepared.ErrorKey;
  EXPECT_EQ(prepared.Package->Image, image);
  EXPECT_EQ(prepared.Package->StartOffset, 32u);
  // The blanks around " RWB-IM " in the header are trimmed before the version is joined on with
  // one space.
  EXPECT_EQ(prepared.Package->NewIdentification(), "RWB-IM 1.07");
  EXPECT_EQ(GetFile(dir + "/work/firmware.bin"), image);
  EXPECT_EQ(GetFile(dir + "/work/firmware.hex"), IntelHexOf(image));
}

TEST(FirmwarePackage, BadFilesAreRefusedWithTheirText) {
  const std::string dir = MakeTestDir("fwpackage_bad");
  // Forty bytes have offsets 0 to 39, so the start offset 40 in the table is the first one past
  // the image and must already be refused.
  const std::string hex = IntelHexOf(Image(40));
  struct TCase {
    const char* Name;
    std::string Content;  // empty: no file
    const char* Key;
  } cases[] = {
      {"missing", {}, "textINFO_KPXFileNotExist"},
      {"header of 32", KpxFile("U", "1.0", hex, 0, 32), "textINFO_KPXFileError"},
      {"bad record", KpxFile("U", "1.0", ":0400000001020304F0\r\n:00000001FF\r\n"), "textINFO_KPXFileError"},
      {"empty image", KpxFile("U", "1.0", ":00000001FF\r\n"), "textINFO_KPXFileError"},
      {"start at the end", KpxFile("U", "1.0", hex, 40), "textINFO_KPXFileError"},
      {"start beyond", KpxFile("U", "1.0", hex, 4000), "textINFO_KPXFileError"},
  };
  for (const TCase& c : cases) {
    const std::string path = dir + "/" + c.Name + ".KPX";
    // An empty Content writes nothing, which leaves the path of the "missing" case without a file.
    if (!c.Content.empty()) PutFile(path, c.Content);
    const auto prepared = PrepareFirmware(path, dir + "/work");
    EXPECT_FALSE(prepared.Package) << c.Name;
    EXPECT_EQ(prepared.ErrorKey, c.Key) << c.Name;
  }
}

TEST(FirmwarePackage, FileNamesAndTheBootSwitchSet) {
  EXPECT_EQ(UnitFirmwareFileName(3110).find('/'), std::string::npos);
  EXPECT_EQ(UnitFirmwareFileName(3110).substr(UnitFirmwareFileName(3110).size() - 4), ".KPX");
  const std::string master = MasterFirmwareFileName();
  EXPECT_EQ(master.substr(master.size() - 4), ".kpx");
  for (char c : master) EXPECT_FALSE(c >= 'A' && c <= 'Z') << master;
  for (int t : {3101, 3102, 3104, 3107, 3109, 3110, 3113, 3117, 3122, 3125, 3126, 3127, 3132, 3143, 3145, 3149, 3152})
    EXPECT_TRUE(NeedsBootSwitch(t)) << t;
  for (int t : {3103, 3105, 3108, 3111, 3112, 3123, 3124, 3128, 3133, 3144, 3148, 3153, 3201})
    EXPECT_FALSE(NeedsBootSwitch(t)) << t;
}

}  // namespace
