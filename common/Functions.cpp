/*
 * Small, mostly independent conversions between texts, numbers, times and bit patterns. The
 * parsers take whatever text they get and fall back to 0, a limit or a default instead of throwing
 * on bad digits. Time texts, version numbers and list IDs share one strict integer reader, while
 * the two general number readers accept trailing text. Diacritics and identifiers go through a
 * decoded form with one element per character, so that letters are replaced whole and not byte by
 * byte.
 */
#include "common/Functions.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <locale.h>
#include <stdlib.h>
#include <limits>

#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace {
// string_view::substr throws when the position lies beyond the end; here a text that is too short
// gives an empty part, which the integer reader turns into 0.
std::string_view SafeSub(std::string_view text, std::size_t pos, std::size_t count) {
  if (pos >= text.size()) return {};
  return text.substr(pos, count);
}

// Plain strtod follows the decimal separator of the current locale, so a "C" locale is passed
// explicitly. It is created once, on the first call, and kept for the life of the program.
double CLocaleStrtod(const std::string& text) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(text.c_str(), nullptr, cLocale);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole text as a 32-bit decimal integer (leading blanks and a sign allowed); 0 when it is not one.
long long DecimalOrZero(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size()) return 0;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return 0;
    v = v * 10 + (text[i] - '0');
    // Checking after every digit keeps v far from overflow. The limit lets 2147483648 through
    // because it is valid with a minus sign; the check after the loop refuses it without one.
    if (v > 2147483648LL) return 0;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int32_t>::max()) return 0;
  return v;
}

// UTF-8 in code points; a byte that starts no valid sequence is carried as 0x110000 + byte so that
// it comes back out unchanged.
constexpr char32_t kRawByte = 0x110000;

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length; 0 marks a continuation byte or another value that
    // cannot start a sequence.
    std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok) {
      // The smallest code point allowed for each length, indexed by len, rejects overlong forms:
      // C0 80 decodes to 0, which is below 0x80. Surrogates and values above 0x10FFFF are refused
      // as well.
      static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (!ok) {
      // Only the first byte is given up, so decoding resumes at the very next one and a valid
      // character after a broken sequence is still found.
      out.push_back(kRawByte + c);
      ++i;
    } else {
      out.push_back(cp);
      i += len;
    }
  }
  return out;
}

std::string EncodeUtf8(const std::u32string& s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) {
    // Unicode ends at 0x10FFFF, so a value from kRawByte up can only be a carried byte.
    if (cp >= kRawByte) {
      out.push_back(static_cast<char>(cp - kRawByte));
    } else if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// The table must stay sorted by Composed in ascending order, because BaseLetter finds its entry by
// binary search.
struct TBaseLetter {
  char32_t Composed;
  char32_t Base;
};
constexpr TBaseLetter kBaseLetters[] = {
#include "common/DiacriticsTable.inc"
};

char32_t BaseLetter(char32_t cp) {
  // Characters outside this range, ASCII among them, skip the search and stay as they are.
  if (cp < 0xC0 || cp > 0xFFFF) return cp;
  auto it = std::lower_bound(std::begin(kBaseLetters), std::end(kBaseLetters), cp,
                             [](const TBaseLetter& e, char32_t c) { return e.Composed < c; });
  return it != std::end(kBaseLetters) && it->Composed == cp ? it->Base : cp;
}

bool IsAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

// 0x1234 becomes 0x3412; the cast drops the bits that the shift moved above the low 16.
uint16_t SwapBytes16(uint16_t value) { return static_cast<uint16_t>((value << 8) | (value >> 8)); }

// 3661005 ms gives "01:01:01.005". The hours are the only part without a modulo, so they can grow
// beyond two digits.
std::string MsToTimeText(uint32_t ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u.%03u", ms / 3600000u, ms / 60000u % 60u, ms / 1000u % 60u,
                ms % 1000u);
  return buf;
}

std::string MsToTimeTextShort(uint32_t ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", ms / 3600000u, ms / 60000u % 60u, ms / 1000u % 60u);
  return buf;
}

// The parts are not limited to their usual ranges. The sum is 32 bits wide, so the longest time it
// can hold is 1193 hours, 2 minutes and 47.295 seconds.
uint32_t TimePartsToMs(uint16_t hours, uint16_t minutes, uint16_t seconds, uint16_t milliseconds) {
  return static_cast<uint32_t>(hours) * 3600000u + static_cast<uint32_t>(minutes) * 60000u +
         static_cast<uint32_t>(seconds) * 1000u + milliseconds;
}

