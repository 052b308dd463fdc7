/*
 * Covers loading hardware modules from an ini text and saving them back. A load reads the
 * [Hardware] index, takes each module from its own section, settles the module IDs in a bitmap,
 * collects notes and appends a system module if none was stored; a save writes index and sections
 * again. The fixture test checks the whole round trip byte for byte, and the tables feed short
 * hand-written texts to check one rule at a time. HighestModuleID is global and outlives a single
 * load, so the test on it sets it first.
 */
#include "model/HardwareFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "FileTestUtil.h"
#include "HardwareDump.h"
#include "TestEnvironment.h"
#include "common/FileCrc.h"
#include "common/Functions.h"
#include "platform/IniFile.h"

namespace {

const std::string kFixture = std::string(OXR_TEST_DATA) + "/hardware_fixture.oxrm";

bool Bit(const TModuleIDBitmap& bm, size_t n) { return GetBitInBytes(std::span<const uint8_t>(bm), n); }

// Returns a value, so it can only use EXPECT; a caller that goes on to use the list must guard
// against null itself.
std::unique_ptr<THardwareList> Load(const TMemIniFile& ini, TModuleIDBitmap& bm, THardwareLoadNotes* notes = nullptr) {
  auto list = HW_LoadAll(&ini, &bm, true, notes);
  EXPECT_NE(list, nullptr);
  return list;
}

// The text is set without a file name, so these tests stay in memory.
TMemIniFile IniOf(const std::string& text) {
  TMemIniFile ini;
  ini.SetText(text);
  return ini;
}

}  // namespace

TEST(HardwareFile, FixtureLoadsSavesByteIdenticalAndLoadsAgainEqual) {
  const std::string dir = MakeTestDir("hw_fixture");
  const std::string path = dir + "/project.oxrm";
  // The save below writes to its own file, so the test works on a copy and the fixture stays as
  // the reference.
  PutFile(path, GetFile(kFixture));

  TMemIniFile ini(path);
  TModuleIDBitmap bm{};
  auto list = Load(ini, bm);
  // Five modules plus the system module, which stands last.
  ASSERT_EQ(list->size(), 6u);
  // The dump is taken before the save, so it also serves to show what the second load must give.
  const std::string first = hwdump::List(*list);

  // A few values the fixture holds, so that the round trip cannot pass by losing them everywhere.
  const THardware_Module& room = *(*list)[1];
  EXPECT_EQ(room.Caption, "Pokoj dětský");
  const auto* voice = room.Groups[6]->Points[0].Data.As<TDataVOICE>();
  ASSERT_NE(voice, nullptr);
  ASSERT_EQ(voice->Commands.size(), 4u);
  EXPECT_EQ(voice->Commands[2]->Event, "{DDDDDDDD-2222-3333-4444-555555555555}");
  EXPECT_EQ(voice->Commands[1]->Caption, "Rozsviť 1");
  ASSERT_EQ(voice->Messages.size(), 2u);
  EXPECT_EQ(voice->Messages[1].Number, 257);
  const auto* zum = (*list)[2]->HWData.As<THWData_ZUM2>();
  ASSERT_NE(zum, nullptr);
  EXPECT_TRUE(zum->UseAlarm);
  EXPECT_FALSE(zum->AutoLogOut);
  const THardware_Module& sys = *(*list)[5];
  EXPECT_EQ(sys.ModuleID, 0xFFFF);
  const auto* cntr = sys.Groups[1]->Points[0].Data.As<TDataCNTR_TIM>();
  ASSERT_NE(cntr, nullptr);
  EXPECT_EQ(cntr->TestValue, 100u);
  // The system module has timers in group 2 and counters in group 1, both held as the same record
  // type; an unused counter such as the next one checked has no data at all.
  EXPECT_NE(sys.Groups[2]->Points[3].Data.As<TDataCNTR_TIM>(), nullptr);
  EXPECT_EQ(sys.Groups[2]->Points[3].Caption, "Časovač světla");
  EXPECT_FALSE(sys.Groups[1]->Points[1].Data.HasData());
  EXPECT_EQ((*list)[0]->Groups[0]->Points[1].FBAddress, 3456);

  ASSERT_TRUE(HW_SaveAll(&ini, list.get()));
  // An unedited project must come back exactly as it was, including order, line ends and number
  // formats.
  EXPECT_EQ(GetFile(path), GetFile(kFixture));
  EXPECT_EQ(FileCrc(path), FileCrc(kFixture));

  TMemIniFile again(path);
  TModuleIDBitmap bm2{};
  auto list2 = Load(again, bm2);
  // Equal bytes alone would not show a value that the load drops and the save fills in again;
  // comparing the dumps and the ID bitmaps covers the loaded side.
  EXPECT_EQ(hwdump::List(*list2), first);
  EXPECT_EQ(bm2, bm);
  // HW_FreeAll empties the list but leaves the list object to its owner, so it can still be asked
  // whether it is empty.
  HW_FreeAll(list.get());
  EXPECT_TRUE(list->empty());
}

