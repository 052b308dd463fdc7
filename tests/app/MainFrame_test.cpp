/*
 * Covers the window's stateless helpers: the splitter limits, which include both 165 and 300, the
 * stored connection state and the write probe.
 */
#include "app/MainFrame.h"

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

TEST(MainFrame, SplitterLimitsAndClosingState) {
  EXPECT_FALSE(SplitterSizeAllowed(164));
  EXPECT_TRUE(SplitterSizeAllowed(165));
  EXPECT_TRUE(SplitterSizeAllowed(300));
  EXPECT_FALSE(SplitterSizeAllowed(301));
  const std::string path = MakeTestDir("closing") + "/OXR.ini";
  TMemIniFile ini(path);
  ASSERT_TRUE(StoreClosingState(ini, false));
  // Read through a new ini object, so the value must have reached the disk. The default of -1
  // tells a missing key from a stored 0.
  EXPECT_EQ(TMemIniFile(path).ReadInteger("MainSetup", "LastConnection", -1), 0);
  ASSERT_TRUE(StoreClosingState(ini, true));
  EXPECT_EQ(TMemIniFile(path).ReadInteger("MainSetup", "LastConnection", -1), 1);
}

TEST(MainFrame, WriteProbeOfTheDocumentsFolder) {
  // Only the outer folder is made here; the probe has to create OXR itself before writing.
  const std::string dir = MakeTestDir("docs") + "/OXR/";
  ASSERT_TRUE(WriteProbe(dir));
  std::string s;
  ReadWholeFile(dir + "OXR.tmp", s);
  EXPECT_EQ(s, "ok\n");
  // A documents "folder" that is a file cannot be written, whoever runs the test.
  const std::string blocked = MakeTestDir("docs2") + "/file";
  WriteFileAtomic(blocked, "x");
  EXPECT_FALSE(WriteProbe(blocked + "/OXR/"));
}
