/*
 * Checks the rows offered for choosing a module type: which lists the wired and RF switches bring
 * in, their order, which row counts as current and where the descriptions come from. Every test
 * goes through ModuleTypePickerRows, whose text provider may be null.
 */
#include "model/ModuleTypePicker.h"

#include <gtest/gtest.h>

#include <set>

#include "model/Hardware.h"
#include "model/ModuleCatalogue.h"
#include "platform/TextUtils.h"

namespace {

std::set<int32_t> Codes(const std::vector<TModuleTypeRow>& rows) {
  std::set<int32_t> codes;
  for (const TModuleTypeRow& r : rows) codes.insert(r.Code);
  return codes;
}

TEST(ModuleTypePicker, TheSwitchesChooseTheListsSortedByName) {
  EXPECT_TRUE(ModuleTypePickerRows(0, false, false, nullptr).empty());
  const auto rf = ModuleTypePickerRows(0, false, true, nullptr);
  const auto wired = ModuleTypePickerRows(0, true, false, nullptr);
  const auto both = ModuleTypePickerRows(0, true, true, nullptr);
  EXPECT_EQ(rf.size(), 11u);
  EXPECT_EQ(wired.size(), 53u);
  ASSERT_EQ(both.size(), 64u);
  EXPECT_EQ(Codes(rf), std::set<int32_t>(RFModuleTypes().begin(), RFModuleTypes().end()));
  // 11 RF rows and 53 wired ones make 64, and 64 distinct codes show that the two lists have no
  // type in common.
  EXPECT_EQ(Codes(both).size(), 64u);
  // Strictly less, so two neighbours whose names compare as equal fail as well.
  for (size_t i = 1; i < both.size(); ++i) EXPECT_LT(CompareText(both[i - 1].Name, both[i].Name), 0) << both[i].Name;
  for (int32_t never : {3128, 1131, 3129, mtSystemModule}) EXPECT_FALSE(Codes(both).count(never)) << never;
}

TEST(ModuleTypePicker, OnlyAnOfferedCurrentTypeIsMarked) {
  const struct {
    int32_t Current;
    bool Wired, RF;
    bool Marked;
  } cases[] = {{3110, true, false, true}, {0, true, true, false}, {3128, true, false, false},
               {3201, true, false, false}, {3201, false, true, true}};
  for (const auto& c : cases) {
    const auto rows = ModuleTypePickerRows(c.Current, c.Wired, c.RF, nullptr);
    // A negative result means that no row is marked. 3201 shows that the switches matter: it is
    // marked with RF on and not with wired alone.
    const int at = CurrentModuleTypeRow(rows);
    EXPECT_EQ(at >= 0, c.Marked) << c.Current;
    if (at >= 0) {
      EXPECT_EQ(rows[at].Code, c.Current);
    }
  }
}

TEST(ModuleTypePicker, DescriptionsComeFromTheCaptionKeyWithTheNameAsDefault) {
  struct TTexts : TGlobalTextProvider {
    std::string GetGlobalText(std::string_view key, std::string_view def) override {
      // Only the key of 3110 has a text of its own. The others return the default, so a
      // description equal to the name proves that the name was passed as that default.
      return key == HW_GetTypeName(3110, true) + "_Caption" ? std::string("eight inputs") : std::string(def);
    }
  } texts;
  for (const TModuleTypeRow& r : ModuleTypePickerRows(0, true, false, &texts))
    EXPECT_EQ(r.Description, r.Code == 3110 ? "eight inputs" : r.Name) << r.Code;
}

}  // namespace
