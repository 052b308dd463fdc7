/*
 * Checks that entries left behind a numbering gap are reported by name, and that values convert
 * between CP1250 and UTF-8 in both directions. Captured debug lines serve as evidence in both
 * tests.
 */
#include "automation/AnsiText.h"

#include <gtest/gtest.h>

#include "AutomationTestFiles.h"
#include "platform/IniFile.h"

// With gap 1, NUM000 lies before the gap, NUMX has no number and NUM002_Events does not end after
// its number, which leaves numbers 2 and 10. With gap 3, USER3 is not past the gap, so nothing is
// logged.
TEST(LogEntriesAfterGap, NamesOnlyTheNumberedEntriesPastTheGap) {
  TMemIniFile ini;
  ini.SetText(
      "[S]\r\nNUM000=a\r\nNUM002=b\r\nNUM002_Events=x\r\nNUM0010=c\r\nNUMX=d\r\nUSER1=e\r\nUSER3=f\r\n"
      "USER3_Events=g\r\nSMS001__Caption=h\r\nSMS004__Caption=i\r\nSMS004__PAR1=j\r\n");
  struct Row {
    const char* prefix;
    const char* suffix;
    int gap;
    const char* expected;  // the log's list of keys, empty when nothing is logged
  } rows[] = {
      {"NUM", "", 1, "NUM002, NUM0010"},
      {"USER", "", 2, "USER3"},
      {"USER", "", 3, ""},
      {"SMS", "__Caption", 0, "SMS001__Caption, SMS004__Caption"},
  };
  for (const auto& r : rows) {
    CapturedDebugLines log;
    LogEntriesAfterGap("Reader", ini, "S", r.prefix, r.suffix, r.gap);
    if (*r.expected == 0) {
      EXPECT_TRUE(log.Lines.empty()) << r.prefix;
    } else {
      ASSERT_EQ(log.Lines.size(), 1u) << r.prefix;
      EXPECT_NE(log.Lines[0].find(std::string("not read: ") + r.expected), std::string::npos) << log.Lines[0];
      EXPECT_EQ(log.Lines[0].find("=", 0), std::string::npos);  // names only, no values
    }
  }
}

TEST(AnsiValues, ConversionBothWays) {
  EXPECT_EQ(AnsiValueToUtf8("\x8E\xE1"), "Žá");
  EXPECT_EQ(Utf8ValueToAnsi("F", "K", "Žá"), "\x8E\xE1");
  // Capturing starts after the clean conversion, so the line found below belongs to the lossy one.
  CapturedDebugLines log;
  EXPECT_EQ(Utf8ValueToAnsi("F", "K", "€✓"), "\x80?");  // ✓ has no CP1250 byte
  EXPECT_TRUE(log.Contains("K: 1 character"));
}
