/*
 * Exercises the index that sorts one module's ini section into slots, so that a load can ask for a
 * value by module, group, point or list position. TMemIniFile parses the text, Read takes one
 * section with the module's name, and the lookups return pointers to values held by the ini, or
 * null for an empty slot. The ini object therefore has to outlive them. The last test compares two
 * whole loads through HW_LoadAll.
 */
#include "model/HardwareSectionValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

#include "FileTestUtil.h"
#include "HardwareDump.h"
#include "model/HardwareFile.h"
#include "platform/IniFile.h"

using namespace hwfile;

namespace {

TMemIniFile IniOf(const std::string& text) {
  TMemIniFile ini;
  ini.SetText(text);
  return ini;
}

std::string Filed(const std::string_view* v) { return v ? std::string(*v) : std::string("<none>"); }

}  // namespace

// Each key is filed where a load asks for it, found without ASCII case, numbers only as the save
// writes them; a key no load asks for is filed nowhere.
TEST(HardwareSectionValues, KeysAreFiledByWhatTheyName) {
  // Each key is written with its own spelling as its value, so the text read back through where
  // proves which line landed in that slot.
  struct Row {
    const char* key;
    std::function<const std::string_view*(const TModuleSectionValues&)> where;
  };
  // The rows reach the ends of the ranges: group 9, point 63, test 7, event pair 31, voice command
  // 63. Events without a number is a point key, while Events31 is entry 31 of a list.
  const Row filed[] = {
      {"HW007", [](const auto& v) { return v.Module(TModuleKey::Header); }},
      {"hw007_caption", [](const auto& v) { return v.Module(TModuleKey::Caption); }},
      {"HW007_HWData", [](const auto& v) { return v.Module(TModuleKey::HWData); }},
      {"HW007_SCADA_IN", [](const auto& v) { return v.Module(TModuleKey::ScadaIn); }},
      {"HW007_Scada_Out", [](const auto& v) { return v.Module(TModuleKey::ScadaOut); }},
      {"HW007_ZA9", [](const auto& v) { return v.Group(9, TGroupKey::Header); }},
      {"HW007_za3_CAPTION", [](const auto& v) { return v.Group(3, TGroupKey::Caption); }},
      {"HW007_ZA0_SCADA", [](const auto& v) { return v.Group(0, TGroupKey::Scada); }},
      {"HW007_ZA1_IO63_Caption", [](const auto& v) { return v.Point(1, 63, TPointKey::Caption); }},
      {"HW007_ZA1_IO0_SCADA", [](const auto& v) { return v.Point(1, 0, TPointKey::Scada); }},
      {"HW007_ZA2_IO10_PAR1", [](const auto& v) { return v.Point(2, 10, TPointKey::Par1); }},
      {"HW007_ZA2_io10_par2", [](const auto& v) { return v.Point(2, 10, TPointKey::Par2); }},
      {"HW007_ZA2_IO10_PAR3", [](const auto& v) { return v.Point(2, 10, TPointKey::Par3); }},
      {"HW007_ZA2_IO10_Events", [](const auto& v) { return v.Point(2, 10, TPointKey::Events); }},
      {"HW007_ZA4_IO0_PARX7", [](const auto& v) { return v.List(4, 0, TPointList::Tests, 7); }},
      {"HW007_ZA4_IO0_Events31", [](const auto& v) { return v.List(4, 0, TPointList::EventPairs, 31); }},
      {"HW007_ZA4_IO0_Voice0", [](const auto& v) { return v.List(4, 0, TPointList::Voice, 0); }},
      {"HW007_ZA4_IO0_VOICECMD63", [](const auto& v) { return v.List(4, 0, TPointList::VoiceCmd, 63); }},
  };
  // These come close to valid names: one past a range (ZA10, IO64, PARX8), a leading zero (ZA01,
  // IO01), a missing number (Voice), trailing characters (Caption2) or another module's prefix
  // (HW0070).
  const char* const unfiled[] = {
      "HW007_ZA10",           "HW007_ZA01",          "HW007_ZA1_IO64_Caption", "HW007_ZA1_IO01_Caption",
      "HW007_ZA1_IO1_PAR4",   "HW007_ZA1_IO1_PARX8", "HW007_ZA1_IO1_Events32", "HW007_ZA1_IO1_Voice64",
      "HW007_ZA1_IO1_Voice",  "HW007_ZA1_IO1_Event", "HW007_ZA1_IO1_PAR11",    "HW007_SCADA",
      "HW0070_Caption",       "HW00_Caption",        "HW007_ZA1_IO1_Caption2", "HW007_ZA1_IO1_VoiceCMD",
      "HW007_ZA1_Caption_",   "HW007X",              "HW007_ZA1_IO1_PARX01",   "XHW007_Caption",
      "HW007_ZA1_IO100_Caption", "HW007_ZA1_IO1x_Caption", "HW007_ZA1_IO1_", "HW007_ZA_IO1_Caption",
  };
  std::string text = "[HardwareHW007]\n";
  for (const Row& r : filed) text += std::string(r.key) + "=" + r.key + "\n";
  for (const char* k : unfiled) text += std::string(k) + "=" + k + "\n";
  TMemIniFile ini = IniOf(text);
  TModuleSectionValues values;
  values.Read(ini.Section("HardwareHW007"), "HW007");
  for (const Row& r : filed) EXPECT_EQ(Filed(r.where(values)), r.key);

  // Nothing else was filed: every slot of the unfiled keys' names reads empty.
  EXPECT_EQ(values.Group(1, TGroupKey::Caption), nullptr);
  // These are the slots a lax number parser would fill: IO01 or IO1x read as 1, IO100 cut to 10.
  // Asking for 64 also shows that an index past the end yields null.
  for (int n : {1, 10, 64}) {
    EXPECT_EQ(values.Point(1, n, TPointKey::Caption), nullptr) << n;
    EXPECT_EQ(values.List(1, n, TPointList::Voice, 0), nullptr) << n;
  }
  // PAR11 would land here if only the start of the name were compared; likewise PARX01 would land
  // in test 1 and a bare VoiceCMD in entry 0.
  EXPECT_EQ(values.Point(1, 1, TPointKey::Par1), nullptr);
  EXPECT_EQ(values.List(1, 1, TPointList::Tests, 1), nullptr);
  EXPECT_EQ(values.List(1, 1, TPointList::VoiceCmd, 0), nullptr);
}

