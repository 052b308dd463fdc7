/*
 * Checks which analog input types a screen offers for a module type, and under which texts. The
 * list depends on both the screen and the module type, and a stored code gets its text only by a
 * search in that list. Texts may come from a language provider, which can keep the default it was
 * first given. The last test follows the editor's combo, which remembers the module type its list
 * was built for and is rebuilt when that changes.
 */
#include "model/AnalogInputTypes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A language whose file starts empty: the first screen to ask a key decides what it keeps.
class TRememberingTexts : public TGlobalTextProvider {
 public:
  std::string GetGlobalText(std::string_view key, std::string_view def) override {
    // emplace leaves an existing key alone and returns its entry, so a later caller gets the first
    // default back, whatever its own was.
    return Texts.emplace(std::string(key), std::string(def)).first->second;
  }
  std::map<std::string, std::string> Texts;
};

// Keeps the order of the list, so the comparisons below check the order of the entries as well as
// their presence.
std::vector<int> Codes(const TAITypeList& list) {
  std::vector<int> codes;
  for (const TAITypeEntry& e : list) codes.push_back(e.Code);
  return codes;
}

const std::vector<int> kGeneralCodes{32, 33, 34, 35, 36, 37, 39, 40, 64, 65, 128, 129, 130, 131, 132};

// The same module type can differ by screen: 3339 has the single entry 0 in the editor but 40 and
// 46 on the analog input screen, and 3201 has 0 in one and the general list in the other.
TEST(AnalogInputTypes, EachScreenOffersTheListOfTheModuleType) {
  struct Case {
    TAITypeScreen Screen;
    int32_t Type;
    std::vector<int> Codes;
  };
  const std::vector<int> high{34, 35, 36, 37, 40, 41, 46, 47};
  const std::vector<int> k160{34, 35, 36, 37, 40, 41, 45};
  const std::vector<int> thermo{0, 32, 33, 34, 35, 36, 37};
  const Case cases[] = {
      {TAITypeScreen::IOEditor, 3148, kGeneralCodes},
      {TAITypeScreen::IOEditor, 3310, high},
      {TAITypeScreen::IOEditor, 3324, high},
      {TAITypeScreen::IOEditor, 3325, k160},
      {TAITypeScreen::IOEditor, 3339, {0}},
      {TAITypeScreen::IOEditor, 3201, {0}},
      {TAITypeScreen::UnitAnalogInput, 3201, kGeneralCodes},
      {TAITypeScreen::UnitAnalogInput, 3311, high},
      {TAITypeScreen::UnitAnalogInput, 3329, k160},
      {TAITypeScreen::UnitAnalogInput, 3339, {40, 46}},
      {TAITypeScreen::UnitSensor, 3333, {40, 42, 43, 44, 45, 46}},
      {TAITypeScreen::UnitSensor, 3320, {40, 46}},
      {TAITypeScreen::UnitSensor, 3331, {40, 46}},
      {TAITypeScreen::UnitSensor, 3148, thermo},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Codes(AnalogInputTypeList(c.Screen, c.Type, nullptr)), c.Codes)
        << static_cast<int>(c.Screen) << " " << c.Type;
  EXPECT_EQ(Codes(GeneralAnalogInputTypeList(TAITypeScreen::IOEditor, nullptr)), kGeneralCodes);
}

