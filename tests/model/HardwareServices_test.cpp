/*
 * Checks the service functions over a list of hardware modules: lookups, descriptions, free IDs,
 * exchange of settings, parameter text and XML. The tests build modules in memory with Make, where
 * the constructor already supplies the groups and points of the given type. An address names a
 * module ID, a group and a point, and a lookup can fail at each of these steps. Failures show up
 * in different ways, as null, an index of -1, a last-error value, a fallback text or a Reason, so
 * the tests check more than the returned pointer.
 */
#include "model/HardwareServices.h"

#include <gtest/gtest.h>

#include <span>

#include "common/Functions.h"
#include "model/ModuleCatalogue.h"
#include "platform/LastError.h"
#include "platform/Log.h"

namespace {

std::unique_ptr<THardware_Module> Make(int type, int bus, uint16_t id, const std::string& caption) {
  auto m = std::make_unique<THardware_Module>(type, bus, id);
  m->Caption = caption;
  return m;
}

// A list of: system module (six groups), a 3127 push-button unit (group 0 of 8 inputs), a
// 3102 output module, and a second module with the push-button unit's ID.
THardwareList SampleList() {
  THardwareList l;
  l.push_back(Make(mtSystemModule, 0xFFFF, 0xFFFF, "Systém"));
  // The empty entry makes the lookups step over null and still count it: the push-button unit is
  // at index 2, not 1.
  l.push_back(nullptr);
  l.push_back(Make(3127, 4, 20, "Tlačítka"));
  l.push_back(Make(3102, 5, 21, "Výstupy"));
  l.push_back(Make(3104, 6, 20, "Duplicate"));
  return l;
}

}  // namespace

