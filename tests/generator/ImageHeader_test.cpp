/*
 * Runs PatchImageHeader, CheckImageHeader, CheckImageFile and CheckTableFile against small images,
 * most of them from MakeImage. The patch tests write a file to a fresh directory, patch it in
 * place and read it back, comparing bytes and check word. The header check works on strings in
 * memory, so each row can damage one property and look for its reason. A change inside the first
 * 42 bytes needs a new Seal, unless the stale check word is itself the point.
 */
#include "generator/image/ImageHeader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "FileTestUtil.h"
#include "ImageFixture.h"
#include "TestEnvironment.h"
#include "tools/virtual-controller/VcFirmwareFiles.h"

namespace {

using namespace image_fixture;

// Runs the register over all 42 bytes, check word included. The word is stored high byte first
// behind the 40 bytes it covers, so an intact header leaves 0. The image must hold at least 42
// bytes.
uint16_t Residue(const std::string& image) { return HeaderRegister(image.substr(0, 42), 42); }

TEST(PatchImageHeader, ChangesOnlyWord36AndTheCheckWord) {
  const std::string dir = MakeTestDir("patch_valid");
  const std::string path = dir + "/ORVAN_CPU_E2.58R";
  const std::string before = MakeImage();
  // Proves the fixture is sealed before the patch, so that a zero residue afterwards says
  // something about the patch.
  ASSERT_EQ(Residue(before), 0);
  PutFile(path, before);

  ASSERT_TRUE(PatchImageHeader(path));
  const std::string after = GetFile(path);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    const bool patched = i == 36 || i == 37 || i == 40 || i == 41;
    if (!patched) {
      EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(static_cast<uint8_t>(after[36]), 0x00);
  EXPECT_EQ(static_cast<uint8_t>(after[37]), 0x28);
  EXPECT_NE(after.substr(40, 2), before.substr(40, 2));
  EXPECT_EQ(Residue(after), 0);
  EXPECT_TRUE(CheckImageFile(path));
  // One entry means the patch left no temporary or backup file beside the image.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST(PatchImageHeader, HeaderOfZerosGetsTheKnownCheckWord) {
  const std::string path = MakeTestDir("patch_zeros") + "/zeros.58R";
  std::string image(42, '\0');
  // 0x2A is 42, the header length the patch insists on. The record offset stays 0 and no record
  // fits in 42 bytes, so the patch must succeed without one.
  image[1] = 0x2A;
  PutFile(path, image);

  ASSERT_TRUE(PatchImageHeader(path));
  const std::string after = GetFile(path);
  ASSERT_EQ(after.size(), 42u);
  EXPECT_EQ(static_cast<uint8_t>(after[36]), 0x00);
  EXPECT_EQ(static_cast<uint8_t>(after[37]), 0x28);
  // Literal bytes, so this expectation does not depend on the fixture's own checksum helper.
  EXPECT_EQ(static_cast<uint8_t>(after[40]), 0xE8);
  EXPECT_EQ(static_cast<uint8_t>(after[41]), 0x91);
}

TEST(PatchImageHeader, MissingFileIsNotCreated) {
  const std::string dir = MakeTestDir("patch_missing");
  EXPECT_FALSE(PatchImageHeader(dir + "/ORVAN_CPU_E2.58R"));
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// Refusal must leave the content untouched: one byte short of a header, a length word of 50
// instead of 42, and no bytes at all.
TEST(PatchImageHeader, ImagesWithoutASoundHeaderLengthStayAsTheyWere) {
  const std::string dir = MakeTestDir("patch_refused");
  std::string otherLength = MakeImage();
  PutWord(otherLength, 0, 50);
  const std::string rows[] = {std::string(41, '\0'), otherLength, std::string()};
  for (const std::string& content : rows) {
    const std::string path = dir + "/image.58R";
    PutFile(path, content);
    EXPECT_FALSE(PatchImageHeader(path)) << content.size();
    EXPECT_EQ(GetFile(path), content);
  }
}

TEST(CheckImageHeader, RefusesBadImagesWithTheReason) {
  struct Row {
    const char* what;
    std::function<void(std::string&)> change;
    const char* reason;  // empty: usable
  } rows[] = {
      {"sound image", [](std::string&) {}, ""},
      {"flag nibble set otherwise", [](std::string& s) { s[12] = static_cast<char>(0x53); }, ""},
      {"record ends at the end of the file", [](std::string& s) { s.resize(64 + 55); }, ""},
      {"shorter than the header", [](std::string& s) { s.resize(41); }, "fewer than its 42-byte header"},
      {"empty", [](std::string& s) { s.clear(); }, "fewer than its 42-byte header"},
      {"header length 40",
       [](std::string& s) {
         PutWord(s, 0, 40);
         // Sealed again, so that the length is the only thing wrong and a checksum failure cannot
         // hide it.
         Seal(s);
       },
       "length is 40, not 42"},
      {"check word wrong", [](std::string& s) { s[41] = static_cast<char>(s[41] ^ 1); }, "checksum does not match"},
      {"low nibble of byte 12 changed", [](std::string& s) { s[12] = static_cast<char>(0xA4); },
       "checksum does not match"},
      {"record cut by the end of the file", [](std::string& s) { s.resize(64 + 54); }, "lies beyond the end"},
      {"record offset far beyond",
       [](std::string& s) {
         // 0xFFF0 + 55 is 65575, which would wrap to 39 in 16 bits and seem to fit into 160 bytes;
         // the sum needs a wider type.
         PutWord(s, 2, 0xFFF0);
         Seal(s);
       },
       "lies beyond the end"},
      {"name without terminator", [](std::string& s) { s.replace(64, 17, 17, 'N'); }, "not zero-terminated"},
      {"blank major digit", [](std::string& s) { s[64 + 17] = ' '; }, "not two digits"},
      {"letter as minor digit", [](std::string& s) { s[64 + 19] = 'x'; }, "not two digits"},
  };
  for (const Row& row : rows) {
    std::string image = MakeImage();
    row.change(image);
    // A refusal that sets no reason fails the search below and shows this word in the message.
    std::string reason = "untouched";
    const bool ok = CheckImageHeader(image, &reason);
    if (*row.reason == '\0') {
      EXPECT_TRUE(ok) << row.what << ": " << reason;
    } else {
      EXPECT_FALSE(ok) << row.what;
      EXPECT_NE(reason.find(row.reason), std::string::npos) << row.what << ": " << reason;
    }
  }
}

TEST(CheckImageHeader, FilesMissingOrEmptyAreRefusedByName) {
  const std::string dir = MakeTestDir("check_files");
  std::string reason;
  EXPECT_FALSE(CheckImageFile(dir + "/ORVAN_CPU_E2.58R", &reason));
  EXPECT_NE(reason.find("ORVAN_CPU_E2.58R does not exist"), std::string::npos) << reason;
  EXPECT_FALSE(CheckTableFile(dir + "/ORVAN_CPU_E2.qdl", &reason));
  EXPECT_NE(reason.find("ORVAN_CPU_E2.qdl does not exist"), std::string::npos) << reason;

  PutFile(dir + "/ORVAN_CPU_E2.qdl", "");
  EXPECT_FALSE(CheckTableFile(dir + "/ORVAN_CPU_E2.qdl", &reason));
  EXPECT_NE(reason.find("is empty"), std::string::npos) << reason;
  PutFile(dir + "/ORVAN_CPU_E2.qdl", std::string(4, '\x01'));
  EXPECT_TRUE(CheckTableFile(dir + "/ORVAN_CPU_E2.qdl"));

  // The header is still sound, but the record would run to 64 + 55 = 119, past the 100 bytes kept.
  std::string shortImage = MakeImage();
  shortImage.resize(100);
  PutFile(dir + "/ORVAN_CPU_E2.58R", shortImage);
  EXPECT_FALSE(CheckImageFile(dir + "/ORVAN_CPU_E2.58R", &reason));
  EXPECT_NE(reason.find("ORVAN_CPU_E2.58R: The program information record"), std::string::npos) << reason;
  // A directory exists but is no readable file, which must give a different reason from a path
  // that does not exist.
  EXPECT_FALSE(CheckImageFile(dir, &reason));
  EXPECT_NE(reason.find("cannot be read"), std::string::npos) << reason;
}

// Ties the virtual controller's firmware files to the same checks: they must pass as written, and
// the image must still pass once the patch has rewritten its check word.
TEST(CheckImageHeader, TheVirtualControllersFirmwareFixtureServesBeforeAndAfterThePatch) {
  const std::string dir = MakeTestDir("check_vc_firmware");
  ASSERT_TRUE(WriteVcFirmwareFiles(dir, '2', '5'));
  std::string reason;
  EXPECT_TRUE(CheckImageFile(dir + "/ORVAN_CPU_E2.58R", &reason)) << reason;
  EXPECT_TRUE(CheckTableFile(dir + "/ORVAN_CPU_E2.qdl", &reason)) << reason;
  ASSERT_TRUE(PatchImageHeader(dir + "/ORVAN_CPU_E2.58R"));
  EXPECT_TRUE(CheckImageFile(dir + "/ORVAN_CPU_E2.58R", &reason)) << reason;
}

}  // namespace
