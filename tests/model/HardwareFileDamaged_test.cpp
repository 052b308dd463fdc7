// Damaged hardware sections: what a load notes, renumbers or refuses, and what a save keeps.
#include "model/HardwareFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>

#include "common/Functions.h"
#include "TestEnvironment.h"
#include "platform/IniFile.h"

namespace {
// Views the bitmap as plain bytes and reads the bit whose number is the module ID.
bool Bit(const TModuleIDBitmap& bm, size_t n) { return GetBitInBytes(std::span<const uint8_t>(bm), n); }

// Looks for part in every note, for rows where the position of the note among the others does not
// matter.
bool AnyNoteHas(const THardwareLoadNotes& notes, const std::string& part) {
  for (const std::string& n : notes)
    if (n.find(part) != std::string::npos) return true;
  return false;
}

// Loads a text at construction and keeps everything the load produced, so that a check can look at
// the modules, the ID bitmap and the notes together. Ini stays available for a save over the text
// that was loaded.
struct TLoaded {
  TMemIniFile Ini;
  TModuleIDBitmap Bitmap{};
  THardwareLoadNotes Notes;
  std::unique_ptr<THardwareList> List;

  explicit TLoaded(const std::string& text, const std::string& fileName = "") {
    // A test that saves needs a file name, since HW_SaveAll reports failure when it cannot write
    // the file. The table rows only load and leave it empty.
    if (!fileName.empty()) Ini.Rename(fileName, false);
    Ini.SetText(text);
    List = HW_LoadAll(&Ini, &Bitmap, false, &Notes);
  }
};
}  // namespace