TEST(AnalogInputTypes, ACodeReadsAsTheModuleTypeOffersIt) {
  auto textOf = [](TAITypeScreen screen, int32_t type, uint8_t code) {
    const TAITypeList list = AnalogInputTypeList(screen, type, nullptr);
    const int i = FindAITypeEntry(list, code);
    // A negative index means that the list lacks the code; it must be tested before it is used as
    // a subscript.
    return i < 0 ? std::string("(none)") : list[i].Text;
  };
  // A code has no meaning without its module type: 45 is "OV 160k" on a 3325 and "NTC 20k" on a
  // 3333.
  EXPECT_EQ(textOf(TAITypeScreen::IOEditor, 3325, 45), "OV 160k");
  EXPECT_EQ(textOf(TAITypeScreen::UnitSensor, 3333, 45), "NTC 20k");
  EXPECT_EQ(textOf(TAITypeScreen::IOEditor, 3310, 46), "OV600K");
  EXPECT_EQ(textOf(TAITypeScreen::UnitAnalogInput, 3310, 46), "OV 600K");
  EXPECT_EQ(textOf(TAITypeScreen::UnitAnalogInput, 3339, 46), "OV 100K");
  EXPECT_EQ(textOf(TAITypeScreen::UnitSensor, 3330, 46), "OV 100k");
  EXPECT_EQ(textOf(TAITypeScreen::UnitAnalogInput, 3201, 40), "NTC-12k");
  EXPECT_EQ(textOf(TAITypeScreen::UnitSensor, 3333, 40), "NTC 12k");
  EXPECT_EQ(textOf(TAITypeScreen::IOEditor, 3339, 0), "Vstup nemá nastavení");
  EXPECT_EQ(textOf(TAITypeScreen::IOEditor, 3325, 32), "(none)");
}

// The two screens pass defaults for the same key that differ by one space after "Pt100". When the
// unit screen asks first, the editor shows the two spaces as well; when the editor asks first, one
// space is kept.
TEST(AnalogInputTypes, TheFirstScreenToAskDecidesWhatTheLanguageKeeps) {
  TRememberingTexts unitFirst;
  AnalogInputTypeList(TAITypeScreen::UnitAnalogInput, 3201, &unitFirst);
  EXPECT_EQ(AnalogInputTypeList(TAITypeScreen::IOEditor, 3148, &unitFirst)[0].Text, "Pt100  W100 = 1,385");
  TRememberingTexts editorFirst;
  TAITypeCombo combo;
  LoadGeneralAITypes(combo, &editorFirst);
  EXPECT_EQ(editorFirst.Texts.at("txtAIType_0x20_CFG_PT100E"), "Pt100 W100 = 1,385");
}

TEST(AnalogInputTypes, TheEditorComboAlwaysHoldsTheSelectedPointsModuleList) {
  TAITypeCombo combo;
  LoadGeneralAITypes(combo, nullptr);
  // A new input on a 3325 holds 32, which its list lacks: the first entry shows, the list rebuilt.
  TAITypeChoice c = ChooseAITypeList(combo, 3325, kDefaultAIType, nullptr);
  EXPECT_TRUE(c.Rebuilt);
  EXPECT_TRUE(c.Enabled);
  EXPECT_EQ(c.Selected, 0);
  // The first entry of the 3325 list is code 34, so this is its text and not that of the stored
  // 32.
  EXPECT_EQ(combo.Entries[0].Text, "Pt1000 W100 = 1,385");
  // Another input of the same type keeps the list; its code selects its entry.
  c = ChooseAITypeList(combo, 3325, 45, nullptr);
  EXPECT_FALSE(c.Rebuilt);
  EXPECT_EQ(combo.Entries[c.Selected].Text, "OV 160k");
  // Shown again: the general list belongs to no module type, so the same type rebuilds.
  LoadGeneralAITypes(combo, nullptr);
  EXPECT_TRUE(ChooseAITypeList(combo, 3325, 45, nullptr).Rebuilt);
  // The seven entries are those of the 3325 list; the general list has fifteen.
  EXPECT_EQ(Codes(combo.Entries).size(), 7u);
  // A type without settings: the one fixed entry, controls off.
  c = ChooseAITypeList(combo, 3339, 40, nullptr);
  EXPECT_TRUE(c.Rebuilt);
  EXPECT_FALSE(c.Enabled);
  // Code 40 is not in this list either, and its only entry has code 0.
  EXPECT_EQ(Codes(combo.Entries), std::vector<int>{0});
}

}  // namespace
