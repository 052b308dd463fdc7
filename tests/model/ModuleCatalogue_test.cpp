/*
 * Builds modules from type codes and compares what they contain with stored expectations. Dump
 * flattens one module into tab-separated lines: a module line, then one for each group it has,
 * each followed by its points that differ from the plain state. The golden file supplies both the
 * codes to build and the lines to match, so its order must be the order Dump writes. The other
 * tests pin details of chosen modules and check the type-name lookup against the language
 * resources and against the list of named codes.
 */
#include "model/ModuleCatalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/Hardware.h"
#include "platform/Resources.h"

namespace {

std::string Flag(bool b) { return b ? "1" : "0"; }

std::string DataText(const TIOZarizeni& p) {
  const TPointData& d = p.Data;
  if (!d.HasData()) return "\tData=none";
  // A nonzero marker kind ends the chain before the typed lookups, so a marker of kind 5 prints as
  // "Data=marker5" and its content is not looked at further.
  if (int k = d.MarkerKind()) return "\tData=marker" + std::to_string(k);
  if (const auto* r = d.As<TDataDI>())
    return "\tData=DI\tCanNegate=" + Flag(r->CanNegate) + "\tCanBalance=" + Flag(r->CanBalance) +
           "\tCanDoubleBalance=" + Flag(r->CanDoubleBalance);
  if (const auto* r = d.As<TDataAI>())
    return "\tData=AI\tInputType=" + std::to_string(r->InputType) + "\tFilter=" + std::to_string(r->Filter);
  if (const auto* r = d.As<TDataTeplomer>()) return "\tData=THERM\tSensorType=" + std::to_string(r->SensorType);
  if (const auto* r = d.As<TDATA_AG>()) return "\tData=AG\tFixed=" + Flag(r->Fixed);
  if (d.As<TDataSYS>()) return "\tData=SYS";
  if (d.As<TDataDO>()) return "\tData=DO";
  if (d.As<TDataAO>()) return "\tData=AO";
  if (d.As<TDataLight>()) return "\tData=LIN";
  if (d.As<TDataIRin>()) return "\tData=IRIN";
  if (d.As<TDataVOICE>()) return "\tData=VOICE";
  if (d.As<TDataCARD>()) return "\tData=CARD";
  if (d.As<TDataPTVDisplay>()) return "\tData=PTV";
  if (d.As<TDataCNTR_TIM>()) return "\tData=CNTR";
  // Data of a type that none of the branches above asks for ends here. A new data type needs its
  // own branch before the golden lines can tell it from others.
  return "\tData=?";
}

// Dump leaves a point out only when every field tested here has its plain value; an absent point
// that still has a caption gets a line. The test covers the same fields as the P line, and has to,
// or a difference in an untested field could vanish from the comparison.
bool IsPlainPoint(const TIOZarizeni& p) {
  return p.Absent && !p.Shown && p.Caption.empty() && p.ImageName.empty() && p.TagName.empty() && p.Number == -1 &&
         !p.Data.HasData();
}

std::vector<std::string> Dump(int code) {
  std::vector<std::string> out;
  THardware_Module m(code, 1, 1);
  // "-" stands for no hardware data as well as for data of a type other than these two.
  const char* hw = m.HWData.As<THWData_ZUM2>() ? "ZUM2" : m.HWData.As<THWDataPTV>() ? "PTV" : "-";
  out.push_back("M\t" + std::to_string(code) + "\tCaption=" + m.Caption + "\tBusCost=" + std::to_string(m.BusCost) +
                "\tDeclareByGroupType=" + Flag(m.DeclareByGroupType) + "\tHWData=" + hw);
  for (int s = 0; s < kModuleGroupSlots; ++s) {
    const TZarizeni* g = m.Groups[s].get();
    // An empty slot writes no line, but the slot number s is printed for the others, so a group
    // that moves to another slot still shows up as a difference.
    if (!g) continue;
    std::ostringstream l;
    // The int casts make byte-wide fields print as numbers. Streamed as a character, a count of 9
    // would come out as a tab and split the line into one column too many.
    l << "G\t" << code << "\t" << s << "\tKind=" << g->Kind << "\tCount=" << int(g->Count) << "\tCaption=" << g->Caption
      << "\tUsed=" << g->Used << "\tInputSize=" << int(g->InputSize) << "\tOutputSize=" << int(g->OutputSize)
      << "\tArea=" << g->Area << "\tAlwaysUsed=" << g->AlwaysUsed << "\tUsedLocked=" << g->UsedLocked
      << "\tAddress=" << g->Address << "\tBit=" << int(g->Bit) << "\tImageName=" << g->ImageName
      << "\tImageType=" << g->ImageType << "\tImageTyped=" << g->ImageTyped << "\tLinkedGroup=" << g->LinkedGroup
      << "\tCaptionKey=" << g->CaptionKey << "\tCaptionByKey=" << g->CaptionByKey << "\tSensorSetup=" << g->SensorSetup
      << "\tNamePrefix=" << g->NamePrefix << "\tDescribed=" << g->Described;
    out.push_back(l.str());
    for (int i = 0; i < kGroupPoints; ++i) {
      const TIOZarizeni& p = g->Points[i];
      if (IsPlainPoint(p)) continue;
      std::ostringstream pl;
      pl << "P\t" << code << "\t" << s << "\t" << i << "\tAbsent=" << p.Absent << "\tShown=" << p.Shown
         << "\tCaption=" << p.Caption << "\tImageName=" << p.ImageName << "\tTagName=" << p.TagName
         << "\tNumber=" << p.Number << DataText(p);
      out.push_back(pl.str());
    }
  }
  return out;
}

// A file that cannot be opened yields an empty list, which GoldenTable rejects before it compares
// anything. Blank lines are dropped, so the line numbers in its failure reports count only the
// lines with text.
std::vector<std::string> ReadGolden() {
  std::ifstream f(std::string(OXR_TEST_DATA) + "/catalogue_golden.txt");
  std::vector<std::string> lines;
  for (std::string l; std::getline(f, l);)
    if (!l.empty()) lines.push_back(l);
  return lines;
}

// Reads the number between the first two tabs and relies on a tag of one letter. For
// "M\t3101\tCaption=" the search starts at index 2 and finds the tab at 6, so substr(2, 4) gives
// "3101".
int CodeOf(const std::string& line) { return std::stoi(line.substr(2, line.find('\t', 2) - 2)); }

}  // namespace

