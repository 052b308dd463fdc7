#include "app/Workspace.h"

#include <gtest/gtest.h>

#include "model/HardwareFile.h"

// The workspace holds what a project load fills: the list and the bitmap of its module IDs.
TEST(Workspace, StartsClosedAndHoldsALoadedProject) {
  TWorkspace w;
  EXPECT_EQ(w.ProjectIni, nullptr);
  EXPECT_TRUE(w.HardwareList.empty());
  EXPECT_EQ(w.AccessLevel, alUser);
  for (uint8_t b : w.ModuleIDBitmap) ASSERT_EQ(b, 0);
  w.ModuleIDBitmap[3] = 0xFF;  // a load clears what a previous project left

  w.ProjectIni = std::make_unique<TMemIniFile>();
  w.ProjectIni->SetText("[SETUP]\r\n[PLANS]\r\nPLAN1=plan1\r\n");
  auto loaded = HW_LoadAll(w.ProjectIni.get(), &w.ModuleIDBitmap, false);
  ASSERT_NE(loaded, nullptr);
  w.HardwareList = std::move(*loaded);
  ASSERT_EQ(w.HardwareList.size(), 1u);  // the system module every project has
  EXPECT_EQ(w.HardwareList[0]->TypeCode, mtSystemModule);
  EXPECT_EQ(w.ModuleIDBitmap[3], 0);
  // An appended system module's ID is not marked in the bitmap.
  EXPECT_FALSE(w.ModuleIDBitmap[0xFFFF / 8] & (1u << (0xFFFF % 8)));
}
