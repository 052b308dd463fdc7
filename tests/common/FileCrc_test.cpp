/*
 * Checks that FileCrc gives the CRC-32 of a file's bytes; its 0 for an unreadable path cannot be
 * told from an empty file.
 */
#include "common/FileCrc.h"

#include <gtest/gtest.h>

#include "FileTestUtil.h"
#include "TestEnvironment.h"

TEST(FileCrc, CrcOfTheWholeFileAndZeroWhenUnreadable) {
  std::string dir = MakeTestDir("crc");
  PutFile(dir + "/digits", "123456789");
  PutFile(dir + "/empty", "");
  EXPECT_EQ(FileCrc(dir + "/digits"), 0x89A1897Fu);
  EXPECT_EQ(FileCrc(dir + "/empty"), 0u);
  EXPECT_EQ(FileCrc(dir + "/missing"), 0u);
  EXPECT_EQ(FileCrc(dir), 0u);  // a folder is not a readable file
}
