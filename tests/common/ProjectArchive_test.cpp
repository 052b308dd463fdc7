/*
 * Checks that scrambling a project archive XORs its bytes with ArchiveScrambleByte, so a second
 * run over the result brings the original back. ScrambleProjectArchive derives the target from the
 * source by swapping the extension: .zip gives .PIZ, while .piz or no extension gives .ZIP.
 * ScrambleProjectArchiveTo writes to a target the caller picks. The tests run on real files in a
 * folder of their own and also look at what is left behind after a failure.
 */
#include "common/ProjectArchive.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "FileTestUtil.h"
#include "TestEnvironment.h"

TEST(ScrambleProjectArchive, RoundTripRestoresTheArchive) {
  std::string dir = MakeTestDir("piz");
  std::string original;
  // The loop makes 1572864 bytes (1.5 MiB). The i >> 9 term moves the pattern on by one after 512
  // bytes: byte 0 is 0 and byte 512 is 1, so neighbouring 512-byte blocks differ.
  for (int i = 0; i < 3 * 1048576 / 2; ++i) original += static_cast<char>(i * 7 + (i >> 9));
  PutFile(dir + "/backup.zip", original);

  ASSERT_TRUE(ScrambleProjectArchive(dir + "/backup.zip"));
  std::string scrambled = GetFile(dir + "/backup.PIZ");
  ASSERT_EQ(scrambled.size(), original.size());
  for (std::size_t i = 0; i < original.size(); i += 4099)
    ASSERT_EQ(static_cast<uint8_t>(scrambled[i]), static_cast<uint8_t>(original[i]) ^ ArchiveScrambleByte) << i;

  // This pass writes an upper-case .ZIP, which on a case-sensitive file system is a different file
  // from backup.zip, so the comparison reads fresh output and not the source.
  ASSERT_TRUE(ScrambleProjectArchive(dir + "/backup.PIZ"));
  EXPECT_EQ(GetFile(dir + "/backup.ZIP"), original);
}

TEST(ScrambleProjectArchive, TargetNamesEmptySourcesAndFailures) {
  std::string dir = MakeTestDir("piz2");
  PutFile(dir + "/empty.piz", "");
  PutFile(dir + "/empty.ZIP", "an old archive");  // replaced
  ASSERT_TRUE(ScrambleProjectArchive(dir + "/empty.piz"));
  EXPECT_EQ(GetFile(dir + "/empty.ZIP"), "");

  PutFile(dir + "/noext", "x");
  ASSERT_TRUE(ScrambleProjectArchive(dir + "/noext"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/noext.ZIP"));

  EXPECT_FALSE(ScrambleProjectArchive(dir + "/missing.zip"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/missing.PIZ"));

  // A target that cannot be replaced fails and leaves no temporary file behind.
  PutFile(dir + "/busy.zip", "data");
  // A directory with content holds the target name, and a file cannot be renamed over it.
  std::filesystem::create_directories(dir + "/busy.PIZ/inside");
  EXPECT_FALSE(ScrambleProjectArchive(dir + "/busy.zip"));
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) files += e.path().filename().string().find(".tmp") != std::string::npos;
  EXPECT_EQ(files, 0);
}

TEST(ScrambleProjectArchive, IntoAChosenFileReplacesItOwnerOnly) {
  std::string dir = MakeTestDir("piz3");
  PutFile(dir + "/backup.zip", "PK archive bytes");
  PutFile(dir + "/Hall.piz", "an older backup");
  // Opening the old file to everyone first shows that the replacement does not inherit its mode.
  std::filesystem::permissions(dir + "/Hall.piz", std::filesystem::perms::all);
  ASSERT_TRUE(ScrambleProjectArchiveTo(dir + "/backup.zip", dir + "/Hall.piz"));
  EXPECT_EQ(std::filesystem::status(dir + "/Hall.piz").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(ScrambleProjectArchiveTo(dir + "/Hall.piz", dir + "/back.zip"));
  EXPECT_EQ(GetFile(dir + "/back.zip"), "PK archive bytes");
  EXPECT_FALSE(std::filesystem::exists(dir + "/backup.PIZ"));

  EXPECT_FALSE(ScrambleProjectArchiveTo(dir + "/backup.zip", dir + "/no/such/folder/Hall.piz"));
  EXPECT_FALSE(ScrambleProjectArchiveTo(dir + "/missing.zip", dir + "/Hall.piz"));
  // Neither failed call may empty the backup that is already there.
  EXPECT_NE(GetFile(dir + "/Hall.piz"), "");
}
