#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "generator/program/WorkFolderFile.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// An earlier run's files are set aside whole; the ones this run writes with the same bytes come back
// as they were (same file, no new one made), the others are written anew, and what the run did not
// take back is removed, leaving the set-aside folder empty for the next run to swap with.
TEST(WriteWorkFolderFile, AnEarlierRunsFileWithTheSameBytesIsTakenBackAndTheRestRemoved) {
  const std::string dir = MakeTestDir("work-file-aside") + "/DEBUG";
  const std::string aside = SetAsideFolder(dir);
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "swapped with the empty set-aside folder" : "the first set aside");
    fs::create_directories(dir);
    PutFile(dir + "/orvan.fb", "same");
    PutFile(dir + "/table3", "old bytes");
    PutFile(dir + "/stale.txt", "left from an earlier run");
    PutFile(dir + "/deklar_debug.st", "same");
    ::chmod((dir + "/deklar_debug.st").c_str(), 0644);
    const ino_t same = Inode(dir + "/orvan.fb");

    ASSERT_TRUE(SetWorkFolderAside(dir));
    EXPECT_EQ(fs::exists(dir), swapped);
    fs::create_directories(dir);
    EXPECT_TRUE(Entries(dir).empty());
    EXPECT_EQ(Entries(aside), (std::vector<std::string>{"deklar_debug.st", "orvan.fb", "stale.txt", "table3"}));
    EXPECT_TRUE(WriteWorkFolderFile(dir + "/orvan.fb", "same"));
    EXPECT_TRUE(WriteWorkFolderFile(dir + "/table3", "new bytes"));
    // The same bytes, but the earlier file could be read by others: written anew, owner only.
    EXPECT_TRUE(WriteWorkFolderFile(dir + "/deklar_debug.st", "same", nullptr, TFileAccess::OwnerOnly));
    EXPECT_EQ(Inode(dir + "/orvan.fb"), same);
    EXPECT_EQ(Mode(dir + "/deklar_debug.st"), 0600u);
    EmptySetAsideFolder(dir);
    EXPECT_TRUE(Entries(aside).empty());
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"deklar_debug.st", "orvan.fb", "table3"}));
    std::string text;
    ASSERT_EQ(ReadWholeFile(dir + "/table3", text), TReadResult::Ok);
    EXPECT_EQ(text, "new bytes");
    fs::remove(dir + "/table3");
  }
  // A set-aside folder a run that did not end left full is emptied before the next swap.
  PutFile(aside + "/orvan.fb", "from a run that did not end");
  ASSERT_TRUE(SetWorkFolderAside(dir));
  EXPECT_TRUE(Entries(dir).empty());
  EXPECT_EQ(Entries(aside), (std::vector<std::string>{"deklar_debug.st", "orvan.fb"}));
}

TEST(WriteWorkFolderFile, NothingIsSetAsideOrRemovedThroughALink) {
  const std::string root = MakeTestDir("work-file-aside-link");
  const std::string dir = root + "/DEBUG";
  fs::create_directories(dir);
  PutFile(dir + "/orvan.fb", "kept in place");
  fs::create_directories(root + "/elsewhere");
  PutFile(root + "/elsewhere/kept", "someone else's");
  fs::create_directory_symlink(root + "/elsewhere", SetAsideFolder(dir));
  EXPECT_FALSE(SetWorkFolderAside(dir));
  EmptySetAsideFolder(dir);
  EXPECT_EQ(Entries(root + "/elsewhere"), std::vector<std::string>{"kept"});
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"orvan.fb"});
}

TEST(WriteWorkFolderFile, ReplacesTheFileWholeAndLeavesNoTemporary) {
  const std::string dir = MakeTestDir("work-file-replace");
  PutFile(dir + "/orvan.fb", std::string(5000, 'x'));
  const mode_t mask = ::umask(022);
  EXPECT_TRUE(WriteWorkFolderFile(dir + "/orvan.fb", "short"));
  EXPECT_TRUE(WriteWorkFolderFile(dir + "/table1", std::string("\0\1\2", 3), nullptr, TFileAccess::OwnerOnly));
  ::umask(mask);
  std::string text;
  ASSERT_EQ(ReadWholeFile(dir + "/orvan.fb", text), TReadResult::Ok);
  EXPECT_EQ(text, "short");
  ASSERT_EQ(ReadWholeFile(dir + "/table1", text), TReadResult::Ok);
  EXPECT_EQ(text, std::string("\0\1\2", 3));
  EXPECT_EQ(Mode(dir + "/orvan.fb"), 0644u);
  EXPECT_EQ(Mode(dir + "/table1"), 0600u);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"orvan.fb", "table1"}));
  SyncWorkFolder(dir);
}

TEST(WriteWorkFolderFile, AFailedWriteSaysWhyAndKeepsWhatWasThere) {
  const std::string dir = MakeTestDir("work-file-fail");
  std::string why;
  EXPECT_FALSE(WriteWorkFolderFile(dir + "/missing/orvan.fb", "text", &why));
  EXPECT_NE(why.find(dir + "/missing/orvan.fb"), std::string::npos);
  // A folder where the file should be cannot be renamed over.
  fs::create_directories(dir + "/orvan.scada");
  PutFile(dir + "/orvan.scada/kept", "kept");
  why.clear();
  EXPECT_FALSE(WriteWorkFolderFile(dir + "/orvan.scada", "text", &why));
  EXPECT_NE(why.find("cannot replace"), std::string::npos);
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"orvan.scada"});
  EXPECT_EQ(Entries(dir + "/orvan.scada"), std::vector<std::string>{"kept"});
}

}  // namespace
