/*
 * Moves real files to a trash folder placed below the test folder through XDG_DATA_HOME, then
 * checks the stored files and the .trashinfo record next to them.
 */
#include "common/Trash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "TestEnvironment.h"
#include "platform/FileIO.h"

TEST(Trash, MovesWithInfoAndKeepsBothOfTwoEqualNames) {
  std::string dir = MakeTestDir("trash");
  ::setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
  std::string file = dir + "/plan 1.jpg";
  // Both rounds use the same name with different content. The second file must get the suffix .2
  // and leave the first untouched.
  for (int i = 0; i < 2; ++i) {
    std::ofstream(file) << "picture" << i;
    ASSERT_TRUE(MoveToTrash(file));
    EXPECT_FALSE(FileExists(file));
  }
  std::string trash = dir + "/data/Trash";
  std::string a, b, info;
  EXPECT_EQ(ReadWholeFile(trash + "/files/plan 1.jpg", a), TReadResult::Ok);
  EXPECT_EQ(ReadWholeFile(trash + "/files/plan 1.jpg.2", b), TReadResult::Ok);
  EXPECT_EQ(a, "picture0");
  EXPECT_EQ(b, "picture1");
  ASSERT_EQ(ReadWholeFile(trash + "/info/plan 1.jpg.trashinfo", info), TReadResult::Ok);
  EXPECT_NE(info.find("[Trash Info]\nPath="), std::string::npos);
  // The path in the record is percent-encoded, so the space in "plan 1.jpg" becomes %20, while the
  // name under files keeps it.
  EXPECT_NE(info.find("/plan%201.jpg\n"), std::string::npos);
  EXPECT_NE(info.find("DeletionDate="), std::string::npos);
  EXPECT_FALSE(MoveToTrash(dir + "/missing"));
}
