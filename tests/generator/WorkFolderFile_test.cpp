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
