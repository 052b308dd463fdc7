#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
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

TEST(Archive, SecondEntryOfANameIsKeptUnderAFreshName) {
  const std::string dir = MakeTestDir("ArchiveTwice");
  const std::string zip = dir + "/twice.zip";
  {
    int code = 0;
    zip_t* z = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    ASSERT_GE(zip_file_add(z, "d/plan.jpg", zip_source_buffer(z, "first", 5, 0), 0), 0);
    ASSERT_GE(zip_file_add(z, "d/plan.jpX", zip_source_buffer(z, "second", 6, 0), 0), 0);
    ASSERT_EQ(zip_close(z), 0);
  }
  // Another tool's archive may name two entries alike: the second name becomes the first's in the
  // local header and the central directory.
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(zip, bytes), TReadResult::Ok);
  for (std::size_t at = bytes.find("d/plan.jpX"); at != std::string::npos; at = bytes.find("d/plan.jpX", at))
    bytes[at + 9] = 'g';
  ASSERT_TRUE(WriteFileAtomic(zip, bytes));
  std::vector<TZipEntryInfo> entries;
  ASSERT_TRUE(ZipList(zip, entries));
  ASSERT_EQ(entries.size(), 2u);
  ASSERT_EQ(entries[1].Name, "d/plan.jpg");
  std::string error;
  ASSERT_TRUE(ZipExtract(zip, dir + "/out", &error)) << error;
  EXPECT_EQ(Read(dir + "/out/d/plan.jpg"), "first");
  EXPECT_EQ(Read(dir + "/out/d/plan (2).jpg"), "second");
}

TEST(Archive, FreshEntryPath) {
  const std::set<std::string> taken = {"a/b.txt", "a/b (2).txt", "c", "d.e/f"};
  auto isTaken = [&](const std::string& p) { return taken.count(p) != 0; };
  EXPECT_EQ(FreshEntryPath("a/b.txt", isTaken), "a/b (3).txt");
  EXPECT_EQ(FreshEntryPath("c", isTaken), "c (2)");
  EXPECT_EQ(FreshEntryPath("d.e/f", isTaken), "d.e/f (2)");
  EXPECT_EQ(FreshEntryPath(".hidden", isTaken), ".hidden (2)");
}
