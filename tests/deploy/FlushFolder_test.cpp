#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TestEnvironment.h"
#include "deploy/DeployFiles.h"
#include "platform/FileIO.h"

// More files than are opened at a time, in nested folders, beside what is no file to flush: a pipe
// (opening it would wait for a writer) and a link to nowhere.
TEST(FlushFolder, FlushesATreeOfManyFilesAndPassesOverWhatIsNoFile) {
  const std::string dir = MakeTestDir("flushfolder") + "/set";
  ASSERT_TRUE(ForceDirectories(dir + "/a/b"));
  for (int i = 0; i < 600; ++i) {
    const std::string folder = i % 3 == 0 ? dir : i % 3 == 1 ? dir + "/a" : dir + "/a/b";
    ASSERT_TRUE(WriteFileUnflushed(folder + "/f" + std::to_string(i), std::string(100 + i, 'x'), nullptr));
  }
  ASSERT_EQ(::mkfifo((dir + "/a/pipe").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/nonexistent/target", (dir + "/dangling").c_str()), 0);
  std::string error = "untouched";
  EXPECT_TRUE(FlushFolder(dir, &error));
  EXPECT_EQ(error, "untouched");
  EXPECT_TRUE(FlushFolder(dir + "/", nullptr));
}

TEST(FlushFolder, AMissingFolderFailsNamingIt) {
  const std::string dir = MakeTestDir("flushfolder-missing") + "/none";
  std::string error;
  EXPECT_FALSE(FlushFolder(dir, &error));
  EXPECT_NE(error.find(dir), std::string::npos) << error;
}
