/*
 * Checks how a measured value becomes text: the module type, input kind and input type choose the
 * unit, the scaling and the decimals, and the caller's printf format serves only where they give
 * no unit. The table drives the overload that takes a ready source; the last test drives the one
 * that finds the source from a module, a group and a point.
 */
#include "model/ValueWithUnit.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/ValueFormat.h"
#include "model/IOTypes.h"

namespace {

const std::string kDeg = "\xC2\xB0";

TEST(FormatValueWithUnit, UnitsByKindInputTypeAndModule) {
  // Input type 50 gives ppm on module 3315 but no unit on 3148, so the type alone does not decide.
  // Type 130 divides by 1000: 2500 becomes 2.5000 V.
  struct Row {
    TValueUnitSource source;
    float value;
    std::string text;
  } rows[] = {
      {{3101, ikTHERM, std::nullopt}, 21.5f, "21.50 " + kDeg + "C"},
      {{3104, ikAO, std::nullopt}, 40.0f, "40.00%"},
      {{3148, ikAI, 130}, 2500.0f, "2.5000 V"},
      {{3148, ikAI, 64}, 12.3f, "12.30 mA"},
      {{3148, ikAI2, 45}, 1000.0f, "1000.0 OHM"},
      {{3148, ikAI, 39}, 99.94f, "99.9 OHM"},
      {{3148, ikAI, 32}, 20.0f, "20.00 " + kDeg + "C"},
      {{3148, ikAI, 41}, -3.25f, "-3.25 " + kDeg + "C"},
      {{3313, ikAI, 33}, 451.2f, "451 ppm"},
      {{3315, ikAI, 50}, 55.6f, "56 ppm"},
      {{3109, ikDI, std::nullopt}, 3.0f, "3.0"},
      {{3148, ikAI, 50}, 3.0f, "3.0"},
      {{3148, ikAI, std::nullopt}, 3.0f, "3.0"},
  };
  for (const auto& r : rows) {
    // The old content must be replaced, not appended to.
    std::string result = "old";
    EXPECT_EQ(FormatValueWithUnit(&r.source, result, "%0.1f", r.value), r.text) << r.text;
    EXPECT_EQ(result, r.text);
  }
}

TEST(FormatValueWithUnit, MissingSourceGivesTheFallback) {
  std::string result;
  EXPECT_EQ(FormatValueWithUnit(nullptr, result, "%0.1f", 3.0f), "3.0");
  EXPECT_EQ(FormatValueWithUnit(nullptr, result, "%0.0f", 2.6f), "3");
  EXPECT_EQ(FormatValueWithUnit(nullptr, result, ("%0.1f " + kDeg + "C").c_str(), 21.04f), "21.0 " + kDeg + "C");
}

TEST(FormatFloat, PrintfSubset) {
  EXPECT_EQ(FormatFloat("%0.2f%%", 40), "40.00%");
  // 2.25 is exact in binary, so this is a true tie and rounds to the even digit, 2.2.
  EXPECT_EQ(FormatFloat("%6.1f|", -2.25), "  -2.2|");
  EXPECT_EQ(FormatFloat("%-6.1f|", 2.25), "2.2   |");
  EXPECT_EQ(FormatFloat("%06.1f", -2.5), "-002.5");
  EXPECT_EQ(FormatFloat("%+.0f", 7), "+7");
  EXPECT_EQ(FormatFloat("%f", 1.5), "1.500000");
  EXPECT_EQ(FormatFloat("v=%.1f %d %s", 1), "v=1.0 %d %s");  // only one conversion is filled
  EXPECT_EQ(FormatFloat("no value", 1), "no value");
}

TEST(FormatValueWithUnit, FromTheModuleAndGroup) {
  THardware_Module m(3148, 1, 1);
  m.Groups[1] = std::make_unique<TZarizeni>(ikAI, 1);
  m.Groups[1]->Used = true;
  TZarizeni& g = *m.Groups[1];
  // With 3148 and ikAI this makes the same source as the table's 2500 row.
  g.Points[0].Data.As<TDataAI>()->InputType = 130;
  std::string text;
  EXPECT_EQ(FormatValueWithUnit(&m, &g, 0, text, "%0.1f", 2500.0f), "2.5000 V");
  EXPECT_EQ(FormatValueWithUnit(&m, &g, 5, text, "%0.1f", 3.0f), "3.0");  // a point without a record
  EXPECT_EQ(FormatValueWithUnit(&m, nullptr, 0, text, "%0.1f", 3.0f), "3.0");
  EXPECT_EQ(FormatValueWithUnit(nullptr, &g, 0, text, "%0.0f", 3.0f), "3");
}

}  // namespace
