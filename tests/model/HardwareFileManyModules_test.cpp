// A project large enough that its modules are read and formatted side by side: the result must be
// the one of a load and a save of one module after another, IDs, notes and bytes alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/HardwareFile.h"
#include "platform/IniFile.h"

namespace {

constexpr int kModules = 150;

// Modules of several kinds, every group used, with names of their own; shared: many share an ID.
THardwareList ManyModules(bool shared) {
  const int types[] = {3123, 3157, 3148, 3111, 3101, 3129, 3133, 3143};
  THardwareList list;
  for (int i = 0; i < kModules; ++i) {
    const uint16_t id = static_cast<uint16_t>(shared && i % 7 == 3 ? 5 : i + 10);
    auto m = std::make_unique<THardware_Module>(types[i % 8], i % 32 + 1, id);
    m->MasterIndex = static_cast<uint8_t>(i / 96);
    m->Line = static_cast<uint8_t>(i / 32 % 3);
    m->Caption = "Modul " + std::to_string(i);
    for (auto& g : m->Groups)
      if (g) {
        g->Used = g->AlwaysUsed || i % 3 != 0;
        g->ScadaAlias = "Skupina_" + std::to_string(i);
      }
    list.push_back(std::move(m));
  }
  list.push_back(std::make_unique<THardware_Module>(mtSystemModule, 0xFFFF, 0xFFFF));
  return list;
}

// The project's text, damaged in a few modules: an ID that cannot be read, a header that cannot
// be read, an index key without its section.
std::string ProjectText() {
  TMemIniFile ini;
  THardwareList list = ManyModules(true);
  HW_SaveAll(&ini, &list);
  ini.WriteString("HardwareHW020", "HW020", "3123;x1;21;0;0;");
  ini.WriteString("HardwareHW040", "HW040", "nothing");
  ini.WriteString("Hardware", "HW777", "3123;1;1;0;0;");
  return ini.GetText();
}

// One module after another, as a load did before modules were read side by side.
std::unique_ptr<THardwareList> LoadOneByOne(const TMemIniFile& ini, TModuleIDBitmap& bitmap,
                                            THardwareLoadNotes& notes) {
  auto list = std::make_unique<THardwareList>();
  for (const std::string& key : ini.ReadSection("Hardware"))
    if (auto m = HW_LoadFromFile(&ini, key, &bitmap, &notes)) list->push_back(std::move(m));
  return list;
}

}  // namespace

TEST(HardwareFileManyModules, ALoadGivesTheIDsAndNotesOfOneModuleAfterAnother) {
  TMemIniFile ini;
  ini.SetText(ProjectText());
  TModuleIDBitmap bitmap{}, oneByOneBitmap{};
  THardwareLoadNotes notes, oneByOneNotes;
  auto list = HW_LoadAll(&ini, &bitmap, false, &notes);
  auto oneByOne = LoadOneByOne(ini, oneByOneBitmap, oneByOneNotes);
  ASSERT_EQ(list->size(), oneByOne->size());
  ASSERT_EQ(list->size(), static_cast<size_t>(kModules) + 1 - 1);  // the unreadable header is left out
  for (size_t i = 0; i < list->size(); ++i) {
    EXPECT_EQ((*list)[i]->ModuleID, (*oneByOne)[i]->ModuleID) << i;
    EXPECT_EQ((*list)[i]->IniKey, (*oneByOne)[i]->IniKey) << i;
    EXPECT_EQ((*list)[i]->Caption, (*oneByOne)[i]->Caption) << i;
  }
  EXPECT_EQ(notes, oneByOneNotes);
  EXPECT_EQ(bitmap, oneByOneBitmap);
  // The shared IDs were renumbered in the index's order, the first module keeping it.
  ASSERT_GT(notes.size(), 20u);
  EXPECT_NE(notes[0].find("module HW010 "), std::string::npos) << notes[0];
  EXPECT_NE(notes[0].find("renumbered to 6"), std::string::npos) << notes[0];

  // Saved again, the two lists give the same bytes.
  TMemIniFile a, b;
  a.SetText(ini.GetText());
  b.SetText(ini.GetText());
  HW_SaveAll(&a, list.get());
  HW_SaveAll(&b, oneByOne.get());
  EXPECT_EQ(a.GetText(), b.GetText());
}

TEST(HardwareFileManyModules, ASaveWritesWhatOneModuleAfterAnotherWouldAndReadsBackUnchanged) {
  THardwareList list = ManyModules(false);
  TMemIniFile all, oneByOne;
  HW_SaveAll(&all, &list);
  for (size_t i = 0; i < list.size(); ++i) HW_SaveToFile(&oneByOne, list[i].get(), false, static_cast<int>(i));
  EXPECT_EQ(all.GetText(), oneByOne.GetText());

  // Loaded and saved again over itself, the text stays byte for byte; a changed module changes
  // its section alone.
  TModuleIDBitmap bitmap{};
  auto loaded = HW_LoadAll(&all, &bitmap, true);
  const std::string before = all.GetText();
  HW_SaveAll(&all, loaded.get());
  EXPECT_EQ(all.GetText(), before);
  (*loaded)[77]->Caption = "Jiný název";
  HW_SaveAll(&all, loaded.get());
  EXPECT_EQ(all.ReadString("HardwareHW077", "HW077_Caption", ""), "Jiný název");
  TMemIniFile reference;
  reference.SetText(before);
  reference.WriteString("HardwareHW077", "HW077_Caption", "Jiný název");
  EXPECT_EQ(all.GetText(), reference.GetText());
}