TEST(HardwareServices, FindModuleByIDAddressAndType) {
  THardwareList l = SampleList();
  int index = 99;
  // Only the module part decides here: group 7 and point 9 do not matter, and of the two modules
  // with ID 20 the first is returned.
  const TIOAddress dup = TIOAddress::Make(20, 7, 9);
  EXPECT_EQ(HW_FindModule(&l, &dup, &index), l[2].get());
  EXPECT_EQ(index, 2);
  const TIOAddress none;
  EXPECT_EQ(HW_FindModule(&l, &none, &index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(HW_FindModule(nullptr, &dup, &index), nullptr);
  EXPECT_EQ(HW_FindModule(&l, nullptr), nullptr);
  const TIOAddress missing = TIOAddress::Make(77, 0, 0);
  EXPECT_EQ(HW_FindModule(&l, &missing), nullptr);

  EXPECT_EQ(HW_FindModuleByAddress(&l, 5), l[3].get());
  // 0xFFFF finds nothing as a bus address, although the system module was made with it; that
  // module is found by type instead.
  EXPECT_EQ(HW_FindModuleByAddress(&l, 0xFFFF), nullptr);
  EXPECT_EQ(HW_FindModuleByAddress(nullptr, 5), nullptr);
  EXPECT_EQ(HW_FindModuleByType(&l, mtSystemModule), l[0].get());
  EXPECT_EQ(HW_FindModuleByType(&l, 3104), l[4].get());
  EXPECT_EQ(HW_FindModuleByType(&l, 3999), nullptr);
}

TEST(HardwareServices, FindGroupAndDescription) {
  THardwareList l = SampleList();
  l[3]->Groups[0]->Used = false;
  // groupFound and popisError are kept apart because the two calls can disagree. With IO 64 the
  // group exists but the description falls back to the given text; with group 9 of the system
  // module the group is missing, yet the description succeeds with the module's caption and empty
  // [UN] and [IO].
  struct Row {
    const char* name;
    TIOAddress address;
    bool usedOnly;
    bool groupFound;
    const char* templ;
    std::string text;
    uint32_t popisError;
  } rows[] = {
      {"group 9 of a six-group module", TIOAddress::Make(0xFFFF, 9, 0), true, false, "[MO] ~ [UN] ~ [IO]",
       "Systém ~  ~ ", ERROR_SUCCESS},
      {"point of a group", TIOAddress::Make(20, 0, 2), true, true, "[MO] ~ [UN] ~ [IO]",
       "Tlačítka ~ " + l[2]->Groups[0]->Caption + " ~ " + l[2]->Groups[0]->Points[2].Caption, ERROR_SUCCESS},
      {"IO 64 in a group of 8", TIOAddress::Make(20, 0, 64), true, true, "[MO] ~ [IO]", "none", ERROR_FILE_NOT_FOUND},
      {"IO 255 in a group of 8", TIOAddress::Make(20, 0, 255), true, true, "[MO] ~ [IO]", "none", ERROR_FILE_NOT_FOUND},
      {"IO 8 in a group of 8", TIOAddress::Make(20, 0, 8), true, true, "[MO] ~ [IO]", "none", ERROR_FILE_NOT_FOUND},
      {"counter point without a record", TIOAddress::Make(0xFFFF, 1, 4), true, true, "[MO] ~ [UN] ~ [IO]",
       "Systém ~ CNTR ~ ", ERROR_SUCCESS},
      {"unused group with usedOnly", TIOAddress::Make(21, 0, 0), true, false, " [MO]\n [UN]", " Výstupy\n ",
       ERROR_SUCCESS},
      {"unused group without usedOnly", TIOAddress::Make(21, 0, 0), false, true, " [MO]", " Výstupy", ERROR_SUCCESS},
      {"unknown module", TIOAddress::Make(300, 0, 0), true, false, "[MO]", "none", ERROR_FILE_NOT_FOUND},
      {"no point assigned", TIOAddress(), true, false, "[MO]", "none", ERROR_FILE_NOT_FOUND},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A leftover value that neither result uses, so success has to be written explicitly.
    SetLastError(12345);
    TZarizeni* g = HW_FindGroup(&l, &r.address, r.usedOnly);
    EXPECT_EQ(g != nullptr, r.groupFound);
    EXPECT_EQ(GetLastError(), r.groupFound ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetHardwarePopis(&l, &r.address, r.templ, "none"), r.text);
    EXPECT_EQ(GetLastError(), r.popisError);
  }
  // Two modules with one ID: the second is never reached.
  const TIOAddress dup = TIOAddress::Make(20, 0, 0);
  EXPECT_EQ(HW_FindGroup(&l, &dup, true), l[2]->Groups[0].get());
  EXPECT_EQ(HW_FindGroup(nullptr, &dup, true), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(HardwareServices, DescriptionPassesAndDebugLines) {
  THardwareList l = SampleList();
  // The caption carries placeholders of its own. [MO] is replaced first, and the later passes for
  // [UN] and [IO] then also work on the inserted text.
  l[2]->Caption = "A [UN] [IO]";
  const TIOAddress a = TIOAddress::Make(20, 0, 0);
  const std::string un = l[2]->Groups[0]->Caption, io = l[2]->Groups[0]->Points[0].Caption;
  EXPECT_EQ(GetHardwarePopis(&l, &a, "[MO]", ""), "A " + un + " " + io);

  std::vector<std::string> lines;
  // The sink holds a reference to the local lines, so it is removed before the first ASSERT, which
  // could leave the function with the sink still set.
  SetDebugSink([&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_EQ(GetHardwarePopis(&l, nullptr, "[MO]", "fb"), "fb");
  const TIOAddress none;
  EXPECT_EQ(GetHardwarePopis(&l, &none, "[MO]", "fb"), "fb");
  const TIOAddress missing = TIOAddress::Make(300, 0, 0);
  EXPECT_EQ(GetHardwarePopis(&l, &missing, "[MO]", "fb"), "fb");
  SetDebugSink({});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("GetHardwarePopis _def_lastError_NOFIND :: FAdresa==NULL"), std::string::npos);
  EXPECT_NE(lines[1].find("_def_lastError_NOFIND :: FAdresa->FullAddress==(unsigned long)-1"), std::string::npos);
  EXPECT_NE(lines[2].find("_def_lastError_NOFIND :: hw==NULL && za==NULL"), std::string::npos);
}

TEST(HardwareServices, FreeModuleID) {
  // Ranges include both ends. The 32-bit counter can pass 0xFFFF, where a 16-bit one would wrap
  // and loop forever on a range ending there.
  auto bitmap = [](std::initializer_list<std::pair<uint32_t, uint32_t>> ranges) {
    auto bm = std::make_unique<TModuleIDBitmap>();
    bm->fill(0);
    for (auto [from, to] : ranges)
      for (uint32_t i = from; i <= to; ++i) SetBitInBytes(std::span<uint8_t>(*bm), i, true);
    return bm;
  };
  // A start of 0xFFFF means any ID and searches from 0; the other starts are searched upwards.
  // With 0 to 9 taken, start 5 gives 10. A taken 0xFFFE has nothing above it, because 0xFFFF is
  // the system module's, so the start comes back unchanged with found false.
  struct Row {
    const char* name;
    std::unique_ptr<TModuleIDBitmap> bm;
    uint16_t start, expected;
    bool found;
  };
  Row rows[] = {
      {"IDs 0-9 taken, start 5", bitmap({{0, 9}}), 5, 10, true},
      {"start free", bitmap({{0, 9}}), 12, 12, true},
      {"any ID: never the system module's", bitmap({}), 0xFFFF, 0, true},
      {"any ID with 0-9 taken", bitmap({{0, 9}}), 0xFFFF, 10, true},
      {"0xFFFE taken, nothing above", bitmap({{0xFFFE, 0xFFFE}}), 0xFFFE, 0xFFFE, false},
      {"all but the system ID taken", bitmap({{0, 0xFFFE}}), 0xFFFF, 0xFFFF, false},
      {"0xFFFD free below a taken 0xFFFE", bitmap({{0xFFFC, 0xFFFC}, {0xFFFE, 0xFFFE}}), 0xFFFC, 0xFFFD, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Starts as the opposite of the expected result, so the test fails if the function leaves it
    // unwritten.
    bool found = !r.found;
    EXPECT_EQ(HW_FindFreeModuleID(r.bm.get(), r.start, &found), r.expected);
    EXPECT_EQ(found, r.found);
  }
  EXPECT_EQ(HW_FindFreeModuleID(nullptr, 7), 7);
}

TEST(HardwareServices, ExchangeOfTwoModulesLeavesNothingShared) {
  auto a = Make(3111, 10, 100, "A");
  auto b = Make(3111, 11, 101, "B");
  a->Line = 1;
  a->MasterIndex = 2;
  a->HWData.As<THWData_ZUM2>()->UseAlarm = true;
  b->HWData.As<THWData_ZUM2>()->UseHeat = false;
  {
    auto temp = std::make_unique<THardware_Module>(3111, 0, 0);
    // The first argument is the target. b is saved to temp before a overwrites it, then a takes
    // the saved values.
    ASSERT_TRUE(HW_CopyModuleSettings(temp.get(), b.get()));
    ASSERT_TRUE(HW_CopyModuleSettings(b.get(), a.get()));
    ASSERT_TRUE(HW_CopyModuleSettings(a.get(), temp.get()));
  }  // the temporary goes; neither module may depend on it
  // Bus address and caption stay with the module, while the ID, line, master index and hardware
  // record move: a ends with ID 101 and b with 100.
  EXPECT_EQ(a->BusAddress, 10);
  EXPECT_EQ(b->BusAddress, 11);
  EXPECT_EQ(a->ModuleID, 101);
  EXPECT_EQ(b->ModuleID, 100);
  EXPECT_EQ(b->Line, 1);
  EXPECT_EQ(b->MasterIndex, 2);
  EXPECT_EQ(a->Line, 0);
  EXPECT_EQ(a->Caption, "A");
  const auto* za = a->HWData.As<THWData_ZUM2>();
  const auto* zb = b->HWData.As<THWData_ZUM2>();
  ASSERT_NE(za, nullptr);
  ASSERT_NE(zb, nullptr);
  EXPECT_NE(za, zb);
  EXPECT_FALSE(za->UseHeat);
  EXPECT_FALSE(za->UseAlarm);
  EXPECT_TRUE(zb->UseAlarm);
  EXPECT_FALSE(HW_CopyModuleSettings(nullptr, a.get()));
  EXPECT_FALSE(HW_CopyModuleSettings(a.get(), nullptr));
}

TEST(HardwareServices, ParameterSummary) {
  THardwareList l;
  l.push_back(Make(3102, 5, 21, "Out"));
  TDataAO* ao = l[0]->Groups[0]->Points[1].Data.As<TDataAO>();
  ao->MinLevel = 0;
  ao->MaxLevel = 100;
  // Durations of zero are left out of the text, so only ROFF remains, and 1500 ms is written as
  // 00:00:01.500.
  ao->RampUpMs = ao->LevelChangeMs = ao->AutoOffMs = ao->DelayedOffMs = 0;
  ao->RampDownMs = 1500;
  const TIOAddress out = TIOAddress::Make(21, 0, 1);
  EXPECT_EQ(HW_GetIOParamsText(&l, &out), "MIN=0.0, MAX=100.0, ROFF=00:00:01.500");
  TDataAO* ao0 = l[0]->Groups[0]->Points[0].Data.As<TDataAO>();
  // 12.25 is exact in binary, so rounding to one decimal is a tie that goes to the even digit and
  // gives 12.2. The durations not set here keep their values from construction, shown as 10
  // seconds.
  ao0->MinLevel = 12.25f;
  ao0->AutoOffMs = 3600000;
  const TIOAddress out0 = TIOAddress::Make(21, 0, 0);
  EXPECT_EQ(HW_GetIOParamsText(&l, &out0),
            "MIN=12.2, MAX=100.0, RON=00:00:10.000, ROFF=00:00:10.000, BRG=00:00:10.000, AOFF=01:00:00.000, "
            "TOFF=00:00:10.000");
  TZarizeni& therm = *l[0]->Groups[1];
  therm.Used = true;
  const TIOAddress t = TIOAddress::Make(21, 1, 0);
  // The literal is split after the degree sign because a hex escape takes every hex digit that
  // follows, and C is one.
  EXPECT_EQ(HW_GetIOParamsText(&l, &t),
            "MIN=5.0\xC2\xB0"
            "C, MAX=100.0\xC2\xB0"
            "C, HYST=3.0\xC2\xB0"
            "C");
  therm.Points[0].Data.Reset();
  EXPECT_EQ(HW_GetIOParamsText(&l, &t), "");
  therm.Used = false;
  EXPECT_EQ(HW_GetIOParamsText(&l, &t), "");
  EXPECT_EQ(HW_GetIOParamsText(nullptr, &t), "");
  EXPECT_EQ(HW_GetIOParamsText(&l, nullptr), "");
}

TEST(HardwareServices, ModuleXml) {
  EXPECT_EQ(HW_ModuleToXml(nullptr), nullptr);
  auto m = Make(3114, 10, 3, "Kuchyň & <spíž> \"A\" 'B'");
  m->ScadaInputsAlias = "in&out";
  m->ScadaOutputs = true;
  m->Groups[0]->Scada = true;
  m->Groups[0]->ScadaAlias = "a<b";
  m->Groups[1]->Points[1].ScadaName = "x\"y";
  m->Groups[1]->Points[1].Scada = true;
  auto stream = HW_ModuleToXml(m.get());
  ASSERT_NE(stream, nullptr);
  // Stream buffer iterators keep whitespace and line ends. The extra parentheses stop the line
  // from being parsed as a function declaration.
  std::string text((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
  const std::string in = m->Groups[0]->NamePrefix, out = m->Groups[1]->NamePrefix;
  // The group's name prefix is the tag of both the group and its points. IDs count from 1, so
  // Points[1] becomes ID 2, and bus address 10 is written as four hex digits, 000A.
  const std::string expected =
      "<UNIT type=\"3114\" typename=\"" + HW_GetTypeName(3114, false) +
      "\" hwaddesss=\"000A\" description=\"Kuchyň &amp; &lt;spíž&gt; &quot;A&quot; &apos;B&apos;\">\n"
      "<INPUTS alias=\"in&amp;out\" public=\"0\" >\n"
      "<" +
      in +
      " alias=\"a&lt;b\" public=\"1\" >\n"
      "<" +
      in +
      " ID=\"1\" alias=\"\" public=\"0\" />\n"
      "<" +
      in +
      " ID=\"2\" alias=\"\" public=\"0\" />\n"
      "</" +
      in +
      ">\n"
      "</INPUTS>\n"
      "<OUTPUTS alias=\"\" public=\"1\" >\n"
      "<" +
      out +
      " alias=\"\" public=\"0\" >\n"
      "<" +
      out +
      " ID=\"1\" alias=\"\" public=\"0\" />\n"
      "<" +
      out +
      " ID=\"2\" alias=\"x&quot;y\" public=\"1\" />\n"
      "</" +
      out +
      ">\n"
      "</OUTPUTS>\n<CONFIG>\n</CONFIG>\n</UNIT>\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(BoolToText(1), "1");
  EXPECT_EQ(BoolToText(0), "0");
}

TEST(HardwareServices, ModuleXmlLeavesOutOtherKindsAndUndescribedGroups) {
  auto m = Make(3111, 0x1F, 3, "K");
  auto stream = HW_ModuleToXml(m.get());
  std::string text((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("hwaddesss=\"001F\""), std::string::npos);
  EXPECT_EQ(text.find("<KEY"), std::string::npos);   // keys are left out
  EXPECT_EQ(text.find("<CARD"), std::string::npos);  // card group not described, and its points carry no record
  EXPECT_EQ(text.find("<DISP"), std::string::npos);
}

TEST(HardwareServices, CheckedPointLookupSaysWhyAPointCannotBeWired) {
  THardwareList l = SampleList();
  l[3]->Groups[0]->Used = false;
  TZarizeni& buttons = *l[2]->Groups[0];
  // The record is set explicitly so that point 2 matches TDataDI in the table and fails for
  // TDataDO at the end.
  buttons.Points[2].Data.Emplace<TDataDI>();
  buttons.Points[5].Absent = true;
  // Point 64 is also outside the group of 8 but gets the index reason, so the limit of 63 is
  // checked before presence; point 40 passes that limit and is reported like an absent one.
  struct Row {
    const char* name;
    TIOAddress address;
    bool point, record, groupMissing;
    const char* reason;
  } rows[] = {
      {"present point with its record", TIOAddress::Make(20, 0, 2), true, true, false, ""},
      {"none", TIOAddress(), false, false, true, "no point is chosen"},
      {"unused group", TIOAddress::Make(21, 0, 0), false, false, true,
       "the point's module or group is missing or not in use"},
      {"IO 64", TIOAddress::Make(20, 0, 64), false, false, false, "the point index 64 is above 63"},
      {"IO 200", TIOAddress::Make(20, 0, 200), false, false, false, "the point index 200 is above 63"},
      {"absent point", TIOAddress::Make(20, 0, 5), false, false, false, "the point does not exist on its module"},
      {"beyond the group's points", TIOAddress::Make(20, 0, 40), false, false, false,
       "the point does not exist on its module"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const TFoundPoint found = HW_FindUsedPoint(&l, &r.address);
    EXPECT_EQ(static_cast<bool>(found), r.point);
    const auto rec = HW_FindUsedPointRecord<TDataDI>(&l, &r.address);
    EXPECT_EQ(static_cast<bool>(rec), r.record);
    EXPECT_EQ(rec.Reason, r.reason);
    EXPECT_EQ(found.GroupMissing, r.groupMissing);
    EXPECT_EQ(rec.GroupMissing, r.groupMissing);
    // The group comes back whenever it was found, also for a point it cannot have.
    EXPECT_EQ(found.Group, r.groupMissing ? nullptr : &buttons);
  }
  // A point whose record is of another kind.
  const TIOAddress two = TIOAddress::Make(20, 0, 2);
  const auto other = HW_FindUsedPointRecord<TDataDO>(&l, &two);
  EXPECT_FALSE(other);
  // The point is returned even though the result is false, so a caller has to test the result and
  // not the pointer.
  EXPECT_NE(other.Point, nullptr);
  EXPECT_EQ(other.Reason, "the point has no data record of the expected kind");
}
