/*
 * Checks the small conversion helpers for times, numbers, bits, versions, identifiers and INI
 * lists, largely by walking tables of inputs and expected results. The rows fix what happens at
 * the edges: overflow, missing parts, malformed text and null pointers. The last test repeats
 * several text conversions under a Czech locale and then puts the process locale back, because
 * that setting is shared by the whole program.
 */
#include "common/Functions.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <string>

#include "platform/IniFile.h"

TEST(Functions, SwapBytes16) {
  EXPECT_EQ(SwapBytes16(0x1234), 0x3412);
  EXPECT_EQ(SwapBytes16(0x00FF), 0xFF00);
}

// 3723004 is 1 x 3600000 + 2 x 60000 + 3 x 1000 + 4. The hour field grows past two digits when
// needed, and the short form drops the milliseconds without rounding, so 999 ms shows as zero
// seconds.
TEST(Functions, MsToTimeText) {
  struct Row {
    uint32_t ms;
    const char* full;
    const char* shortText;
  } rows[] = {
      {0, "00:00:00.000", "00:00:00"},
      {3723004, "01:02:03.004", "01:02:03"},
      {86347987, "23:59:07.987", "23:59:07"},
      {90000000, "25:00:00.000", "25:00:00"},  // hours are not reduced to a day
      {999, "00:00:00.999", "00:00:00"},
      {4294967295u, "1193:02:47.295", "1193:02:47"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(MsToTimeText(r.ms), r.full) << r.ms;
    EXPECT_EQ(MsToTimeTextShort(r.ms), r.shortText) << r.ms;
  }
}

TEST(Functions, TimePartsToMs) {
  EXPECT_EQ(TimePartsToMs(1, 2, 3, 4), 3723004u);
  EXPECT_EQ(TimePartsToMs(0, 0, 0, 0), 0u);
  // The product exceeds 32 bits, and unsigned arithmetic wraps it modulo 2^32 to 3997766016 on
  // both sides of the comparison.
  EXPECT_EQ(TimePartsToMs(65535, 0, 0, 0), 65535u * 3600000u);
}

// Each part is limited by itself, with no carry into the next: hour 25 becomes 23 and minute 61
// becomes 59. Only three millisecond digits count, so 9876 gives 987, while a lone 5 means 5 ms
// and not half a second. A part with a letter in it counts as 0 whole, as "1a" shows.
TEST(Functions, TimeTextToMs) {
  struct Row {
    const char* text;
    uint32_t maxHours;
    uint32_t ms;
  } rows[] = {
      {"25:61:07.9876", 23, 86347987},  // 23:59:07.987
      {"10:-1:00.000", 23, TimePartsToMs(10, 59, 0, 0)},
      {"01:02:03.004", 23, 3723004},
      {"99:00:00.000", 99, 99u * 3600000u},
      {"-1:00:00.000", 23, 23u * 3600000u},  // a negative hour counts as above every limit
      {"01:02", 23, TimePartsToMs(1, 2, 0, 0)},  // missing parts count as 0
      {"", 23, 0},
      {"ab:cd:ef.ghi", 23, 0},
      {"1a:02:03.004", 23, TimePartsToMs(0, 2, 3, 4)},
      {"01-02-03,004", 23, 3723004},  // separators are not checked
      {"00:00:00.5", 23, 5},
  };
  for (const auto& r : rows) EXPECT_EQ(TimeTextToMs(r.text, r.maxHours), r.ms) << r.text;
}

// Month numbers outside 1 to 12, such as 0 and 13, give 31 instead of an error.
TEST(Functions, DaysInMonth) {
  struct Row {
    int month, year, days;
  } rows[] = {{2, 2012, 28}, {2, -1, 28}, {12, -1, 31}, {1, -1, 31}, {4, -1, 30}, {6, 2000, 30},
              {9, -1, 30},   {11, -1, 30}, {0, -1, 31}, {13, -1, 31}, {7, -1, 31}, {8, -1, 31}};
  for (const auto& r : rows) EXPECT_EQ(DaysInMonth(r.month, r.year), r.days) << r.month;
}

// Numbers too large for an int stop at its limits, and text without a leading number gives 0. The
// lowest value is written as a subtraction because 2147483648 does not fit an int before the minus
// sign applies.
TEST(Functions, TextToIntDef) {
  struct Row {
    const char* text;
    int value;
  } rows[] = {
      {"12,7", 12}, {"abc", 0}, {"12.9", 12}, {" -5", -5}, {"+8x", 8}, {"", 0},
      {"3,2.1", 3}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {".5", 0},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(TextToIntDef(r.text, 77), r.value) << r.text;
    // A second, different default shows that none of these rows returns it.
    EXPECT_EQ(TextToIntDef(r.text, -3), r.value) << r.text;
  }
}

// Comma and point both serve as the decimal mark, and a second mark ends the number, so "1,5,5"
// gives 1.5. Hexadecimal works too: -0x1.8p1 is -1.5 x 2, or -3. A prefix without digits gives 0.
TEST(Functions, TextToFloatDef) {
  struct Row {
    const char* text;
    float value;
  } rows[] = {
      {"3,25", 3.25f}, {"3.25", 3.25f}, {"12,5", 12.5f}, {"", 0.0f},     {"x", 0.0f},
      {" -1.5e2", -150.0f}, {"7abc", 7.0f}, {"1,5,5", 1.5f}, {"+.5", 0.5f},
      {"--5", 0.0f},  {"+-5", 0.0f},   {"-+5", 0.0f},  {"0x1A", 26.0f}, {"-0x1.8p1", -3.0f},
      {"0x", 0.0f},   {"0xg", 0.0f},
  };
  for (const auto& r : rows) {
    EXPECT_FLOAT_EQ(TextToFloatDef(r.text, 9.0f), r.value) << r.text;
    EXPECT_FLOAT_EQ(TextToFloatDef(r.text, -9.0f), r.value) << r.text;
  }
  // Beyond a float: the default.
  EXPECT_FLOAT_EQ(TextToFloatDef("1e300", 4.0f), 4.0f);
  // 1e300 still fits a double but this value does not, so overflow must lead to the default both
  // in parsing and in narrowing to float.
  EXPECT_FLOAT_EQ(TextToFloatDef("1e9999", 4.0f), 4.0f);
  // Below a double, as below a float: 0 like the C library, not the default.
  for (const char* tiny : {"1e-50", "1e-400", "-1e-400", "0x1p-2000", "0.0000000000000000000000000000000000000000000000000"
                                                                  "00000000000000000000000000000000000000000000000000"
                                                                  "00000000000000000000000000000000000000000000000000"
                                                                  "00000000000000000000000000000000000000000000000000"
                                                                  "00000000000000000000000000000000000000000000000000"
                                                                  "00000000000000000000000000000000000000000000000000"
                                                                  "00000000000000000000000000000000000000000000000001"})
    EXPECT_FLOAT_EQ(TextToFloatDef(tiny, 4.0f), 0.0f) << tiny;
}

TEST(Functions, BitsInBytes) {
  const std::array<uint8_t, 2> bytes = {0x01, 0x80};
  // Bits count from the lowest of the first byte: bit 0 is 0x01 in byte 0 and bit 15 is 0x80 in
  // byte 1.
  for (std::size_t n = 0; n < 16; ++n) EXPECT_EQ(GetBitInBytes(bytes, n), n == 0 || n == 15) << n;
  EXPECT_FALSE(GetBitInBytes(bytes, 16));  // beyond the array

  // 8192 bytes hold bits 0 to 65535. Bit 9 lies in byte 9 / 8 = 1 at position 9 % 8 = 1, hence the
  // value 0x02.
  std::array<uint8_t, 8192> bitmap{};
  SetBitInBytes(bitmap, 65535, true);
  SetBitInBytes(bitmap, 9, true);
  EXPECT_EQ(bitmap[8191], 0x80);
  EXPECT_EQ(bitmap[1], 0x02);
  EXPECT_TRUE(GetBitInBytes(bitmap, 9));
  SetBitInBytes(bitmap, 9, false);
  EXPECT_EQ(bitmap[1], 0x00);
  SetBitInBytes(bitmap, 65536, true);  // ignored, nothing beyond the array is touched
  EXPECT_FALSE(GetBitInBytes(bitmap, 65536));
}

// Stamps are seconds since 1970, broken down without a time zone shift. The year is stored less
// 2000, and weekdays run from Monday as 1 to Sunday as 7. Whole seconds must fit a signed 32-bit
// number, so 2147483647 is the last one accepted.
TEST(Functions, DateTimeToPlcDateTime) {
  struct Row {
    double stamp;
    bool ok;
    TPlcDateTime t;
  } rows[] = {
      {1299333429.25, true, {11, 3, 5, 13, 57, 9, 6, 250}},  // Saturday
      {1299369600.0, true, {11, 3, 6, 0, 0, 0, 7, 0}},      // Sunday
      {1299369600.999, true, {11, 3, 6, 0, 0, 0, 7, 999}},
      {0.0, false, {}},
      {0.5, false, {}},  // whole seconds 0: no time
      {2147483648.0, false, {}},
      {-2147483649.0, false, {}},
      {946598400.0, false, {}},  // 1999: the record holds no year before 2000
      {2147483647.0, true, {38, 1, 19, 3, 14, 7, 2, 0}},
  };
  for (const auto& r : rows) {
    TPlcDateTime t;
    ASSERT_EQ(DateTimeToPlcDateTime(&t, r.stamp), r.ok) << r.stamp;
    // After a refusal only the return value counts; the record's content is not compared.
    if (!r.ok) continue;
    EXPECT_EQ(t.Year, r.t.Year) << r.stamp;
    EXPECT_EQ(t.Month, r.t.Month) << r.stamp;
    EXPECT_EQ(t.Day, r.t.Day) << r.stamp;
    EXPECT_EQ(t.Hour, r.t.Hour) << r.stamp;
    EXPECT_EQ(t.Minute, r.t.Minute) << r.stamp;
    EXPECT_EQ(t.Second, r.t.Second) << r.stamp;
    EXPECT_EQ(t.WeekDay, r.t.WeekDay) << r.stamp;
    EXPECT_EQ(t.Millisecond, r.t.Millisecond) << r.stamp;
  }
  EXPECT_FALSE(DateTimeToPlcDateTime(nullptr, 1299333429.25));
}

TEST(Functions, PlcDateTimeText) {
  EXPECT_EQ(PlcDateTimeText(1299333429.25), " 5.03.2011  13:57:09.250");
  EXPECT_EQ(PlcDateTimeText(0.0), "??");
  EXPECT_EQ(PlcDateTimeText(1299369600.0), " 6.03.2011   0:00:00.000");
}

TEST(Functions, ParseVersionText) {
  // Packs four 16-bit parts with the first on top. Parts wrap to 16 bits, so 65536 becomes 0,
  // 65537 becomes 1 and -1 becomes 0xFFFF.
  auto v = [](uint64_t a, uint64_t b, uint64_t c, uint64_t d) { return a << 48 | b << 32 | c << 16 | d; };
  struct Row {
    const char* text;
    uint64_t value;
  } rows[] = {
      {"1.3", v(1, 3, 0, 0)},       {"1.2.3.4", v(1, 2, 3, 4)}, {"2.10", v(2, 10, 0, 0)},
      {"", 0},                      {"x.2", v(0, 2, 0, 0)},     {"65536.65537", v(0, 1, 0, 0)},
      {"1.2.3.4.5", v(1, 2, 3, 4)}, {"-1", v(0xFFFF, 0, 0, 0)}, {"1..3", v(1, 0, 3, 0)},
  };
  for (const auto& r : rows) {
    // A start value that no row expects shows that the result is written even when it is 0.
    uint64_t value = 12345;
    EXPECT_TRUE(ParseVersionText(r.text, &value)) << r.text;
    EXPECT_EQ(value, r.value) << r.text;
  }
  EXPECT_FALSE(ParseVersionText("1.2", nullptr));
  uint64_t a = 0, b = 0;
  ParseVersionText("2.10", &a);
  ParseVersionText("2.9.9.9", &b);
  EXPECT_GT(a, b);
}

TEST(Functions, FloatBits) {
  EXPECT_EQ(FloatBits(1.0f), 0x3F800000u);
  // -2.5 is -1.25 x 2^1: the sign bit, exponent 127 + 1 and fraction 0.25 make 0xC0200000.
  EXPECT_EQ(FloatBits(-2.5f), 0xC0200000u);
  EXPECT_EQ(FloatBits(0.0f), 0u);
}

TEST(Functions, StripDiacritics) {
  struct Row {
    const char* text;
    const char* result;
  } rows[] = {
      {"", ""},
      {"Světlo kuchyň", "Svetlo kuchyn"},
      {"Příliš žluťoučký kůň úpěl ďábelské ódy", "Prilis zlutoucky kun upel dabelske ody"},
      {"ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ", "ACDEEINORSTUUYZ"},
      {"Ǖber ệ x", "Uber e x"},  // letters with two marks keep the following text in place
      {"plain 123", "plain 123"},
      {"Łódź ß", "Łodz ß"},  // letters without a decomposition stay
      {"\xFFok\xC3", "\xFFok\xC3"},  // bytes that are no UTF-8 pass through
  };
  for (const auto& r : rows) EXPECT_EQ(StripDiacritics(r.text), r.result) << r.text;
}

// Accents go first, then each run of other characters becomes one underscore. Digits cannot open
// the name, so "1. patro" starts with an underscore. The cut at 64 characters can leave an
// underscore last, as in the final row.
TEST(Functions, MakeIdentifier) {
  struct Row {
    std::string text;
    std::string result;
  } rows[] = {
      {"1. patro - obývák", "_patro_obyvak"},
      {"Světlo kuchyň", "Svetlo_kuchyn"},
      {"a--b", "a_b"},
      {"", ""},
      {"__x__", "_x_"},
      {std::string(70, 'a'), std::string(64, 'a')},
      {"x1", "x1"},
      {"9", "_"},
      {"a____________b", "a_b"},
      {"Teplota €", "Teplota_"},
      {"Łódź", "_odz"},
      {std::string(63, 'a') + "_b", std::string(63, 'a') + "_"},
  };
  for (const auto& r : rows) EXPECT_EQ(MakeIdentifier(r.text), r.result) << r.text;
}

TEST(Functions, ReadIniSectionList) {
  TMemIniFile ini;
  // Entries keep the file's order, b before a, and their keys are dropped. With the last argument
  // set, a value splits at its first semicolon into number and text, so "7;a;b" gives "a;b" with
  // 7.
  ini.SetText("[IPHistory]\nb=192.168.1.2\na=10.0.0.1\n[Names]\nx=5;Obývák\ny=abc;Kuchyň\nz=plain\nw=7;a;b\n");
  TIniList list = {{"old", 1}};
  ReadIniSectionList(&ini, "iphistory", list, true, false);
  EXPECT_EQ(list, (TIniList{{"192.168.1.2", 0}, {"10.0.0.1", 0}}));

  ReadIniSectionList(&ini, "Names", list, true, true);
  EXPECT_EQ(list, (TIniList{{"Obývák", 5}, {"Kuchyň", 0}, {"plain", 0}, {"a;b", 7}}));

  TIniList kept = {{"old", 1}};
  ReadIniSectionList(&ini, "IPHistory", kept, false, false);
  // Without clearing, the section's two entries are added to the one already there.
  EXPECT_EQ(kept.size(), 3u);
  ReadIniSectionList(nullptr, "IPHistory", kept, true, false);
  EXPECT_EQ(kept.size(), 3u);  // nothing happens without an INI object
}

// Qt sets the process locale from the desktop; a Czech one (decimal comma) must change nothing here.
TEST(Functions, CzechLocaleChangesNoNumberOrTimeText) {
  // The text is copied because a later setlocale call may overwrite the returned buffer.
  std::string saved = std::setlocale(LC_ALL, nullptr) ? std::setlocale(LC_ALL, nullptr) : "C";
  if (!std::setlocale(LC_ALL, "cs_CZ.UTF-8")) GTEST_SKIP() << "cs_CZ.UTF-8 is not generated";
  // EXPECT is used from here to the end because a failing ASSERT would return early and leave the
  // Czech locale set for later tests.
  EXPECT_FLOAT_EQ(TextToFloatDef("3.25", 0), 3.25f);
  EXPECT_FLOAT_EQ(TextToFloatDef("3,25", 0), 3.25f);
  EXPECT_EQ(TextToIntDef("12,7", 0), 12);
  EXPECT_EQ(MsToTimeText(3723004), "01:02:03.004");
  EXPECT_EQ(PlcDateTimeText(1299333429.25), " 5.03.2011  13:57:09.250");
  uint64_t v = 0;
  ParseVersionText("2.10", &v);
  EXPECT_EQ(v, uint64_t{2} << 48 | uint64_t{10} << 32);
  std::setlocale(LC_ALL, saved.c_str());
}