// Each row is a complete ini text with a check on the list, the bitmap and the notes. Index and
// section both have to be present for a module to load, which is why the header line stands twice
// in the texts.
TEST(HardwareFile, LoadingEdgeCases) {
  struct Row {
    const char* name;
    std::string text;
    std::function<void(const THardwareList&, const TModuleIDBitmap&, const THardwareLoadNotes&)> check;
  };
  const Row rows[] = {
      {"header only", "[Hardware]\nHW000=3101;17;5;0;1;\n[HardwareHW000]\nHW000=3101;17;5;0;1;\n",
       [](const THardwareList& l, const TModuleIDBitmap& bm, const THardwareLoadNotes& notes) {
         // One stored module and the appended system module; that extra one is counted in the
         // sizes of most rows.
         ASSERT_EQ(l.size(), 2u);
         const THardware_Module& m = *l[0];
         EXPECT_EQ(m.TypeCode, 3101);
         EXPECT_EQ(m.ModuleID, 17);
         EXPECT_EQ(m.BusAddress, 5);
         EXPECT_EQ(m.MasterIndex, 0);
         EXPECT_EQ(m.Line, 1);
         // Without a caption key the module is called by its index key.
         EXPECT_EQ(m.Caption, "HW000");
         EXPECT_EQ(m.IniSection, "HardwareHW000");
         EXPECT_EQ(m.Groups[0]->Caption, "2x binar inputs");  // group keys missing: catalogue caption
         EXPECT_TRUE(Bit(bm, 17));
         EXPECT_TRUE(notes.empty());
         const THardware_Module& s = *l[1];
         EXPECT_EQ(s.TypeCode, mtSystemModule);
         EXPECT_EQ(s.ModuleID, 0xFFFF);
         EXPECT_EQ(s.BusAddress, 0xFFFF);
         // The appended system module has its ID but sets no bit, unlike one that was stored in
         // the file.
         EXPECT_FALSE(Bit(bm, 0xFFFF));
       }},
      {"duplicate ID renumbered and reported",
       "[Hardware]\nHW001=3101;17;6;0;0;\nHW000=3101;17;5;0;0;\n"
       "[HardwareHW000]\nHW000=3101;17;5;0;0;\n[HardwareHW001]\nHW001=3101;17;6;0;0;\nHW001_Caption=Second\n",
       [](const THardwareList& l, const TModuleIDBitmap& bm, const THardwareLoadNotes& notes) {
         ASSERT_EQ(l.size(), 3u);
         // The index lists HW001 first, yet HW000 is loaded first, so modules come in the order of
         // their keys. That also decides who keeps a shared ID: HW000 stays at 17 and HW001 moves
         // up to the next free one, 18.
         EXPECT_EQ(l[0]->BusAddress, 5);
         EXPECT_EQ(l[0]->ModuleID, 17);
         EXPECT_EQ(l[1]->ModuleID, 18);
         EXPECT_TRUE(Bit(bm, 17));
         EXPECT_TRUE(Bit(bm, 18));
         ASSERT_EQ(notes.size(), 1u);
         // The note has to name the module by its caption and give both the old and the new ID, so
         // that the user can find what changed.
         EXPECT_NE(notes[0].find("Second"), std::string::npos);
         EXPECT_NE(notes[0].find("17"), std::string::npos);
         EXPECT_NE(notes[0].find("18"), std::string::npos);
       }},
      {"duplicate with nothing free above searches from 0",
       "[Hardware]\nHW000=3101;65534;5;0;0;\nHW001=3101;65534;6;0;0;\n"
       "[HardwareHW000]\nHW000=3101;65534;5;0;0;\n[HardwareHW001]\nHW001=3101;65534;6;0;0;\n",
       [](const THardwareList& l, const TModuleIDBitmap& bm, const THardwareLoadNotes& notes) {
         ASSERT_EQ(l.size(), 3u);
         EXPECT_EQ(l[0]->ModuleID, 65534);
         // The only number above 65534 is 65535, which is reserved for the system module, so the
         // search wraps round to 0.
         EXPECT_EQ(l[1]->ModuleID, 0);
         EXPECT_TRUE(Bit(bm, 0));
         EXPECT_EQ(notes.size(), 1u);
       }},
      {"type codes from 3999 keep a taken ID",
       "[Hardware]\nHW000=3101;7;5;0;0;\nHW001=4100;7;6;0;0;\n"
       "[HardwareHW000]\nHW000=3101;7;5;0;0;\n[HardwareHW001]\nHW001=4100;7;6;0;0;\n",
       [](const THardwareList& l, const TModuleIDBitmap&, const THardwareLoadNotes& notes) {
         ASSERT_EQ(l.size(), 3u);
         // Both modules end up with ID 7, and as nothing was changed, nothing is noted.
         EXPECT_EQ(l[1]->ModuleID, 7);
         EXPECT_TRUE(notes.empty());
       }},
      {"master 3, line 3, type 0 and a missing section give no module",
       "[Hardware]\nHW000=3101;1;5;3;0;\nHW001=3101;2;5;0;3;\nHW002=0;3;5;0;0;\nHW003=3101;4;5;0;0;\n"
       "[HardwareHW000]\nHW000=3101;1;5;3;0;\n[HardwareHW001]\nHW001=3101;2;5;0;3;\n"
       "[HardwareHW002]\nHW002=0;3;5;0;0;\n",
       [](const THardwareList& l, const TModuleIDBitmap& bm, const THardwareLoadNotes&) {
         // None of the four gives a module: two have a master or line out of range, one has type 0
         // and HW003 has no section of its own.
         ASSERT_EQ(l.size(), 1u);
         EXPECT_EQ(l[0]->TypeCode, mtSystemModule);
         // A rejected module must not occupy its ID, or later modules would be renumbered for no
         // reason.
         for (int id : {1, 2, 3, 4, 0xFFFF}) EXPECT_FALSE(Bit(bm, id)) << id;
       }},
      {"stored system module keeps 0xFFFF and none is appended",
       "[Hardware]\nHW000=40959;12;65535;0;0;\n[HardwareHW000]\nHW000=40959;12;65535;0;0;\nHW000_Caption=Sys\n",
       [](const THardwareList& l, const TModuleIDBitmap& bm, const THardwareLoadNotes& notes) {
         ASSERT_EQ(l.size(), 1u);
         // The stored ID 12 is ignored: a system module gets 0xFFFF whatever the file says, so bit
         // 12 stays clear.
         EXPECT_EQ(l[0]->ModuleID, 0xFFFF);
         EXPECT_EQ(l[0]->Caption, "Sys");
         EXPECT_TRUE(Bit(bm, 0xFFFF));
         EXPECT_FALSE(Bit(bm, 12));
         EXPECT_TRUE(notes.empty());
       }},
      {"a type code beyond 16 bits counts by its low 16 bits",
       "[Hardware]\nHW000=106495;12;65535;0;0;\n[HardwareHW000]\nHW000=106495;12;65535;0;0;\n",
       [](const THardwareList& l, const TModuleIDBitmap&, const THardwareLoadNotes&) {
         // 106495 is 65536 + 40959, so the low 16 bits give the system module's code and no second
         // one is appended.
         ASSERT_EQ(l.size(), 1u);
         EXPECT_EQ(l[0]->TypeCode, mtSystemModule);
         EXPECT_EQ(l[0]->ModuleID, 0xFFFF);
       }},
      {"keys with _ in the index are skipped",
       "[Hardware]\nHW000=3101;1;5;0;0;\nHW000_Caption=3102;2;6;0;0;\n"
       "[HardwareHW000]\nHW000=3101;1;5;0;0;\n[HardwareHW000_Caption]\nHW000_Caption=3102;2;6;0;0;\n",
       [](const THardwareList& l, const TModuleIDBitmap& bm, const THardwareLoadNotes&) {
         // The key has a section and a readable header of its own, so the underscore in its name
         // is the sole reason it is skipped.
         ASSERT_EQ(l.size(), 2u);
         EXPECT_EQ(l[0]->TypeCode, 3101);
         EXPECT_FALSE(Bit(bm, 2));
       }},
      {"blanks round fields, a quoted separator and more fields than a header has",
       "[Hardware]\nHW000=3101;17;5;0;1;\n[HardwareHW000]\nHW000= 3101 ;\t17 ; 5;0;1" +
           std::string(40, ';') + "9\nHW000_SCADA_IN=1;\"in;alias\";\nHW000_SCADA_OUT= 1 ;out\n",
       [](const THardwareList& l, const TModuleIDBitmap&, const THardwareLoadNotes& notes) {
         ASSERT_EQ(l.size(), 2u);
         // Blanks and tabs round a field are dropped, and everything after the fifth field is
         // ignored, here forty separators and a 9.
         EXPECT_EQ(l[0]->TypeCode, 3101);
         EXPECT_EQ(l[0]->ModuleID, 17);
         EXPECT_EQ(l[0]->BusAddress, 5);
         EXPECT_EQ(l[0]->Line, 1);
         EXPECT_TRUE(l[0]->ScadaInputs);
         // The quotes keep the inner separator from splitting the alias, and they remain part of
         // the value.
         EXPECT_EQ(l[0]->ScadaInputsAlias, "\"in;alias\"");
         EXPECT_TRUE(l[0]->ScadaOutputs);
         EXPECT_EQ(l[0]->ScadaOutputsAlias, "out");
         EXPECT_TRUE(notes.empty());
       }},
      {"unknown type code loads header, caption and SCADA settings",
       "[Hardware]\nHW000=3998;9;5;2;2;\n[HardwareHW000]\nHW000=3998;9;5;2;2;\nHW000_Caption=Neznámý\n"
       "HW000_SCADA_IN=1;in alias;\n",
       [](const THardwareList& l, const TModuleIDBitmap&, const THardwareLoadNotes&) {
         ASSERT_EQ(l.size(), 2u);
         EXPECT_EQ(l[0]->Caption, "Neznámý");
         EXPECT_TRUE(l[0]->ScadaInputs);
         EXPECT_EQ(l[0]->ScadaInputsAlias, "in alias");
         // Without a catalogue entry there is nothing to build groups from, but the header,
         // caption and SCADA settings do not depend on one.
         EXPECT_EQ(l[0]->Groups[0], nullptr);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TMemIniFile ini = IniOf(row.text);
    TModuleIDBitmap bm;
    // Starting with every ID marked as taken, a load that did not clear the bitmap would renumber
    // modules and fail the bit checks.
    bm.fill(0xFF);  // the load clears it
    THardwareLoadNotes notes;
    auto list = Load(ini, bm, &notes);
    ASSERT_NE(list, nullptr);
    row.check(*list, bm, notes);
  }
}

// The note names the point by its keys in the file, which the point itself does not keep.
TEST(HardwareFile, NoteOnAValueNotFiniteNamesThePointsKey) {
  // Of the five values nan and inf are not finite, so one note counts two. HW007 in place of HW000
  // makes sure the key is taken from the file and not from the module's position, which is 0.
  TMemIniFile ini = IniOf("[Hardware]\nHW007=3101;1;5;0;0;\n[HardwareHW007]\nHW007=3101;1;5;0;0;\n"
                          "HW007_ZA3_IO0_PAR1=nan;30;inf;3;16\n");
  TModuleIDBitmap bm{};
  THardwareLoadNotes notes;
  auto list = Load(ini, bm, &notes);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("point HW007_ZA3_IO0: 2 value(s) of HW007_ZA3_IO0_PAR1 not a finite number; the default kept"),
            std::string::npos)
      << notes[0];
}

TEST(HardwareFile, HighestModuleIDRisesAndNeverFalls) {
  TModuleIDBitmap bm{};
  // Loads in other tests of the same process may already have raised the global.
  HighestModuleID = 0;
  TMemIniFile high = IniOf("[Hardware]\nHW000=3101;300;5;0;0;\n[HardwareHW000]\nHW000=3101;300;5;0;0;\n");
  Load(high, bm);
  // The system module's 0xFFFF does not count, otherwise the first load would already give 65535.
  EXPECT_EQ(HighestModuleID, 300);
  TMemIniFile low = IniOf("[Hardware]\nHW000=3101;20;5;0;0;\n[HardwareHW000]\nHW000=3101;20;5;0;0;\n");
  Load(low, bm);
  // The second load has 20 as its highest ID, so the 300 of the first one must stand.
  EXPECT_EQ(HighestModuleID, 300);
}

// A missing argument gives null or false and leaves the process running; a key of blanks counts as
// no key.
TEST(HardwareFile, NullArguments) {
  TModuleIDBitmap bm{};
  TMemIniFile ini;
  EXPECT_EQ(HW_LoadAll(nullptr, &bm, true), nullptr);
  EXPECT_EQ(HW_LoadAll(&ini, nullptr, true), nullptr);
  EXPECT_EQ(HW_LoadFromFile(nullptr, "HW000", &bm), nullptr);
  EXPECT_EQ(HW_LoadFromFile(&ini, "  ", &bm), nullptr);
  EXPECT_FALSE(HW_SaveAll(&ini, nullptr));
  EXPECT_FALSE(HW_SaveToFile(nullptr, nullptr, true, 0));
  // Passes if it returns at all.
  HW_FreeAll(nullptr);
}

namespace {

// Loads one module of the type from the given keys of its section, then saves it as HW000 again.
struct TOneModule {
  TMemIniFile Ini;
  std::unique_ptr<THardwareList> List;
  THardware_Module* Module = nullptr;

  TOneModule(int type, const std::string& keys, const std::string& fileName = "") {
    if (!fileName.empty()) Ini.Rename(fileName, false);
    // Every module gets ID 1 and address 5, so a row in the table has to give only its type and
    // the keys it is about.
    const std::string header = std::to_string(type) + ";1;5;0;0;";
    Ini.SetText("[Hardware]\nHW000=" + header + "\n[HardwareHW000]\nHW000=" + header + "\n" + keys);
    TModuleIDBitmap bm{};
    List = HW_LoadAll(&Ini, &bm, true);
    // HW000 is the only stored module, so it is first, ahead of the appended system module.
    Module = (*List)[0].get();
  }
  // Saves the module into a fresh ini, so that the value returned was written by the save and is
  // not left over from the loaded text.
  std::string Saved(const std::string& key) {
    TMemIniFile out;
    THardwareList one;
    // The module is lent to a list of its own, where position 0 gives it the key HW000, and put
    // back afterwards so that List is complete again.
    one.push_back(std::move((*List)[0]));
    HW_SaveAll(&out, &one);
    (*List)[0] = std::move(one[0]);
    return out.ReadString("HardwareHW000", key, "<missing>");
  }
};

}  // namespace

TEST(HardwareFile, ValueFormats) {
  // A row loads keys into a module of the given type, checks the fields in memory and then
  // compares one key as it is saved. saved differs from the input wherever the writer has its own
  // format.
  struct Row {
    const char* name;
    int type;
    std::string keys;
    std::function<void(THardware_Module&)> check;
    const char* savedKey;
    std::string saved;
  };
  std::string voice64;
  // Both loops run to 64 inclusive and so write 65 entries each, one more than is read.
  for (int m = 0; m <= 64; ++m)
    voice64 +=
        "HW000_ZA6_IO0_Voice" + std::to_string(m) + "=" + std::to_string(m) + ";255;;cmd" + std::to_string(m) + "\n";
  for (int s = 0; s <= 64; ++s)
    voice64 += "HW000_ZA6_IO0_VoiceCMD" + std::to_string(s) + "=" + std::to_string(256 + s) + ";m\n";
  // Some rows show a value that changes on the way through the file: 0.26 is held as read but
  // written with one decimal place as 0.3, and a SCADA name of a__b is written as a_b.
  const Row rows[] = {
      {"decimal comma read, written with six places", 3101, "HW000_ZA3_IO0_PAR1=21,5;30;0,5;3;16\n",
       [](THardware_Module& m) {
         // The field separator is ";", which leaves the comma free to be a decimal sign: "21,5" is
         // 21.5.
         const auto* t = m.Groups[3]->Points[0].Data.As<TDataTeplomer>();
         EXPECT_FLOAT_EQ(t->LowTemp, 21.5f);
         EXPECT_FLOAT_EQ(t->Offset, 0.5f);
         EXPECT_EQ(t->SensorType, 16);
       },
       "HW000_ZA3_IO0_PAR1", "21.500000;30.000000;0.500000;3.000000;16"},
      {"analog input decimals with one place", 3148, "HW000_ZA1_IO0_PAR1=32;0;-1;0.26;10;0;100;0;0;0;0;0;0;\n",
       [](THardware_Module& m) { EXPECT_FLOAT_EQ(m.Groups[1]->Points[0].Data.As<TDataAI>()->MinIn, 0.26f); },
       "HW000_ZA1_IO0_PAR1", "32;0;-1;0.3;10.0;0.0;100.0;0;0.0;0.0;0;0.0;0.0;"},
      {"64 voice commands and messages, the 65th ignored", 3123, voice64,
       [](THardware_Module& m) {
         const auto* v = m.Groups[6]->Points[0].Data.As<TDataVOICE>();
         // The entry numbered 64 is dropped, so the last one kept is 63, and its message has the
         // number 256 + 63 = 319.
         ASSERT_EQ(v->Commands.size(), 64u);
         ASSERT_EQ(v->Messages.size(), 64u);
         EXPECT_EQ(v->Commands[63]->Caption, "cmd63");
         EXPECT_EQ(v->Messages[63].Number, 319);
       },
       "HW000_ZA6_IO0_Voice63", "63;255;;cmd63"},
      {"no 65th voice command written", 3123, voice64, [](THardware_Module&) {}, "HW000_ZA6_IO0_Voice64", "<missing>"},
      {"; in a voice command name cuts it", 3123, "HW000_ZA6_IO0_Voice0=3;255;{E};Zapni; světlo\n",
       [](THardware_Module& m) {
         // The caption is the last field but is not read to the end of the line: the ";" after
         // "Zapni" ends it, and the rest is lost on the next save.
         const auto* c = m.Groups[6]->Points[0].Data.As<TDataVOICE>()->Commands.at(0).get();
         EXPECT_EQ(c->Number, 3);
         EXPECT_EQ(c->Event, "{E}");
         EXPECT_EQ(c->Caption, "Zapni");
       },
       "HW000_ZA6_IO0_Voice0", "3;255;{E};Zapni"},
      {"10 hex digits fill five bytes of the output groups", 3119, "HW000_ZA1_IO0_PAR2=0102030405\n",
       [](THardware_Module& m) {
         // Two digits make one byte, so ten digits fill bytes 0 to 4 and the others stay 0. The
         // save writes the full map of 256 bytes, hence 10 + 502 = 512 digits.
         const auto& g = m.Groups[1]->Points[0].Data.As<TDataDO>()->Groups;
         EXPECT_EQ(g[0], 1);
         EXPECT_EQ(g[4], 5);
         EXPECT_EQ(g[5], 0);
       },
       "HW000_ZA1_IO0_PAR2", "0102030405" + std::string(502, '0')},
      {"output groups between and after runs of empty bytes", 3119,
       "HW000_ZA1_IO0_PAR2=" + std::string(34, '0') + "80" + std::string(474, '0') + "01\n",
       [](THardware_Module& m) {
         // 34 zeros are 17 empty bytes, so "80" falls on byte 17; the next 474 zeros cover bytes
         // 18 to 254, and "01" is the last byte. This guards against a writer or reader of zero
         // runs that is off by one at either end.
         const auto& g = m.Groups[1]->Points[0].Data.As<TDataDO>()->Groups;
         EXPECT_EQ(g[16], 0);
         EXPECT_EQ(g[17], 0x80);
         EXPECT_EQ(g[254], 0);
         EXPECT_EQ(g[255], 1);
       },
       "HW000_ZA1_IO0_PAR2", std::string(34, '0') + "80" + std::string(474, '0') + "01"},
      {"lower-case hex, conversion stops at a pair that is not hex", 3102, "HW000_ZA0_IO0_PAR2=ff0azz03\n",
       [](THardware_Module& m) {
         const auto& g = m.Groups[0]->Points[0].Data.As<TDataAO>()->Groups;
         // ff and 0a are taken, zz ends the conversion, and the 03 after it is never reached, so
         // byte 3 stays 0. The save writes capital letters and fills up with zeros.
         EXPECT_EQ(g[0], 0xFF);
         EXPECT_EQ(g[1], 0x0A);
         EXPECT_EQ(g[3], 0);
       },
       "HW000_ZA0_IO0_PAR2", "FF0A" + std::string(508, '0')},
      {"an empty output-group value leaves the groups", 3119, "HW000_ZA1_IO0_PAR2=\n",
       [](THardware_Module& m) {
         const auto& g = m.Groups[1]->Points[0].Data.As<TDataDO>()->Groups;
         // The map stays as it was built, and the other parameters keep their defaults, as the
         // saved PAR1 shows.
         EXPECT_EQ(g, TGroupMap{});
       },
       "HW000_ZA1_IO0_PAR1", "0;0;5000;"},
      {"a field that is not a number: integer unchanged, decimal 0", 3102, "HW000_ZA0_IO0_PAR1=1,5;x;20;abc\n",
       [](THardware_Module& m) {
         const auto* a = m.Groups[0]->Points[0].Data.As<TDataAO>();
         // Decimal and integer fields treat bad text differently: "x" turns MaxLevel from its
         // default 100 into 0, while "abc" leaves RampDownMs at 10000. Fields missing at the end
         // keep their defaults too, and the save writes them out.
         EXPECT_FLOAT_EQ(a->MinLevel, 1.5f);
         EXPECT_FLOAT_EQ(a->MaxLevel, 0.0f);
         EXPECT_EQ(a->RampUpMs, 20);
         EXPECT_EQ(a->RampDownMs, 10000);
       },
       "HW000_ZA0_IO0_PAR1", "1.500000;0.000000;20;10000;10000;0;10000;0"},
      {"absent but shown point: caption and SCADA name load, nothing saved", 3123,
       "HW000_ZA4_IO1_Caption=Extra\nHW000_ZA4_IO1_SCADA=1;ExtraName;\nHW000_ZA4_IO1_PAR3=7;8\n",
       [](THardware_Module& m) {
         // The catalogue has the point as absent, so the file can give it a name but no function
         // block: the 7 in PAR3 is not taken and FBType stays 0.
         const TIOZarizeni& p = m.Groups[4]->Points[1];
         EXPECT_TRUE(p.Absent);
         EXPECT_EQ(p.Caption, "Extra");
         EXPECT_TRUE(p.Scada);
         EXPECT_EQ(p.ScadaName, "ExtraName");
         EXPECT_EQ(p.FBType, 0);
       },
       "HW000_ZA4_IO1_Caption", "<missing>"},
      {"empty point caption keeps the catalogue caption", 3101, "HW000_ZA1_IO0_Caption=\n",
       [](THardware_Module& m) { EXPECT_EQ(m.Groups[1]->Points[0].Caption, "SW1"); }, "HW000_ZA1_IO0_Caption", "SW1"},
      {"group caption replaced even when empty", 3101, "HW000_ZA1_Caption=\nHW000_ZA1=0;0;2;77;0;5;6\n",
       [](THardware_Module& m) {
         const TZarizeni& g = *m.Groups[1];
         // Unlike a point, a group takes an empty caption from the file and loses the one from the
         // catalogue.
         EXPECT_EQ(g.Caption, "");
         EXPECT_EQ(g.Area, 2);
         EXPECT_EQ(g.Address, 77);
         // The file says unused, yet the flag comes back as 1. The two leading zeros are not taken
         // either: the save writes 17;1 in their place.
         EXPECT_TRUE(g.Used);  // always used
       },
       "HW000_ZA1", "17;1;2;77;1;5;6"},
      {"linked group follows its group", 3123, "HW000_ZA4=23;4;3;-1;0;0;0\nHW000_ZA6=25;6;3;-1;1;0;0\n",
       [](THardware_Module& m) {
         // Groups 5 and 7 have no keys here. They take the used flag from groups 4 and 6, which
         // the file sets to 0 and 1, and the saved line for ZA5 shows the 0.
         EXPECT_FALSE(m.Groups[5]->Used);
         EXPECT_TRUE(m.Groups[7]->Used);
       },
       "HW000_ZA5", "260;5;3;-1;0;0;0"},
      {"SCADA names written as identifiers, module aliases as they are", 3101,
       "HW000_SCADA_OUT=1;out alias;\nHW000_ZA0_SCADA=1;Vstupy přízemí;\nHW000_ZA0_IO0_SCADA=1;2 okno;\n",
       [](THardware_Module& m) {
         // Names stay in memory as they were typed; the change to an identifier happens on saving,
         // where "Vstupy přízemí" becomes "Vstupy_prizemi".
         EXPECT_EQ(m.Groups[0]->ScadaAlias, "Vstupy přízemí");
         EXPECT_EQ(m.ScadaOutputsAlias, "out alias");
       },
       "HW000_ZA0_SCADA", "1;Vstupy_prizemi;"},
      {"a point SCADA name with a leading digit", 3101, "HW000_ZA0_IO0_SCADA=1;2 okno;\n",
       [](THardware_Module& m) { EXPECT_EQ(m.Groups[0]->Points[0].ScadaName, "2 okno"); }, "HW000_ZA0_IO0_SCADA",
       "1;_okno;"},
      {"a point SCADA name with a run of _", 3101, "HW000_ZA0_IO1_SCADA=0;a__b;\n", [](THardware_Module&) {},
       "HW000_ZA0_IO1_SCADA", "0;a_b;"},
      {"keypad hardware data", 3111, "HW000_HWData=1;0;0;0;1;0;\n",
       [](THardware_Module& m) {
         const auto* z = m.HWData.As<THWData_ZUM2>();
         // Two of the six flags are 1 in the file, and both differ from their defaults, as do the
         // zeros for UseHeat and BeepOnKeyPress.
         EXPECT_TRUE(z->UseAlarm);
         EXPECT_FALSE(z->UseHeat);
         EXPECT_FALSE(z->BeepOnKeyPress);
         EXPECT_TRUE(z->BeepOnLocking);
       },
       "HW000_HWData", "1;0;0;0;1;0;"},
      {"a module without hardware data writes none", 3101, "HW000_HWData=1;2;\n", [](THardware_Module&) {},
       "HW000_HWData", "<missing>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TOneModule one(row.type, row.keys);
    ASSERT_NE(one.Module, nullptr);
    // Makes sure the row's own module was loaded; an unusable header would leave the system module
    // in first place.
    ASSERT_EQ(one.Module->TypeCode, row.type);
    row.check(*one.Module);
    // Runs after the check, so the save also shows that reading the fields left the module as it
    // was.
    EXPECT_EQ(one.Saved(row.savedKey), row.saved);
  }
}

TEST(HardwareFile, ModuleSectionKeyOrder) {
  // No keys beyond the header are given, so what is written comes from the catalogue and the
  // defaults.
  TOneModule one(3102, "");
  TMemIniFile out(MakeTestDir("hw_order") + "/p.oxrm");
  ASSERT_TRUE(HW_SaveToFile(&out, one.Module, true, 0));
  const std::vector<std::string> keys = out.ReadSection("HardwareHW000");
  // The first eleven keys are four of the module, three of its first group and four of that
  // group's first point. The order is part of the format, because an unchanged project has to be
  // saved with identical bytes.
  const std::vector<std::string> head(keys.begin(), keys.begin() + 11);
  EXPECT_EQ(head, (std::vector<std::string>{"HW000", "HW000_Caption", "HW000_SCADA_IN", "HW000_SCADA_OUT", "HW000_ZA0",
                                            "HW000_ZA0_Caption", "HW000_ZA0_SCADA", "HW000_ZA0_IO0_Caption",
                                            "HW000_ZA0_IO0_SCADA", "HW000_ZA0_IO0_PAR1", "HW000_ZA0_IO0_Events"}));
  // PAR2 and PAR3 come after the events, not next to PAR1.
  EXPECT_EQ(keys[11], "HW000_ZA0_IO0_PAR2");
  EXPECT_EQ(keys[12], "HW000_ZA0_IO0_PAR3");
  EXPECT_EQ(out.ReadString("Hardware", "HW000", ""), "3102;1;5;0;0;");
}

TEST(HardwareFile, SaveToFileKeysAndErasing) {
  const std::string dir = MakeTestDir("hw_save");
  TMemIniFile ini(dir + "/p.oxrm");
  ini.SetText(
      "[Project]\nName=x\n[Hardware]\nHW000=3101;1;5;0;0;\nHW007=3101;2;5;0;0;\n"
      "[HardwareHW000]\nHW000=3101;1;5;0;0;\n[HardwareHW007]\nHW007=3101;2;5;0;0;\n"
      "[HardwareHW009]\nHW009=3101;3;5;0;0;\n");
  // The constructor takes the address before the ID, while the header stores the ID first: 9 and
  // 33 are written as 33;9.
  THardware_Module m(3104, 9, 33);
  // With false the existing sections stay and the module is added next to them. Keys have at least
  // three digits, so 1000 simply gives HW1000.
  ASSERT_TRUE(HW_SaveToFile(&ini, &m, false, 1000));
  EXPECT_EQ(ini.ReadString("Hardware", "HW1000", ""), "3104;33;9;0;0;");
  EXPECT_TRUE(ini.SectionExists("HardwareHW1000"));
  EXPECT_TRUE(ini.SectionExists("HardwareHW007"));

  // With true the old hardware is erased before the module is looked at, so a null module still
  // clears it and the call returns false. HW1000 goes as well, because the first call entered it
  // in the index.
  EXPECT_FALSE(HW_SaveToFile(&ini, nullptr, true, -1));
  EXPECT_FALSE(ini.SectionExists("Hardware"));
  EXPECT_FALSE(ini.SectionExists("HardwareHW000"));
  EXPECT_FALSE(ini.SectionExists("HardwareHW1000"));
  EXPECT_TRUE(ini.SectionExists("HardwareHW009"));  // never listed in the index: left alone
  EXPECT_EQ(ini.ReadString("Project", "Name", ""), "x");
}

TEST(HardwareFile, SaveAllOfAnEmptyListErasesInMemoryOnly) {
  const std::string dir = MakeTestDir("hw_empty");
  const std::string path = dir + "/p.oxrm";
  PutFile(path, GetFile(kFixture));
  TMemIniFile ini(path);
  THardwareList empty;
  // True here means that the sections were erased from the ini object; the file on disk is not
  // written, as the last line of the test shows.
  EXPECT_TRUE(HW_SaveAll(&ini, &empty));
  EXPECT_FALSE(ini.SectionExists("Hardware"));
  EXPECT_FALSE(ini.SectionExists("HardwareHW003"));
  EXPECT_TRUE(ini.SectionExists("Heating"));
  EXPECT_EQ(GetFile(path), GetFile(kFixture));
}

TEST(HardwareFile, SaveAllRenumbersSkipsNullEntriesAndReportsAFailedWrite) {
  const std::string dir = MakeTestDir("hw_renumber");
  TMemIniFile ini(dir + "/p.oxrm");
  THardwareList list;
  list.push_back(std::make_unique<THardware_Module>(3104, 1, 10));
  list.push_back(nullptr);
  list.push_back(std::make_unique<THardware_Module>(3102, 2, 11));
  ASSERT_TRUE(HW_SaveAll(&ini, &list));
  // The key comes from the position in the list, so the null entry at 1 leaves a gap and the third
  // entry becomes HW002.
  EXPECT_EQ(ini.ReadSection("Hardware"), (std::vector<std::string>{"HW000", "HW002"}));
  // Read back from disk, since the object in memory would look the same if nothing had been
  // written.
  TMemIniFile disk(dir + "/p.oxrm");
  EXPECT_EQ(disk.GetText(), ini.GetText());

  list.resize(1);  // a removed module disappears from the file
  ASSERT_TRUE(HW_SaveAll(&ini, &list));
  EXPECT_FALSE(ini.SectionExists("HardwareHW002"));
  EXPECT_EQ(ini.ReadSection("Hardware"), (std::vector<std::string>{"HW000"}));

  // The folder does not exist, so writing the file fails. The sections are put together before
  // that and stay in memory, which allows another attempt.
  TMemIniFile nowhere(dir + "/missing/folder/p.oxrm");
  EXPECT_FALSE(HW_SaveAll(&nowhere, &list));
  EXPECT_TRUE(nowhere.SectionExists("HardwareHW000"));  // kept in memory
}

TEST(HardwareFile, CatalogueTextsComeFromTheGivenProvider) {
  // Returns the key itself with a prefix and ignores the default text, so a caption shows whether
  // this provider was asked and for which key.
  struct TUpper : TGlobalTextProvider {
    std::string GetGlobalText(std::string_view key, std::string_view) override {
      return "T:" + std::string(key);
    }
  } texts;
  // With an empty index the appended system module is the only one, so its captions too must come
  // from the provider.
  TMemIniFile ini = IniOf("[Hardware]\n");
  TModuleIDBitmap bm{};
  auto list = HW_LoadAll(&ini, &bm, true, nullptr, &texts);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0]->Groups[4]->Points[8].Caption, "T:azt_Medical");
}

TEST(HardwareFile, SaveAllKeepsTheIndexWhenADamagedIndexHasAnEmptyKey) {
  const std::string dir = MakeTestDir("hw_emptykey");
  TMemIniFile ini(dir + "/p.oxrm");
  // The first index line has a value but no key, so it names no section and gives no module.
  ini.SetText("[Hardware]\n=3101;1;5;0;0;\nHW000=3101;2;5;0;0;\n[HardwareHW000]\nHW000=3101;2;5;0;0;\n");
  TModuleIDBitmap bm{};
  auto list = HW_LoadAll(&ini, &bm, true);
  ASSERT_EQ(list->size(), 2u);
  ASSERT_TRUE(HW_SaveAll(&ini, list.get()));
  // The save rebuilds the index from the list: the entry without a key is gone and the system
  // module takes HW001.
  EXPECT_EQ(ini.ReadSection("Hardware"), (std::vector<std::string>{"HW000", "HW001"}));
}
