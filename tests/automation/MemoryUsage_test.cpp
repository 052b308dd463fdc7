/*
 * Feeds usage reports to a TMemoryUsage and checks how the figures turn into levels, a text, a bar
 * width and a colour. Totals from the map act as a lower bound that a report can raise but not
 * reduce, so they are set before the reports arrive. The text and the bar follow the highest of
 * the four levels. A failed count overrides bar and colour until it is cleared.
 */
#include "automation/MemoryUsage.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {
// Sets the totals for RAM, REM and FB in that order and leaves the used figures at 1. That is why
// untouched blocks show up later as 0.01 % (1 of 16382) and 0.03 % (1 of 3000).
TMemoryUsage Offline() {
  TMemoryUsage u;
  u.SetTotalsFromMap(30000, 16382, 3000);
  return u;
}
}  // namespace

TEST(TMemoryUsage, StartsAtOneOfOneAndTheCodeLimit) {
  TMemoryUsage u;
  EXPECT_EQ(u.RamUsed, 1u);
  EXPECT_EQ(u.RamTotal, 1u);
  EXPECT_EQ(u.RemUsed, 1u);
  EXPECT_EQ(u.RemTotal, 1u);
  EXPECT_EQ(u.FbUsed, 1u);
  EXPECT_EQ(u.FbTotal, 1u);
  EXPECT_EQ(u.CodeEnd, 0u);
  EXPECT_EQ(u.CodeLimit, 0x30000u);
}

TEST(TMemoryUsage, TotalsOnlyRise) {
  struct Case {
    uint32_t msg;
    uintptr_t used;
    intptr_t total;
    // Member pointers let one loop check which pair of fields each message fills.
    uint32_t TMemoryUsage::*usedField;
    uint32_t TMemoryUsage::*totalField;
    uint32_t expectUsed, expectTotal;
  };
  const Case cases[] = {
      // The non-retentive figure fills the RAM slot, the retentive one the REM slot.
      {WM_GEN_NOREM_USAGE, 500, 40000, &TMemoryUsage::RamUsed, &TMemoryUsage::RamTotal, 500, 40000},
      {WM_GEN_NOREM_USAGE, 500, 20000, &TMemoryUsage::RamUsed, &TMemoryUsage::RamTotal, 500, 30000},
      {WM_GEN_NOREM_USAGE, 700, 0, &TMemoryUsage::RamUsed, &TMemoryUsage::RamTotal, 700, 30000},
      {WM_GEN_REM_USAGE, 9, 17000, &TMemoryUsage::RemUsed, &TMemoryUsage::RemTotal, 9, 17000},
      {WM_GEN_REM_USAGE, 9, 0, &TMemoryUsage::RemUsed, &TMemoryUsage::RemTotal, 9, 16382},
      {WM_GEN_FB_USAGE, 80, 2000, &TMemoryUsage::FbUsed, &TMemoryUsage::FbTotal, 80, 3000},
      {WM_GEN_FB_USAGE, 80, 3500, &TMemoryUsage::FbUsed, &TMemoryUsage::FbTotal, 80, 3500},
      {WM_GEN_CODE_USAGE, 0x2000, 0x3000, &TMemoryUsage::CodeEnd, &TMemoryUsage::CodeLimit, 0x20000, 0x30000},
      {WM_GEN_CODE_USAGE, 0x2000, 0x4000, &TMemoryUsage::CodeEnd, &TMemoryUsage::CodeLimit, 0x20000, 0x40000},
      {WM_GEN_CODE_USAGE, 0x2000, 0, &TMemoryUsage::CodeEnd, &TMemoryUsage::CodeLimit, 0x20000, 0x30000},
  };
  // A fresh object per case keeps a raised total from leaking into the next row. Code figures are
  // scaled by 16 on the way in: 0x2000 is stored as 0x20000.
  for (const Case& c : cases) {
    TMemoryUsage u = Offline();
    EXPECT_TRUE(u.Report({c.msg, c.used, c.total}));
    EXPECT_EQ(u.*c.usedField, c.expectUsed) << c.msg << " " << c.total;
    EXPECT_EQ(u.*c.totalField, c.expectTotal) << c.msg << " " << c.total;
  }
  // A message that is no usage report is refused and leaves the figures alone.
  TMemoryUsage u = Offline();
  EXPECT_FALSE(u.Report({WM_VIEW_UPDATE, 5, 5}));
  EXPECT_EQ(u.RamUsed, 1u);
}