TEST(ModuleCatalogue, GoldenTable) {
  const std::vector<std::string> golden = ReadGolden();
  ASSERT_FALSE(golden.empty());
  // Only M lines name a module to build. G and P lines repeat the code of their module and would
  // build it again.
  std::vector<int> codes;
  for (const auto& l : golden)
    if (l[0] == 'M') codes.push_back(CodeOf(l));
  ASSERT_EQ(codes.size(), 69u);  // 66 catalogue rows and three codes without an entry
  int withEntry = 0;
  for (int c : codes) withEntry += HW_HasCatalogueEntry(c);
  EXPECT_EQ(withEntry, 66);

  std::vector<std::string> built;
  for (int c : codes) {
    auto d = Dump(c);
    built.insert(built.end(), d.begin(), d.end());
  }
  // Only the common length is compared, so neither list is read past its end; a difference in
  // length is left to the size check after the loop. One missing line shifts all that follow it,
  // and the limit of 20 reports keeps that from flooding the output.
  const size_t n = std::min(golden.size(), built.size());
  int shown = 0;
  for (size_t i = 0; i < n && shown < 20; ++i) {
    if (golden[i] != built[i]) {
      ADD_FAILURE() << "line " << i + 1 << "\n  golden: " << golden[i] << "\n  built:  " << built[i];
      ++shown;
    }
  }
  EXPECT_EQ(golden.size(), built.size());
}

