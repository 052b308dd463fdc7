/*
 * Builds the lists of analog-input types that the screens offer. One table holds the code and
 * default texts of each type, and short id lists pick from it what a module type supports.
 * AnalogInputTypeList chooses the id list by screen and module type, and Build turns it into
 * translated entries. For the IO editor, the combo remembers which module type its entries belong
 * to, so selecting another input of the same module type reuses them.
 */
#include "model/AnalogInputTypes.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// Several keys are absent from the built-in language files on purpose: the first screen that asks
// for one writes its own default there, so these keys are not marked for the language-file check.
struct TAITypeText {
  const char* Key;
  uint8_t Code;
  const char* IOEditor;     // nullptr: the IO editor never offers it
  const char* UnitAnalog;   // default in the unit dialog's analog-input combos
  const char* UnitSensor;   // default in its sensor-type combos
};

// The values index kTexts, so both must keep the same order; a new type goes into the same place
// in each.
enum TTextId {
  kTermJ, kPt100E, kPt100U, kPt1000E, kPt1000U, kNi1000E, kNi1000U, kOV1000, kNTC12k, kKTY81, kNTC5k,
  kNTC10k, kNTC15k, kNTC20k, kOV160k, kOV600K, kOV100K, kOV_100k, kOV6M, k020mA, k420mA, k10V, k5V,
  k2V, k1V, k05V, kTextCount
};

// Codes are not unique here: 0x2D stands in two rows and 0x2E in three. The id lists below never
// put two rows of one code together, which is what lets a list be searched by code.
constexpr std::array<TAITypeText, kTextCount> kTexts{{
    {"txtAIType_0x00_CFG_TermJ", 0x00, nullptr, "Termočlánek typu J", "Termočlánek typu J"},
    {"txtAIType_0x20_CFG_PT100E", 0x20, "Pt100 W100 = 1,385", "Pt100  W100 = 1,385", "Pt100  W100 = 1,385"},
    {"txtAIType_0x21_CFG_PT100U", 0x21, "Pt100 W100 = 1,391", "Pt100  W100 = 1,391", "Pt100  W100 = 1,391"},
    {"txtAIType_0x22_CFG_PT1000E", 0x22, "Pt1000 W100 = 1,385", "Pt1000 W100 = 1,385", "Pt1000 W100 = 1,385"},
    {"txtAIType_0x23_CFG_PT1000U", 0x23, "Pt1000 W100 = 1,391", "Pt1000 W100 = 1,391", "Pt1000 W100 = 1,391"},
    {"txtAIType_0x24_CFG_NI1000E", 0x24, "Ni1000 W100 = 1,617", "Ni1000 W100 = 1,617", "Ni1000 W100 = 1,617"},
    {"txtAIType_0x25_CFG_NI1000U", 0x25, "Ni1000 W100 = 1,500", "Ni1000 W100 = 1,500", "Ni1000 W100 = 1,500"},
    {"txtAIType_0x27_CFG_OV1000", 0x27, "OV1000", "OV1000", "OV1000"},
    {"txtAIType_0x28_CFG_NTC_12k", 0x28, "NTC-12k", "NTC-12k", "NTC 12k"},
    {"txtAIType_0x29_CFG_KTY81121", 0x29, "KTY81-121", "KTY81-121", "KTY81-121"},
    {"txtAIType_0x2A_CFG_NTC_5k", 0x2A, nullptr, "NTC  5k", "NTC  5k"},
    {"txtAIType_0x2B_CFG_NTC_10k", 0x2B, nullptr, "NTC 10k", "NTC 10k"},
    {"txtAIType_0x2C_CFG_NTC_15k", 0x2C, nullptr, "NTC 15k", "NTC 15k"},
    {"txtAIType_0x2D_CFG_NTC_20k", 0x2D, nullptr, "NTC 20k", "NTC 20k"},
    // The key's hexadecimal part is a label only: this range is code 45.
    {"txtAIType_0x2E_CFG_OV160000", 0x2D, "OV 160k", "OV 160k", "OV 160k"},
    {"txtAIType_0x2E_CFG_OV600K", 0x2E, "OV600K", "OV 600K", "OV 600K"},
    {"txtAIType_0x2E_CFG_OV100K", 0x2E, nullptr, "OV 100K", "OV 100K"},
    {"txtAIType_0x2E_CFG_OV_100k", 0x2E, nullptr, "OV 100k", "OV 100k"},
    {"txtAIType_0x2F_CFG_OV6M", 0x2F, "OV6M", "OV 6M", "OV 6M"},
    {"txtAIType_0x40_CFG_020MA", 0x40, "0 - 20 mA", "0 - 20 mA", "0 - 20 mA"},
    {"txtAIType_0x41_CFG_420MA", 0x41, "4 - 20 mA", "4 - 20 mA", "4 - 20 mA"},
    {"txtAIType_0x80_CFG_10V", 0x80, "0 - 10 V", "0 - 10 V", "0 - 10 V"},
    {"txtAIType_0x81_CFG_5V", 0x81, "0 - 5 V", "0 - 5 V", "0 - 5 V"},
    {"txtAIType_0x82_CFG_2V", 0x82, "0 - 2 V", "0 - 2 V", "0 - 2 V"},
    {"txtAIType_0x83_CFG_1V", 0x83, "0 - 1 V", "0 - 1 V", "0 - 1 V"},
    {"txtAIType_0x84_CFG_0V5", 0x84, "0 - 0,5 V", "0 - 0,5 V", "0 - 0,5 V"},
}};

using TTextIds = std::initializer_list<TTextId>;

