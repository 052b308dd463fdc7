#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <zip.h>

#include "TestEnvironment.h"
#include "platform/FileIO.h"

namespace {
std::string Read(const std::string& path) {
  std::string s;
  return ReadWholeFile(path, s) == TReadResult::Ok ? s : "<missing>";
}

// An archive made by another tool, with the entry names as given.
void WriteRawZip(const std::string& path, const std::vector<std::string>& names) {
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(z, nullptr);
  for (const std::string& n : names) {
    zip_source_t* src = zip_source_buffer(z, "x", 1, 0);
    ASSERT_GE(zip_file_add(z, n.c_str(), src, 0), 0) << n;
  }
  ASSERT_EQ(zip_close(z), 0);
}
}  // namespace

TEST(Archive, SafeEntryPath) {
  struct Row {
    const char* name;
    std::optional<std::string> path;
  } rows[] = {
      {"a/b.txt", "a/b.txt"},  {"PLANS\\plan1.jpg", "PLANS/plan1.jpg"}, {"./a//b", "a/b"},
      {"../x", std::nullopt},  {"a/../../x", std::nullopt},              {"a\\..\\x", std::nullopt},
      {"/etc/passwd", std::nullopt}, {"\\x", std::nullopt},              {"C:\\x", std::nullopt},
      {"", std::nullopt},      {"./", ""},                                {"a..b", "a..b"},
  };
  for (const auto& r : rows) EXPECT_EQ(SafeEntryPath(r.name), r.path) << r.name;
}

TEST(Archive, FolderRoundTrip) {
  std::string dir = MakeTestDir("zip");
  ASSERT_TRUE(ForceDirectories(dir + "/project/PLANS"));
  std::ofstream(dir + "/project/p.oxrm", std::ios::binary) << "[SETUP]\r\n";
  std::ofstream(dir + "/project/PLANS/plan 1.jpg", std::ios::binary) << std::string("\xFF\xD8\x00\x01", 4);
  std::string error;
  ASSERT_TRUE(ZipFolder(dir + "/backup.zip", dir + "/project", &error)) << error;
  std::vector<TZipEntryInfo> entries;
  ASSERT_TRUE(ZipList(dir + "/backup.zip", entries, &error)) << error;
  EXPECT_EQ(entries.size(), 2u);
  ASSERT_TRUE(ZipExtract(dir + "/backup.zip", dir + "/restored", &error)) << error;
  EXPECT_EQ(Read(dir + "/restored/p.oxrm"), "[SETUP]\r\n");
  EXPECT_EQ(Read(dir + "/restored/PLANS/plan 1.jpg"), std::string("\xFF\xD8\x00\x01", 4));
}

TEST(Archive, EntryOutsideTheTargetRefusesTheWholeArchive) {
  std::string dir = MakeTestDir("zipslip");
  for (const std::string& bad : {std::string("../evil.txt"), std::string("/tmp/evil.txt"), std::string("a/..\\..\\evil.txt")}) {
    WriteRawZip(dir + "/bad.zip", {"good.txt", bad});
    std::string error;
    EXPECT_FALSE(ZipExtract(dir + "/bad.zip", dir + "/target", &error)) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
    EXPECT_FALSE(FileExists(dir + "/target/good.txt")) << bad;  // nothing is written
    EXPECT_FALSE(FileExists(dir + "/evil.txt")) << bad;
  }
}

TEST(Archive, DamagedOrMissingArchiveIsAnError) {
  std::string dir = MakeTestDir("zipbad");
  std::ofstream(dir + "/junk.zip") << "PK\x03\x04 not really";
  std::vector<TZipEntryInfo> entries;
  std::string error;
  EXPECT_FALSE(ZipList(dir + "/junk.zip", entries, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(ZipExtract(dir + "/missing.zip", dir + "/t", &error));
  EXPECT_FALSE(ZipCreate(dir + "/out.zip", {{"a", dir + "/no-such-file"}}, &error));
  EXPECT_FALSE(FileExists(dir + "/out.zip"));
}