TEST(ModuleCatalogue, EdgeCases) {
  // These codes construct without failing, but the module has no groups, no hardware data and a
  // bus cost of 0.
  for (int code : {3128, 1131, 3103}) {
    THardware_Module m(code, 0, 5);
    for (const auto& g : m.Groups) EXPECT_EQ(g, nullptr) << code;
    EXPECT_FALSE(m.HWData.HasData());
    EXPECT_EQ(m.BusCost, 0);
    EXPECT_TRUE(m.DeclareByGroupType);
  }
  // Having no groups does not mean having no name: of the three codes only 3103 falls back to
  // "unknow".
  EXPECT_EQ(THardware_Module(3103, 0, 5).Caption, "unknow");
  EXPECT_NE(THardware_Module(3128, 0, 5).Caption, "unknow");
  EXPECT_NE(THardware_Module(1131, 0, 5).Caption, "unknow");

  THardware_Module sw(3151, 0, 5);
  EXPECT_EQ(sw.BusCost, 14);
  // Both pointers are dereferenced below, so a missing group has to end the test here.
  ASSERT_TRUE(sw.Groups[0] && sw.Groups[1]);
  EXPECT_EQ(sw.Groups[0]->Kind, ikDI);
  EXPECT_EQ(sw.Groups[1]->Kind, ikDO);
  // Captions count from 1 and points from 0: Points[0] is SW1 and Points[11] is SW12.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(sw.Groups[0]->Points[i].Caption, "SW" + std::to_string(i + 1));

  THardware_Module kvl(3125, 0, 5);
  // The digit in these captions is not the point index, since UP1 stands at 0 and DOWN1 at 1. The
  // tag name holds the caption without the digit.
  EXPECT_EQ(kvl.Groups[0]->Points[0].Caption, "UP1");
  EXPECT_EQ(kvl.Groups[0]->Points[1].Caption, "DOWN1");
  EXPECT_EQ(kvl.Groups[0]->Points[1].TagName, "DOWN");
  EXPECT_EQ(kvl.Groups[0]->Points[1].Number, 1);
  EXPECT_EQ(kvl.Groups[1]->Points[1].Caption, "RED1");

  THardware_Module leds(3143, 0, 5);
  int green = 0, red = 0;
  for (int i = 0; i < 16; ++i) {
    const auto& p = leds.Groups[1]->Points[i];
    if (p.Absent) continue;
    // rfind with position 0 can match only at the start, so this is a prefix test; its bool result
    // adds 0 or 1.
    green += p.Caption.rfind("GREEN", 0) == 0;
    red += p.Caption.rfind("RED", 0) == 0;
  }
  EXPECT_EQ(green, 6);
  EXPECT_EQ(red, 6);
  EXPECT_EQ(leds.Groups[1]->Points[8].Caption, "RED1");

  THardware_Module ptv(3209, 0, 5);
  EXPECT_NE(ptv.HWData.As<THWDataPTV>(), nullptr);
  // A count of 47 makes 46 the last index in use, so point 46 must be present and point 47 absent.
  EXPECT_EQ(ptv.Groups[2]->Count, 47);
  EXPECT_EQ(ptv.Groups[2]->Points[46].Caption, "D5");
  EXPECT_FALSE(ptv.Groups[2]->Points[46].Absent);
  EXPECT_TRUE(ptv.Groups[2]->Points[47].Absent);
  for (int i = 3; i < 8; ++i) EXPECT_TRUE(ptv.Groups[0]->Points[i].Absent) << i;

  EXPECT_NE(THardware_Module(3111, 0, 5).HWData.As<THWData_ZUM2>(), nullptr);
  EXPECT_NE(THardware_Module(3133, 0, 5).Groups[1]->Points[0].Data.As<TDataCARD>(), nullptr);
  EXPECT_EQ(THardware_Module(3109, 0, 5).Groups[0]->InputSize, 3);
  EXPECT_EQ(THardware_Module(3228, 0, 5).Groups[1]->InputSize, 1);
  THardware_Module tamper(3110, 0, 5);
  EXPECT_EQ(tamper.Groups[1]->Caption, "5x tamperTAMPER");
  EXPECT_EQ(tamper.Groups[1]->LinkedGroup, 0);
}

