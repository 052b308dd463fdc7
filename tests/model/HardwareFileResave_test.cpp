#include <gtest/gtest.h>

#include "FileTestUtil.h"
#include "HardwareDump.h"
#include "TestEnvironment.h"
#include "model/HardwareFile.h"
#include "platform/IniFile.h"

namespace {
const std::string kFixture = std::string(OXR_TEST_DATA) + "/hardware_fixture.oxrm";
}  // namespace

// Saves one after the other, each on the sections the one before left: an edit reaches the file
// and the next load, what was not edited stays byte for byte, and a save of the same list again
// gives the same file.
TEST(HardwareFileResave, EditsBetweenSavesReachTheFileAndTheRestStays) {
  const std::string dir = MakeTestDir("hw_resave");
  const std::string path = dir + "/project.oxrm";
  PutFile(path, GetFile(kFixture));

  TMemIniFile ini(path);
  TModuleIDBitmap bm{};
  auto list = HW_LoadAll(&ini, &bm, true);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(HW_SaveAll(&ini, list.get()));
  ASSERT_EQ(GetFile(path), GetFile(kFixture));

  THardware_Module& room = *(*list)[1];
  room.Caption = "Pokoj\r\nrodičů";  // a line break is saved as a blank, as every write does
  room.Groups[0]->Points[0].Caption = "Dolů";
  ASSERT_TRUE(HW_SaveAll(&ini, list.get()));
  const std::string edited = GetFile(path);
  EXPECT_NE(edited.find("HW001_Caption=Pokoj  rodičů\r\n"), std::string::npos);
  EXPECT_NE(edited.find("HW001_ZA0_IO0_Caption=Dolů\r\n"), std::string::npos);
  EXPECT_EQ(ini.ReadString("HardwareHW001", "HW001_Caption", ""), "Pokoj  rodičů");

  // Every other module section is as the fixture has it.
  TMemIniFile fixture(kFixture);
  for (const char* section : {"HardwareHW000", "HardwareHW002", "HardwareHW003", "HardwareHW004", "HardwareHW005"})
    EXPECT_EQ(ini.ReadSectionValues(section), fixture.ReadSectionValues(section)) << section;

  ASSERT_TRUE(HW_SaveAll(&ini, list.get()));
  EXPECT_EQ(GetFile(path), edited);

  TMemIniFile again(path);
  TModuleIDBitmap bm2{};
  auto list2 = HW_LoadAll(&again, &bm2, true);
  ASSERT_NE(list2, nullptr);
  room.Caption = "Pokoj  rodičů";
  EXPECT_EQ(hwdump::List(*list2), hwdump::List(*list));

  // A copy made between saves keeps reading what it was made with.
  TMemIniFile copy(ini);
  room.Caption = "Ložnice";
  ASSERT_TRUE(HW_SaveAll(&ini, list.get()));
  EXPECT_EQ(copy.ReadString("HardwareHW001", "HW001_Caption", ""), "Pokoj  rodičů");
  EXPECT_EQ(ini.ReadString("HardwareHW001", "HW001_Caption", ""), "Ložnice");
}