TEST(HardwareFileDamaged, LoadTable) {
  struct Row {
    const char* name;
    std::string text;
    std::function<void(const TLoaded&)> check;
  } rows[] = {
      {"a unit of a kept-ID type stored with the system module's ID is renumbered",
       "[Hardware]\nHW000=4100;65535;6;0;0;\n[HardwareHW000]\nHW000=4100;65535;6;0;0;\n",
       [](const TLoaded& l) {
         // The second module is the system module, which a load appends when the file has none.
         ASSERT_EQ(l.List->size(), 2u);
         // Type 4100 would keep even a taken ID, but 65535 belongs to the system module. No ID
         // lies above it, so the search starts at the bottom and gives 0.
         EXPECT_EQ((*l.List)[0]->ModuleID, 0);
         EXPECT_EQ((*l.List)[1]->ModuleID, 0xFFFF);  // the system module, alone with its ID
         EXPECT_EQ((*l.List)[1]->TypeCode, mtSystemModule);
         EXPECT_TRUE(Bit(l.Bitmap, 0));
         ASSERT_EQ(l.Notes.size(), 1u);
         EXPECT_NE(l.Notes[0].find("system module"), std::string::npos) << l.Notes[0];
       }},
      {"a kept-ID type with a readable ID keeps it",
       "[Hardware]\nHW000=4100;7;6;0;0;\n[HardwareHW000]\nHW000=4100;7;6;0;0;\n",
       [](const TLoaded& l) {
         EXPECT_EQ((*l.List)[0]->ModuleID, 7);
         EXPECT_TRUE(l.Notes.empty());
       }},
      {"a header that cannot be read is noted by its section",
       "[Hardware]\nHW000=3101;1;5;0;0;\nHW001=garbage\n[HardwareHW000]\nHW000=3101;1;5;0;0;\n"
       "[HardwareHW001]\nHW001=garbage\nHW001_Caption=Lost\n",
       [](const TLoaded& l) {
         // The readable module and the appended system module; the garbage header yields a note
         // and no module.
         ASSERT_EQ(l.List->size(), 2u);
         ASSERT_EQ(l.Notes.size(), 1u);
         EXPECT_NE(l.Notes[0].find("[HardwareHW001]"), std::string::npos) << l.Notes[0];
         EXPECT_NE(l.Notes[0].find("cannot be read"), std::string::npos) << l.Notes[0];
       }},
      {"index keys differing only in case load one module",
       "[Hardware]\nHW000=3101;1;5;0;0;\nhw000=3101;1;5;0;0;\n[HardwareHW000]\nHW000=3101;1;5;0;0;\n",
       [](const TLoaded& l) {
         // Both keys lead to the same section, so loading both would give the module twice. The
         // first spelling wins and the second is named in the note.
         ASSERT_EQ(l.List->size(), 2u);
         EXPECT_EQ((*l.List)[0]->ModuleID, 1);
         ASSERT_EQ(l.Notes.size(), 1u);
         EXPECT_NE(l.Notes[0].find("hw000"), std::string::npos) << l.Notes[0];
         EXPECT_NE(l.Notes[0].find("skipped"), std::string::npos) << l.Notes[0];
       }},
      {"an ID that cannot be read is called unreadable, not taken",
       "[Hardware]\nHW000=3101;abc;5;0;0;\n[HardwareHW000]\nHW000=3101;abc;5;0;0;\n",
       [](const TLoaded& l) {
         ASSERT_EQ(l.List->size(), 2u);
         // There is no number to search upward from, so the module gets the lowest free ID.
         EXPECT_EQ((*l.List)[0]->ModuleID, 0);
         ASSERT_EQ(l.Notes.size(), 1u);
         EXPECT_NE(l.Notes[0].find("\"abc\" cannot be read"), std::string::npos) << l.Notes[0];
         // The wording matters as much as the number: a note about a taken ID, or one naming
         // 65535, would send the reader after a conflict that is not there.
         EXPECT_EQ(l.Notes[0].find("already in use"), std::string::npos) << l.Notes[0];
         EXPECT_EQ(l.Notes[0].find("65535"), std::string::npos) << l.Notes[0];
       }},
      {"nan and inf are no thermometer values",
       "[Hardware]\nHW000=3101;1;5;0;0;\n[HardwareHW000]\nHW000=3101;1;5;0;0;\n"
       "HW000_ZA3_IO0_PAR1=nan;inf;-INF;0,5;16\n",
       [](const TLoaded& l) {
         // The key's ZA3 and IO0 are the indexes of the group and the point. The fields go in
         // order: nan, inf and -INF leave LowTemp, HighTemp and Offset at their defaults, while
         // "0,5" is still read as 0.5.
         const auto* t = (*l.List)[0]->Groups[3]->Points[0].Data.As<TDataTeplomer>();
         ASSERT_NE(t, nullptr);
         const TDataTeplomer defaults;
         EXPECT_EQ(t->LowTemp, defaults.LowTemp);
         EXPECT_EQ(t->HighTemp, defaults.HighTemp);
         EXPECT_EQ(t->Offset, defaults.Offset);
         EXPECT_FLOAT_EQ(t->Hysteresis, 0.5f);
         EXPECT_TRUE(AnyNoteHas(l.Notes, "HW000_ZA3_IO0_PAR1")) << (l.Notes.empty() ? "" : l.Notes[0]);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TLoaded loaded(row.text);
    // Without a list the checks would dereference null, so the test stops here. A failed ASSERT
    // inside a check leaves just that check, and the next row still runs.
    ASSERT_NE(loaded.List, nullptr);
    row.check(loaded);
  }
}

TEST(HardwareFileDamaged, SaveKeepsTheSectionOfAModuleWhoseHeaderCannotBeRead) {
  TLoaded l("[Hardware]\nHW000=3101;1;5;0;0;\nHW001=garbage\n[HardwareHW000]\nHW000=3101;1;5;0;0;\n"
            "[HardwareHW001]\nHW001=garbage\nHW001_Caption=Lost\n",
            MakeTestDir("hw_kept") + "/p.oxrm");
  ASSERT_EQ(l.List->size(), 2u);
  ASSERT_TRUE(HW_SaveAll(&l.Ini, l.List.get()));
  // The section has no module in the list, so the save must recognise it as unreadable and keep
  // it, not erase it like the section of a removed module.
  EXPECT_EQ(l.Ini.ReadString("HardwareHW001", "HW001", ""), "garbage");
  EXPECT_EQ(l.Ini.ReadString("HardwareHW001", "HW001_Caption", ""), "Lost");
  EXPECT_EQ(l.Ini.ReadString("Hardware", "HW001", ""), "garbage");
  // The two readable modules took keys round the kept one.
  EXPECT_EQ(l.Ini.ReadSection("Hardware"), (std::vector<std::string>{"HW000", "HW002", "HW001"}));
  // 40959 is the type code of the system module. It is second in the list but gets HW002, because
  // HW001 is still held by the kept section.
  EXPECT_EQ(l.Ini.ReadString("HardwareHW002", "HW002", "").substr(0, 6), "40959;");
  // A second load finds the same two modules and the same single note: the damage is neither lost
  // nor multiplied by the save.
  TLoaded again(l.Ini.GetText());
  EXPECT_EQ(again.List->size(), 2u);
  EXPECT_EQ(again.Notes.size(), 1u);
}

TEST(HardwareFileDamaged, UnmatchedQuoteInAnAliasDoesNotGrowOnSave) {
  std::string text = "[Hardware]\nHW000=3101;1;5;0;0;\n[HardwareHW000]\nHW000=3101;1;5;0;0;\n"
                     "HW000_SCADA_IN=1;Obývák \"jih;\n";
  const std::string path = MakeTestDir("hw_quote") + "/p.oxrm";
  // Each round loads what the previous one saved. Had a save added a quote or a separator, the
  // alias or the stored value would differ from round 1 on.
  for (int round = 0; round < 3; ++round) {
    TLoaded l(text, path);
    EXPECT_EQ((*l.List)[0]->ScadaInputsAlias, "Obývák \"jih") << round;
    ASSERT_TRUE(HW_SaveAll(&l.Ini, l.List.get()));
    EXPECT_EQ(l.Ini.ReadString("HardwareHW000", "HW000_SCADA_IN", ""), "1;Obývák \"jih;") << round;
    text = l.Ini.GetText();
  }
}