uint32_t TimeTextToMs(std::string_view text, uint32_t maxHours) {
  auto part = [&](std::size_t pos, std::size_t count, uint32_t limit) {
    auto v = static_cast<uint32_t>(DecimalOrZero(SafeSub(text, pos, count)));  // negative wraps high
    return static_cast<uint16_t>(std::min(v, limit));
  };
  // In "01:02:03.004" the parts start at 0, 3, 6 and 9, giving 3723004 ms. Minutes of "75" are cut
  // to 59, and a part that is missing or not a number counts as 0.
  return TimePartsToMs(part(0, 2, maxHours), part(3, 2, 59), part(6, 2, 59), part(9, 3, 999));
}

int DaysInMonth(int month, int /*year*/) {
  switch (month) {
    case 2:
      return 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

int TextToIntDef(std::string_view text, int /*def*/) {
  // find returns npos when there is no comma, and min turns that into the full length. Both cuts
  // together leave "12" of "12,5" and of "12.5".
  text = text.substr(0, std::min(text.find(','), text.size()));
  text = text.substr(0, std::min(text.find('.'), text.size()));
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > 2147483648LL) v = 2147483648LL;  // saturate as the C library does
  }
  if (negative) v = -v;
  // The saturated 2147483648 fits an int only when negative; without a minus sign it becomes
  // 2147483647.
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float TextToFloatDef(std::string_view text, float def) {
  // Only a decimal comma needs a copy of the text; the loaders read thousands of plain numbers.
  std::string withPoint;
  std::string_view s = text;
  if (auto comma = s.find(','); comma != std::string_view::npos) {
    withPoint.assign(text);
    // Only the first comma is changed, so in "1,5,7" the number ends at the second one and reads
    // 1.5.
    withPoint[comma] = '.';
    s = withPoint;
  }
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // One sign only; from_chars would take a second "-".
  if (i < s.size() && s[i] == '-') return 0.0f;
  auto format = std::chars_format::general;
  // Remembered before "0x" is skipped: from_chars must not be given the prefix, but strtod needs
  // it to recognise a hexadecimal number.
  const std::size_t numberStart = i;
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    format = std::chars_format::hex;  // "0x1.8p1": the C library reads hexadecimal floats too
    i += 2;
  }
  double v = 0;
  auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, format);
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars refuses an underflow too, where the C library gives (nearly) 0; only an overflow
    // takes the default.
    v = CLocaleStrtod(std::string(s.substr(numberStart, static_cast<std::size_t>(r.ptr - s.data()) - numberStart)));
    if (!std::isfinite(v)) return def;
  } else if (r.ec != std::errc()) {
    return 0.0f;
  }
  if (negative) v = -v;
  // 1e39 fits a double but not a float and takes the default. The texts "inf" and "nan", which
  // from_chars accepts, are not finite and pass through.
  if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) return def;
  return static_cast<float>(v);
}

// Bit 10 is found in byte 1 under the mask 0x04, as 10 / 8 = 1 and 10 % 8 = 2.
bool GetBitInBytes(std::span<const uint8_t> bytes, std::size_t n) {
  if (n / 8 >= bytes.size()) return false;
  return (bytes[n / 8] >> (n % 8)) & 1u;
}

void SetBitInBytes(std::span<uint8_t> bytes, std::size_t n, bool value) {
  if (n / 8 >= bytes.size()) return;
  auto mask = static_cast<uint8_t>(1u << (n % 8));
  if (value)
    bytes[n / 8] = static_cast<uint8_t>(bytes[n / 8] | mask);
  else
    bytes[n / 8] = static_cast<uint8_t>(bytes[n / 8] & ~mask);
}

void ReadIniSectionList(const TMemIniFile* ini, std::string_view section, TIniList& list, bool clearFirst,
                        bool idNameMode) {
  // Tested before the clearing, so without an INI object the list keeps its old items even when
  // clearFirst is set.
  if (!ini) return;
  if (clearFirst) list.clear();
  for (const std::string& key : ini->ReadSection(section)) {
    std::string value = ini->ReadString(section, key, "");
    if (!idNameMode) {
      list.push_back(TIniListItem{std::move(value), 0});
      continue;
    }
    // "7;Pump" gives the ID 7 and the text "Pump".
    int id = static_cast<int>(DecimalOrZero(SeparateLeft(value, ";")));
    list.push_back(TIniListItem{SeparateRight(value, ";"), id});
  }
}

