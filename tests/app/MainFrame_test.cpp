#include "app/MainFrame.h"

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

TEST(MainFrame, LanguageFilesOnOfferAndTheOnesSkipped) {
  const std::string dir = MakeTestDir("lang");
  ForceDirectories(dir + "/more");
  for (const char* f : {"1033_ENU.lng", "0_X.lng", "9999_X.lng", "english.lng", "more/1033_ENU.lng", "1029_CSY.txt"})
    WriteFileAtomic(dir + "/" + f, "[GlobalLangItem]\r\n");
  const auto langs = ScanLanguageFiles(dir);
  ASSERT_EQ(langs.size(), 2u);  // the two 1033 files
  for (const auto& l : langs) {
    EXPECT_EQ(l.Lcid, 1033);
    EXPECT_EQ(l.Name, "English");
  }
  // Skipped files stay where they are.
  for (const char* f : {"0_X.lng", "9999_X.lng", "english.lng"}) EXPECT_TRUE(FileExists(dir + "/" + f)) << f;
}

TEST(MainFrame, SplitterLimitsAndClosingState) {
  EXPECT_FALSE(SplitterSizeAllowed(164));
  EXPECT_TRUE(SplitterSizeAllowed(165));
  EXPECT_TRUE(SplitterSizeAllowed(300));
  EXPECT_FALSE(SplitterSizeAllowed(301));
  const std::string path = MakeTestDir("closing") + "/OXR.ini";
  TMemIniFile ini(path);
  ASSERT_TRUE(StoreClosingState(ini, false));
  EXPECT_EQ(TMemIniFile(path).ReadInteger("MainSetup", "LastConnection", -1), 0);
  ASSERT_TRUE(StoreClosingState(ini, true));
  EXPECT_EQ(TMemIniFile(path).ReadInteger("MainSetup", "LastConnection", -1), 1);
}

TEST(MainFrame, WriteProbeOfTheDocumentsFolder) {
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