// The order of the ids is the order in the combo, and the first one is what gets selected when a
// record's code is not offered.
constexpr TTextIds kGeneral{kPt100E, kPt100U, kPt1000E, kPt1000U, kNi1000E, kNi1000U, kOV1000, kNTC12k,
                            k020mA,  k420mA,  k10V,     k5V,      k2V,      k1V,      k05V};
constexpr TTextIds kSixHigh{kPt1000E, kPt1000U, kNi1000E, kNi1000U, kNTC12k, kKTY81, kOV600K, kOV6M};
constexpr TTextIds kSix160k{kPt1000E, kPt1000U, kNi1000E, kNi1000U, kNTC12k, kKTY81, kOV160k};
constexpr TTextIds kTwoAnalog{kNTC12k, kOV100K};
constexpr TTextIds kNTCSensors{kNTC12k, kNTC5k, kNTC10k, kNTC15k, kNTC20k, kOV_100k};
constexpr TTextIds kTwoSensors{kNTC12k, kOV_100k};
constexpr TTextIds kThermoSensors{kTermJ, kPt100E, kPt100U, kPt1000E, kPt1000U, kNi1000E, kNi1000U};

bool IsOneOf(int32_t type, std::initializer_list<int32_t> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// Looks up each id in kTexts and takes the default text meant for the screen; the provider then
// gives the text shown.
TAITypeList Build(TTextIds ids, TAITypeScreen screen, TGlobalTextProvider* texts) {
  TAITypeList list;
  list.reserve(ids.size());
  for (TTextId id : ids) {
    const TAITypeText& t = kTexts[id];
    const char* def = screen == TAITypeScreen::IOEditor        ? t.IOEditor
                      : screen == TAITypeScreen::UnitAnalogInput ? t.UnitAnalog
                                                                 : t.UnitSensor;
    // A type without an IO editor text falls back to the unit dialog's wording, so a null pointer
    // is never passed on as the default.
    list.push_back({GlobalTextOr(texts, t.Key, def ? def : t.UnitAnalog), t.Code});
  }
  return list;
}

}  // namespace

// These are the module types for which AnalogInputTypeList has an IO editor list; a type added in
// one place must be added in the other, or its controls and its entries disagree.
bool IOEditorHasAITypeList(int32_t moduleType) {
  return IsOneOf(moduleType, {3148, 3310, 3311, 3324, 3325, 3329});
}

TAITypeList GeneralAnalogInputTypeList(TAITypeScreen screen, TGlobalTextProvider* texts) {
  return Build(kGeneral, screen, texts);
}

// The same module type can get different lists on different screens: 3339 has two entries in the
// unit dialog's analog-input combos but only the no-settings entry in the IO editor.
TAITypeList AnalogInputTypeList(TAITypeScreen screen, int32_t moduleType, TGlobalTextProvider* texts) {
  const bool highRanges = IsOneOf(moduleType, {3310, 3311, 3324});
  const bool range160k = IsOneOf(moduleType, {3325, 3329});
  switch (screen) {
    case TAITypeScreen::IOEditor:
      if (highRanges) return Build(kSixHigh, screen, texts);
      if (range160k) return Build(kSix160k, screen, texts);
      if (moduleType == 3148) return Build(kGeneral, screen, texts);
      // Shown as it stands in every language.
      return {{"Vstup nemá nastavení", 0}};
    case TAITypeScreen::UnitAnalogInput:
      if (highRanges) return Build(kSixHigh, screen, texts);
      if (range160k) return Build(kSix160k, screen, texts);
      if (moduleType == 3339) return Build(kTwoAnalog, screen, texts);
      // Unlike the IO editor, the unit dialog gives unknown module types the general list, and its
      // sensor combos below the thermometer list.
      return Build(kGeneral, screen, texts);
    case TAITypeScreen::UnitSensor:
      if (moduleType == 3333) return Build(kNTCSensors, screen, texts);
      if (IsOneOf(moduleType, {3320, 3330, 3331})) return Build(kTwoSensors, screen, texts);
      return Build(kThermoSensors, screen, texts);
  }
  return {};
}

// Returns the first match.
int FindAITypeEntry(const TAITypeList& list, uint8_t code) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Code == code) return static_cast<int>(i);
  return -1;
}

// Leaves no real module type in the combo, so the next ChooseAITypeList for one replaces these
// entries even if they would be the same.
void LoadGeneralAITypes(TAITypeCombo& combo, TGlobalTextProvider* texts) {
  combo.ModuleType = TAITypeCombo::kNoModuleType;
  combo.Entries = GeneralAnalogInputTypeList(TAITypeScreen::IOEditor, texts);
}

// Brings the combo in line with the selected input and reports what the screen has to update.
// After the general list was loaded, a first input of module 3310 gives Rebuilt true; a second
// input of 3310 gives false.
TAITypeChoice ChooseAITypeList(TAITypeCombo& combo, int32_t moduleType, uint8_t recordCode,
                               TGlobalTextProvider* texts) {
  TAITypeChoice choice;
  // Clearing the entries is what triggers the rebuild below, which also fills a combo that was
  // still empty.
  if (combo.ModuleType != moduleType) {
    combo.ModuleType = moduleType;
    combo.Entries.clear();
  }
  if (combo.Entries.empty()) {
    combo.Entries = AnalogInputTypeList(TAITypeScreen::IOEditor, moduleType, texts);
    choice.Rebuilt = true;
  }
  // For module 3310 the code 0x2F selects entry 7. Code 0x20 is not in that list, so -1 is raised
  // to 0 and the first entry is selected, although the record still holds 0x20.
  choice.Selected = std::max(0, FindAITypeEntry(combo.Entries, recordCode));
  // Modules without settings still get one entry to show, but with the controls disabled.
  choice.Enabled = IOEditorHasAITypeList(moduleType);
  return choice;
}