bool DateTimeToPlcDateTime(TPlcDateTime* record, double stamp) {
  if (!record || std::isnan(stamp)) return false;
  // Must come before the cast below, since converting a double that the integer type cannot hold
  // is undefined. NaN has been refused above because it would pass both comparisons.
  if (stamp > 2147483647.0 || stamp < -2147483648.0) return false;
  double whole = std::trunc(stamp);
  auto seconds = static_cast<std::time_t>(whole);
  // The test is on whole seconds, so 0.5 counts as no time too.
  if (seconds == 0) return false;
  std::tm tm{};
  // The stamp is taken as seconds since 1970 in UTC, with no local time shift. The record is first
  // written after the year check, so a refused stamp leaves it unchanged.
  if (!gmtime_r(&seconds, &tm)) return false;
  int year = tm.tm_year + 1900;
  // The record keeps the year as an offset from 2000 in one byte.
  if (year < 2000 || year > 2255) return false;
  record->Year = static_cast<uint8_t>(year - 2000);
  record->Month = static_cast<uint8_t>(tm.tm_mon + 1);
  record->Day = static_cast<uint8_t>(tm.tm_mday);
  record->Hour = static_cast<uint8_t>(tm.tm_hour);
  record->Minute = static_cast<uint8_t>(tm.tm_min);
  record->Second = static_cast<uint8_t>(tm.tm_sec);
  // tm_wday counts from Sunday as 0; only that day needs changing, as Monday to Saturday are
  // already 1 to 6.
  record->WeekDay = static_cast<uint8_t>(tm.tm_wday == 0 ? 7 : tm.tm_wday);
  // 0.25 of a second gives 250. The fraction cannot be negative here, because years before 2000
  // have been refused.
  record->Millisecond = static_cast<uint16_t>(std::trunc((stamp - whole) * 1000.0));
  return true;
}

std::string PlcDateTimeText(double stamp) {
  TPlcDateTime t;
  if (!DateTimeToPlcDateTime(&t, stamp)) return "??";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%2i.%02i.%4i  %2i:%02i:%02i.%03i", t.Day, t.Month, t.Year + 2000, t.Hour, t.Minute,
                t.Second, t.Millisecond);
  return buf;
}

bool ParseVersionText(std::string_view text, uint64_t* value) {
  if (!value) return false;
  *value = 0;
  // The first part lands in the top 16 bits, so "1.2" gives 0x0001000200000000. Once no dot is
  // left the text becomes empty, and the remaining parts read as 0.
  for (int part = 0; part < 4; ++part) {
    std::size_t dot = text.find('.');
    std::string_view number = text.substr(0, std::min(dot, text.size()));
    text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    auto v = static_cast<uint64_t>(static_cast<uint16_t>(DecimalOrZero(number)));
    *value |= v << (48 - 16 * part);
  }
  return true;
}

uint32_t FloatBits(float value) { return std::bit_cast<uint32_t>(value); }

std::string StripDiacritics(std::string_view text) {
  if (text.empty()) return {};
  std::u32string chars = DecodeUtf8(text);
  // One code point replaces one code point, so the character count stays, though the byte count
  // may change.
  for (char32_t& c : chars) c = BaseLetter(c);
  return EncodeUtf8(chars);
}

// "3 - Motor" becomes "_Motor": the leading digit turns into "_", and the blanks and the dash
// after it merge into that same "_". Underscores already in the text are merged in the same way.
std::string MakeIdentifier(std::string_view text) {
  std::u32string chars = DecodeUtf8(StripDiacritics(text));
  std::string out;
  out.reserve(chars.size());
  for (std::size_t i = 0; i < chars.size(); ++i) {
    char32_t c = chars[i];
    bool keep = c == '_' || IsAsciiLetter(c) || (i > 0 && c >= '0' && c <= '9');
    char ch = keep ? static_cast<char>(c) : '_';
    if (ch == '_' && !out.empty() && out.back() == '_') continue;  // runs of "_" become one
    out.push_back(ch);
  }
  // The output is pure ASCII at this point, so cutting at 64 bytes cannot split a character.
  if (out.size() > 64) out.resize(64);
  return out;
}
