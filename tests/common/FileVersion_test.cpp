/*
 * Checks the version lookup on the running test program, which carries a version, and on files or
 * paths without one, which give empty text.
 */
#include "common/FileVersion.h"

#include <gtest/gtest.h>

#include <regex>

#include "FileTestUtil.h"
#include "TestEnvironment.h"

TEST(GetFileVersionText, OwnProgramHasTheBuildVersionOtherFilesNone) {
  std::string full = GetFileVersionText("/proc/self/exe", true, true);
  std::string shortText = GetFileVersionText("/proc/self/exe", false, true);
  EXPECT_TRUE(std::regex_match(full, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+"))) << full;
  EXPECT_TRUE(std::regex_match(shortText, std::regex("[0-9]+\\.[0-9]+"))) << shortText;
  // Searching backwards from position 0 can match only there, so this is a prefix test.
  EXPECT_EQ(full.rfind(shortText + ".", 0), 0u);

  std::string dir = MakeTestDir("version");
  PutFile(dir + "/tool.exe", "MZ no version block");
  EXPECT_EQ(GetFileVersionText(dir + "/tool.exe", true, true), "");
  EXPECT_EQ(GetFileVersionText(dir + "/missing", true, true), "");
  EXPECT_EQ(GetFileVersionText("", true, true), "");
}