TEST(ModuleCatalogue, TypeNames) {
  // For this code the flag makes no difference. A module type, by contrast, gives a name without
  // the flag and a separate key with it.
  EXPECT_EQ(HW_GetTypeName(19, false), "uTeplomer");
  EXPECT_EQ(HW_GetTypeName(19, true), "uTeplomer");
  EXPECT_EQ(HW_GetTypeName(262, false), "unknow");
  EXPECT_EQ(HW_GetTypeName(ikBit, true), "unknow");
  EXPECT_EQ(HW_GetTypeName(mtSystemModule, false), "unknow");
  struct KindKey {
    int kind;
    const char* key;
  } kinds[] = {{ikDI, "uVstupDI"},     {ikAI, "uVstupAI"},     {ikTHERM, "uTeplomer"},  {ikKEY, "uKey"},
               {ikCARD, "uCard"},      {ikLIN, "uLightIN"},    {ikIRIN, "uIRin"},       {ikTAMPER, "uTAMPER"},
               {ikVOICEIN, "uVOICEin"}, {ikSTAT, "uVstupSTAT"}, {ikAI2, "uVstupAI2"},   {ikDataIN, "uArrayIN"},
               {ikDO, "uVystupDO"},    {ikAO, "uVystupAO"},    {ikDISP, "uDisp"},       {ikIROUT, "uIRout"},
               {ikVOICEOUT, "uVOICEout"}, {ikDataOUT, "uArrayOUT"}};
  for (const auto& k : kinds) EXPECT_EQ(HW_GetTypeName(k.kind, true), k.key);

  // 67 module types with distinct names and keys.
  std::set<std::string> names, keys;
  int named = 0;
  for (int code = 1000; code < 4000; ++code) {
    const std::string n = HW_GetTypeName(code, false);
    if (n == "unknow" || (code >= 17 && code <= 28) || (code >= 257 && code <= 264)) continue;
    ++named;
    // Sets drop duplicates, so 67 entries in each after 67 insertions prove that no two types
    // share a name or a key.
    names.insert(n);
    keys.insert(HW_GetTypeName(code, true));
  }
  EXPECT_EQ(named, 67);
  EXPECT_EQ(names.size(), 67u);
  EXPECT_EQ(keys.size(), 67u);
}

TEST(ModuleCatalogue, TypeKeysFollowTheModelAndHaveDescriptionsInBothBuiltInLanguages) {
  int named = 0;
  for (int code = 1000; code < 4000; ++code) {
    const std::string name = HW_GetTypeName(code, false);
    if (name == "unknow") continue;
    ++named;
    // The key is the name with "m" in front and each hyphen turned into an underscore; a name
    // "RWB-3101" would give "mRWB_3101".
    std::string key = "m" + name;
    for (char& c : key)
      if (c == '-') c = '_';
    EXPECT_EQ(HW_GetTypeName(code, true), key) << code;
    for (const char* lang : {"lang/LANG_1029", "lang/LANG_1033"}) {
      auto text = GetResource(lang);
      ASSERT_TRUE(text) << lang;
      // The leading line break ties the match to the start of a line, so a longer key that merely
      // ends in this one is not taken for it.
      const std::string entry = "\n" + key + "_Caption=";
      const size_t at = text->find(entry);
      ASSERT_NE(at, std::string_view::npos) << lang << " " << entry;
      const size_t value = at + entry.size();
      // The text may end right after the equals sign, so the index is checked before the character
      // there is read.
      ASSERT_LT(value, text->size());
      EXPECT_NE((*text)[value], '\n') << lang << " " << key << " has no text";
    }
  }
  EXPECT_EQ(named, 67);
  EXPECT_EQ(HW_GetTypeName(3101, true), "mRWB_3101");
}

// The list of named codes is what a scan of every code finds, so that a reader of the list misses
// no type name and meets no "unknow".
TEST(ModuleCatalogue, TypeNameCodesAreExactlyTheNamedCodes) {
  std::vector<int32_t> scanned;
  // The scan runs upwards and the vectors are compared element by element, so HW_TypeNameCodes
  // must be ascending and free of duplicates. It also has to hold low codes with a name, such as
  // 19, and not just the module types.
  for (int32_t code = -1; code <= 0xFFFF; ++code)
    if (HW_GetTypeName(code, false) != "unknow") scanned.push_back(code);
  EXPECT_EQ(HW_TypeNameCodes(), scanned);
}