// The first of a repeated key counts, as a lookup finds it, and a second section's values leave
// nothing of the first behind.
TEST(HardwareSectionValues, FirstOfARepeatedKeyAndNothingOfTheLastSection) {
  TMemIniFile ini = IniOf(
      "[HardwareHW000]\nHW000_ZA0_IO5_Caption=first\nHW000_ZA0_IO5_PARX2=t\nhw000_za0_io5_caption=second\n"
      "HW000_ZA0_IO6_Voice9=v\n"
      "[HardwareHW001]\nHW001_ZA0_IO6_Caption=other\n");
  TModuleSectionValues values;
  values.Read(ini.Section("HardwareHW000"), "HW000");
  EXPECT_EQ(Filed(values.Point(0, 5, TPointKey::Caption)), "first");
  // Compares addresses, not text: the slot points at the section's own value and holds no copy.
  EXPECT_EQ(values.Point(0, 5, TPointKey::Caption), ini.Section("HardwareHW000").Value("HW000_ZA0_IO5_Caption"));
  EXPECT_EQ(Filed(values.List(0, 5, TPointList::Tests, 2)), "t");
  EXPECT_EQ(Filed(values.List(0, 6, TPointList::Voice, 9)), "v");

  // The same object is read again. Point 6 now has only a caption, so a Voice9 entry left from
  // HW000 would show up here.
  values.Read(ini.Section("HardwareHW001"), "HW001");
  EXPECT_EQ(values.Point(0, 5, TPointKey::Caption), nullptr);
  EXPECT_EQ(values.List(0, 5, TPointList::Tests, 2), nullptr);
  EXPECT_EQ(values.List(0, 6, TPointList::Voice, 9), nullptr);
  EXPECT_EQ(Filed(values.Point(0, 6, TPointKey::Caption)), "other");

  values.Read(ini.Section("HardwareHW009"), "HW009");  // no such section
  EXPECT_EQ(values.Point(0, 6, TPointKey::Caption), nullptr);
}

// A file edited by hand, its keys in another case and in another order, with a key repeated after
// the one that counts, loads as the file the save wrote.
TEST(HardwareSectionValues, KeysInAnyCaseAndOrderLoadAsSaved) {
  const std::string saved = GetFile(std::string(OXR_TEST_DATA) + "/hardware_fixture.oxrm");
  std::istringstream lines(saved);
  std::string edited, line;
  std::vector<std::string> section;
  bool index = false;  // the index's keys name the modules, which keep their names
  // Keys are collected per run and written back in reverse, so A, B, C comes out as C, B, A.
  const auto flush = [&] {
    std::reverse(section.begin(), section.end());
    for (const std::string& l : section) edited += l + "\n";
    section.clear();
  };
  while (std::getline(lines, line)) {
    // getline leaves the carriage return of a CRLF file, which would keep the header comparison
    // with [Hardware] from matching.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    // Headers, lines without an equals sign and the index's entries pass through unchanged. The
    // pending run is flushed first, so its keys stay under their own header.
    if (line.rfind("[", 0) == 0 || eq == std::string::npos || index) {
      flush();
      edited += line + "\n";
      if (line.rfind("[", 0) == 0) index = line == "[Hardware]";
      continue;
    }
    std::string key = line.substr(0, eq);
    // Only the key is lowered; the value keeps its case. The unsigned char parameter matters
    // because tolower is undefined for negative values other than EOF.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    section.push_back(key + line.substr(eq));
    // Repeated after the first: read first, so placed last once the section is reversed.
    if (key == "hw001_za0_io0_caption") section.insert(section.begin(), key + "=not this one");
  }
  // No header follows the last section, so its lines are still pending here.
  flush();
  ASSERT_NE(edited, saved);

  TMemIniFile a = IniOf(saved), b = IniOf(edited);
  TModuleIDBitmap bitsA{}, bitsB{};
  auto listA = HW_LoadAll(&a, &bitsA, true), listB = HW_LoadAll(&b, &bitsB, true);
  ASSERT_NE(listA, nullptr);
  ASSERT_NE(listB, nullptr);
  EXPECT_EQ(hwdump::List(*listB), hwdump::List(*listA));
  EXPECT_EQ(bitsA, bitsB);
}