TEST(TMemoryUsage, LevelsTextsBarsAndColours) {
  struct Case {
    uint32_t ramUsed;
    const char* text;
    int bar;  // of 489
    uint32_t colour;
  };
  // The colour changes above 80 %, not at it: 24000 of 30000 is still blue, 24003 is red. Bar
  // widths are truncated, so 40 % of 489 is 195.6 and gives 195. The text may pass 100 %, while
  // the bar stops at full width.
  const Case cases[] = {
      {12000, "40.00 %", 195, kMemoryBarBlue},
      {24000, "80.00 %", 391, kMemoryBarBlue},
      {24003, "80.01 %", 391, kMemoryBarLightRed},
      {45000, "150.00 %", 489, kMemoryBarLightRed},
      {0, "0.03 %", 0, kMemoryBarBlue},  // the block start value 1 of 3000
  };
  // A Czech desktop writes a decimal comma; the bar never does.
  const char* previous = std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8");
  for (const Case& c : cases) {
    TMemoryUsage u = Offline();
    u.Report({WM_GEN_NOREM_USAGE, c.ramUsed, 0});
    EXPECT_EQ(u.Text(false), c.text);
    EXPECT_EQ(u.BarWidth(489), c.bar) << c.text;
    EXPECT_EQ(u.BarColour(), c.colour) << c.text;
  }
  // setlocale returns null when the Czech locale is not installed; the cases then ran in the
  // unchanged locale and there is nothing to restore.
  if (previous) std::setlocale(LC_NUMERIC, "C");
}

TEST(TMemoryUsage, CodeLevelIsMeasuredFromTheCodeBase) {
  TMemoryUsage u = Offline();
  u.Report({WM_GEN_NOREM_USAGE, 12000, 0});
  // Before any code report the end lies below the base: level 0, not a wrapped difference.
  EXPECT_EQ(u.Levels().Code, 0.0);
  EXPECT_EQ(u.Text(false), "40.00 %");
  // Starting over drops the 40 % RAM level, which would otherwise hide the lower code level in the
  // text.
  u = Offline();
  u.Report({WM_GEN_CODE_USAGE, 0x2000, 0x3000});
  EXPECT_EQ(u.CodeEnd, 0x20000u);
  // The figures put the base at 0x1C400: the end 0x20000 lies 15360 above it and the limit 0x30000
  // lies 80896 above it, which gives 18.99 %.
  EXPECT_NEAR(u.Levels().Code, 15360.0 / 808.96, 1e-9);
  EXPECT_EQ(u.Text(false), "18.99 %");
}

TEST(TMemoryUsage, DebugTextSpellsOutTheFourFiguresWithTheCodeEnd) {
  TMemoryUsage u = Offline();
  u.Report({WM_GEN_NOREM_USAGE, 12000, 0});
  u.Report({WM_GEN_CODE_USAGE, 0x2000, 0x3000});
  // COD prints the absolute end address, 0x20000 as 131072, but its percentage is measured from
  // the base.
  EXPECT_EQ(u.Text(true),
            "RAM = 12000 (40.00)   REM = 1 (0.01)   FB  = 1 (0.03)   COD = 131072 (18.99)   ");
}

// One zero total is enough to switch RAM, REM and FB together: FB still has a total of 3000, yet
// its used figure 1 gives 100 and not 0.03.
TEST(TMemoryUsage, AZeroTotalSwitchesToTheUsedTimesHundredFallback) {
  TMemoryUsage u;
  u.SetTotalsFromMap(30000, 0, 3000);
  u.Report({WM_GEN_NOREM_USAGE, 12, 0});
  const TMemoryLevels l = u.Levels();
  EXPECT_EQ(l.Ram, 1200.0);
  EXPECT_EQ(l.Rem, 100.0);
  EXPECT_EQ(l.Fb, 100.0);
  EXPECT_EQ(l.Code, 0.0);
  EXPECT_EQ(u.Text(false), "1200.00 %");
  EXPECT_EQ(u.BarWidth(489), 489);
}

TEST(TMemoryUsage, AFailedCountFillsTheBarInLightRedUntilCleared) {
  TMemoryUsage u = Offline();
  u.SetCountFailed("no modules");
  EXPECT_TRUE(u.CountFailed());
  EXPECT_EQ(u.FailReason(), "no modules");
  EXPECT_EQ(u.BarWidth(489), 489);
  EXPECT_EQ(u.BarColour(), kMemoryBarLightRed);
  u.ClearCountFailed();
  EXPECT_FALSE(u.CountFailed());
  // Back to the real level of 0.03 %, which is less than one pixel of 489.
  EXPECT_EQ(u.BarWidth(489), 0);
  EXPECT_EQ(u.BarColour(), kMemoryBarBlue);
}
