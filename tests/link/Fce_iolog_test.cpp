/*
 * Checks how the log slots of a project are loaded from the side file next to it and saved back.
 * The fixture puts a text into that file, LoadIOLogSetup turns it into a list, and the tests
 * compare fields or hand the list to SaveIOLogSetup and look at the file again. The file on disk
 * is what links the steps, so it has to be written before the load that is to see it. Values that
 * do not convert fall back to the start values, while a file that cannot be read or written makes
 * the save fail.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "TestEnvironment.h"
#include "link/Fce_iolog.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace {

// Dir stands first because Project and SideFile are built from it, and members are initialised in
// the order of their declaration.
struct IOLogFile : ::testing::Test {
  std::string Dir = MakeTestDir("iolog");
  std::string Project = Dir + "/house.oxr";
  std::string SideFile = Dir + "/house.oxrlog";

  // ASSERT_TRUE returns from the function it stands in, so this helper has to be void.
  void Write(const std::string& text) { ASSERT_TRUE(WriteFileAtomic(SideFile, text)); }
  std::string Read() {
    std::string text;
    ReadWholeFile(SideFile, text);
    return text;
  }
  TIOLogList Load() {
    TIOLogList items;
    LoadIOLogSetup(Project, &items);
    return items;
  }
};

void ExpectDefault(const TIOLogFileItem& item) {
  EXPECT_EQ(item.Caption, "not used");
  EXPECT_EQ(item.Reserved, 0);
  EXPECT_EQ(item.IntervalMs, 0);
  // None is the address 0xFFFFFFFF, which a save writes as -1.
  EXPECT_TRUE(item.IO.IsNone());
  EXPECT_EQ(item.Enabled, 0);
}

TEST_F(IOLogFile, NoFileGivesTwentyFourUnusedSlots) {
  EXPECT_EQ(IOLog_FileName(Project), SideFile);
  TIOLogList items(3);  // a list that held items is emptied first
  LoadIOLogSetup(Project, &items);
  ASSERT_EQ(items.size(), 24u);
  for (const auto& item : items) ExpectDefault(item);
}

// A value holds reserved, interval, address and enabled, split at semicolons. Blanks around a
// number and the hex prefixes $, x and 0x are taken in either case of the x. A field that is
// empty, missing or too big for 32 bits keeps its start value: 99999999999 leaves the interval at
// 0, and 0x123456789 leaves the address at none. Enabled becomes 1 for a number other than 0, even
// a negative one.
TEST_F(IOLogFile, SlotValuesByTable) {
  struct Case {
    const char* value;
    int32_t reserved, interval;
    uint32_t io;
    int enabled;
  };
  const Case cases[] = {
      {"0;1000;", 0, 1000, 0xFFFFFFFFu, 0},
      {"7;250;-1;5;", 7, 250, 0xFFFFFFFFu, 1},
      {"0;5000;5;1;", 0, 5000, 5, 1},
      {" 1 ; 2 ; 0x10 ; 0 ;", 1, 2, 16, 0},
      {"$FF;x1A;X0;0X7FFFFFFF;", 255, 26, 0, 1},
      {"0;0;0xFFFFFFFF;", 0, 0, 0xFFFFFFFFu, 0},
      {"abc;12x;0x123456789;", 0, 0, 0xFFFFFFFFu, 0},       // nothing converts: the start values
      {"9;99999999999;2147483647;-2147483648", 9, 0, 0x7FFFFFFFu, 1},
      {"3;;4", 3, 0, 4, 0},
      {"", 0, 0, 0xFFFFFFFFu, 0},
  };
  for (const Case& c : cases) {
    Write(std::string("[Hardware]\r\nLOG_3_IO=") + c.value + "\r\n");
    const TIOLogList items = Load();
    ASSERT_EQ(items.size(), 24u) << c.value;
    EXPECT_EQ(items[3].Reserved, c.reserved) << c.value;
    EXPECT_EQ(items[3].IntervalMs, c.interval) << c.value;
    EXPECT_EQ(items[3].IO.FullAddress, c.io) << c.value;
    EXPECT_EQ(items[3].Enabled, c.enabled) << c.value;
    // The neighbour must stay unused, which shows that the key's number picks the slot.
    ExpectDefault(items[2]);
  }
}

// The 5 is already turned into 1 by the load, so the save cannot give it back. Slot 23 was not in
// the file, yet it is written with its start values.
TEST_F(IOLogFile, EnabledIsWrittenBackAsOne) {
  Write("[Hardware]\r\nLOG_0_IO=7;250;-1;5;\r\nLOG_0_Caption=Hall\r\n");
  const TIOLogList items = Load();
  ASSERT_TRUE(SaveIOLogSetup(Project, items));
  TMemIniFile ini(SideFile);
  EXPECT_EQ(ini.ReadString("Hardware", "LOG_0_IO", ""), "7;250;-1;1;");
  EXPECT_EQ(ini.ReadString("Hardware", "LOG_0_Caption", ""), "Hall");
  EXPECT_EQ(ini.ReadString("Hardware", "LOG_23_IO", ""), "0;0;-1;0;");
}

TEST_F(IOLogFile, HighSlotKeysAreIgnoredAndGoneAfterASave) {
  Write("[Other]\r\nA=1\r\n[Hardware]\r\nLOG_24_IO=0;5000;5;1;\r\nLOG_30_Caption=x\r\n[Last]\r\nB=2\r\n");
  const TIOLogList items = Load();
  ASSERT_EQ(items.size(), 24u);
  for (const auto& item : items) ExpectDefault(item);
  ASSERT_TRUE(SaveIOLogSetup(Project, items));
  TMemIniFile ini(SideFile);
  EXPECT_FALSE(ini.ValueExists("Hardware", "LOG_24_IO"));
  EXPECT_FALSE(ini.ValueExists("Hardware", "LOG_30_Caption"));
  // The 48 keys are 24 slots with an IO and a Caption key each, so the keys of slots 24 and 30 are
  // gone. The sections before and after Hardware keep theirs.
  EXPECT_EQ(ini.ReadSection("Hardware").size(), 48u);
  EXPECT_EQ(ini.ReadString("Other", "A", ""), "1");
  EXPECT_EQ(ini.ReadString("Last", "B", ""), "2");
}

TEST_F(IOLogFile, SaveAndLoadRoundTripFieldByField) {
  TIOLogList items = Load();
  for (int i = 0; i < 24; ++i) {
    TIOLogFileItem& item = items[static_cast<std::size_t>(i)];
    item.Caption = i % 2 ? "Teplota v kuchyni žluťoučký kůň" : "Slot " + std::to_string(i);
    item.Reserved = -i;
    item.IntervalMs = 1000 * i + 7;
    item.IO = TIOAddress::Make(static_cast<uint16_t>(100 + i), static_cast<uint8_t>(i % 10), static_cast<uint8_t>(i));
    item.Enabled = static_cast<uint8_t>(i % 3 == 0);
  }
  // One slot without an address among slots that have one must survive the trip as well.
  items[5].IO = TIOAddress();
  ASSERT_TRUE(SaveIOLogSetup(Project, items));
  EXPECT_NE(Read().find("Teplota v kuchyni žluťoučký kůň"), std::string::npos);  // UTF-8 in the file
  EXPECT_EQ(Load(), items);
}

// The load gives defaults without an error, so saving them would wipe out whatever the file held.
// The save refuses instead, and the file stays the same byte for byte.
TEST_F(IOLogFile, GarbledFileLoadsDefaultsAndIsNotSavedOver) {
  const std::string garbled = std::string("\x01\x02 no sections here \xff\xfe\n") + "LOG_0_IO=1;2;3;4;\n";
  Write(garbled);
  const TIOLogList items = Load();
  ASSERT_EQ(items.size(), 24u);
  for (const auto& item : items) ExpectDefault(item);
  std::string error;
  EXPECT_FALSE(SaveIOLogSetup(Project, items, &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
  EXPECT_EQ(Read(), garbled);
}

TEST_F(IOLogFile, FailedWriteIsReportedAndWritesNothing) {
  // The set-up file links into a folder that is not there: nothing can be written, even by root.
  ASSERT_EQ(::symlink((Dir + "/gone/house.oxrlog").c_str(), SideFile.c_str()), 0);
  TIOLogList items = Load();
  ASSERT_EQ(items.size(), 24u);
  items[0].IntervalMs = 1;
  std::string error;
  EXPECT_FALSE(SaveIOLogSetup(Project, items, &error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos);
  EXPECT_FALSE(DirectoryExists(Dir + "/gone"));
  struct stat st {};
  // lstat looks at the link itself and not at its target, so this shows that the failed save did
  // not put a plain file in the link's place.
  ASSERT_EQ(::lstat(SideFile.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(IOLogFile, LineBreaksInACaptionDoNotAddKeys) {
  TIOLogList items = Load();
  items[1].Caption = "two\r\nLOG_2_IO=9;9;9;9;";
  ASSERT_TRUE(SaveIOLogSetup(Project, items));
  const TIOLogList back = Load();
  // CR and LF each become a blank, hence the two blanks. Written as they are, they would have
  // started a new line with a key for slot 2.
  EXPECT_EQ(back[1].Caption, "two  LOG_2_IO=9;9;9;9;");
  ExpectDefault(back[2]);
}

}  // namespace
