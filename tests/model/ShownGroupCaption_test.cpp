// The catalogue's group captions are shown in the window's language; renamed ones as they stand.
#include "model/ShownGroupCaption.h"

#include <gtest/gtest.h>

#include <set>

#include "common/TextProvider.h"
#include "model/Hardware.h"
#include "platform/IniFile.h"
#include "platform/Resources.h"

namespace {

// The shared texts of a built-in language file.
class TBuiltInTexts : public TGlobalTextProvider {
 public:
  // A resource that is not found leaves the ini empty, and each lookup then returns its default.
  // Tests that need the real texts must check that the section exists.
  explicit TBuiltInTexts(const char* resource) {
    const std::optional<std::string_view> text = GetResource(resource);
    if (text) FIni.SetText(*text);
  }
  std::string GetGlobalText(std::string_view key, std::string_view def) override {
    return FIni.ReadString("GlobalLangItem", std::string(key), std::string(def));
  }
  const TMemIniFile& Ini() const { return FIni; }

 private:
  TMemIniFile FIni;
};

TEST(ShownGroupCaption, ACatalogueCaptionIsShownInTheLanguageAndARenamedOneAsItStands) {
  TBuiltInTexts czech("lang/LANG_1029");
  TBuiltInTexts english("lang/LANG_1033");
  // A caption is translated only when the whole of it is one the catalogue gives; a different
  // count or one blank more makes it a renamed one. In the English rows the shown text equals the
  // catalogue's own, and a null language returns the caption as it is.
  const struct {
    TGlobalTextProvider* Language;
    const char* Caption;
    const char* Shown;
  } cases[] = {
      {&czech, "4x button on module", "4x tlačítko na modulu"},
      {&czech, "8x universal dig. inputs", "8x univerzální dig. vstupy"},
      {&czech, "2x universal rele outputs", "2x univerzální reléové výstupy"},  // count + text
      {&czech, "1x thermo sensor", "1x teploměr"},
      {&czech, "State", "Stav"},
      {&czech, "STAT", "STAT"},                                  // a signal name
      {&czech, "Tlačítka u dveří", "Tlačítka u dveří"},          // renamed
      {&czech, "9x button on module", "9x button on module"},    // no module has it
      {&czech, "4x button on module ", "4x button on module "},  // renamed by a blank
      {&english, "4x button on module", "4x button on module"},
      {&english, "2x universal rele outputs", "2x universal rele outputs"},
      {&english, "Tlačítka u dveří", "Tlačítka u dveří"},
      {nullptr, "4x button on module", "4x button on module"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShownGroupCaption(c.Caption, c.Language), c.Shown)
        << c.Caption << " in " << (c.Language == &czech ? "Czech" : c.Language ? "English" : "none");
}

// What a module gets from the catalogue is what is shown translated; the module keeps its caption.
TEST(ShownGroupCaption, AModulesOwnCaptionIsTranslatedAndStaysStored) {
  TBuiltInTexts czech("lang/LANG_1029");
  const THardware_Module unit(3101, 0x10, 1);
  ASSERT_TRUE(unit.Groups[1]);
  // Checked before the translation, so that a changed catalogue caption is reported as such and
  // not as a translation that failed.
  EXPECT_EQ(unit.Groups[1]->Caption, "2x button on module");
  EXPECT_EQ(ShownGroupCaption(unit.Groups[1]->Caption, &czech), "2x tlačítko na modulu");
  EXPECT_EQ(unit.Groups[1]->Caption, "2x button on module");
}

TEST(BuiltInLanguages, HaveATextForEveryCatalogueGroupCaption) {
  const std::vector<std::string> keys = ShownGroupCaptionKeys();
  // The loops below pass without checking anything when the list is empty, so a lower bound on its
  // size is needed.
  EXPECT_GT(keys.size(), 40u);
  // The set drops duplicates, so the two sizes are equal only when each key is listed once.
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "a key is listed twice";
  for (const char* resource : {"lang/LANG_1029", "lang/LANG_1033"}) {
    const TBuiltInTexts texts(resource);
    // Stops at a language file that was not loaded; without this each key would be reported as
    // lacking.
    ASSERT_TRUE(texts.Ini().SectionExists("GlobalLangItem")) << resource;
    // The default is empty, so a key that is missing and a key with an empty value both fail.
    for (const std::string& key : keys)
      EXPECT_FALSE(texts.Ini().ReadString("GlobalLangItem", key, "").empty())
          << resource << " lacks [GlobalLangItem] " << key;
  }
}

}  // namespace
