#pragma once
// Conversions and parsing shared by the project files, the controller and the generated program:
// controller words, time texts, numbers that may carry a decimal comma, bit sets in byte arrays,
// controller time stamps, version numbers, float bit patterns and controller identifiers.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFile;

// A controller time stamp broken into parts.
struct TPlcDateTime {
  uint8_t Year = 0;    // years since 2000
  uint8_t Month = 0;   // 1-12
  uint8_t Day = 0;     // 1-31
  uint8_t Hour = 0;    // 0-23
  uint8_t Minute = 0;  // 0-59
  uint8_t Second = 0;  // 0-59
  uint8_t WeekDay = 0; // Monday 1 ... Sunday 7
  uint16_t Millisecond = 0;
};

// One item of a list read from an INI section: its text and, in id;name mode, its integer ID.
struct TIniListItem {
  std::string Text;
  int Id = 0;
  bool operator==(const TIniListItem&) const = default;
};
using TIniList = std::vector<TIniListItem>;

uint16_t SwapBytes16(uint16_t value);

// "hh:mm:ss.mmm"; hours are not reduced to a day.
std::string MsToTimeText(uint32_t ms);
// "hh:mm:ss", milliseconds dropped.
std::string MsToTimeTextShort(uint32_t ms);
uint32_t TimePartsToMs(uint16_t hours, uint16_t minutes, uint16_t seconds, uint16_t milliseconds);
// Reads "hh:mm:ss.mmm" at fixed positions (separators unchecked), clamping each part.
uint32_t TimeTextToMs(std::string_view text, uint32_t maxHours);

// 28 for February (whatever the year), 30 for April, June, September, November, else 31.
int DaysInMonth(int month, int year);

// The integer before the first "," or "."; a text without leading digits gives 0.
int TextToIntDef(std::string_view text, int def);
// "," accepted as the decimal point; a text that starts with no number gives 0. A number beyond the
// range of a float gives the default.
float TextToFloatDef(std::string_view text, float def);

// Bit n is bit n mod 8 (least significant first) of byte n / 8. A bit beyond the array reads as
// clear and is not written.
bool GetBitInBytes(std::span<const uint8_t> bytes, std::size_t n);
void SetBitInBytes(std::span<uint8_t> bytes, std::size_t n, bool value);

// Fills the list from the values of the section's keys in file order. Plain mode: each value is an
// item text. Id;name mode: "id;name", the id read as a decimal integer (0 when invalid), the name
// the text; a value without ";" gives its whole text to both.
void ReadIniSectionList(const TMemIniFile* ini, std::string_view section, TIniList& list, bool clearFirst,
                        bool idNameMode);

// False for a null record, a stamp of 0 (no time), a stamp outside the 32-bit second range, and a
// time whose year the record cannot hold (before 2000 or after 2255).
bool DateTimeToPlcDateTime(TPlcDateTime* record, double stamp);
// " 5.03.2011  13:57:09.250", or "??" when the stamp cannot be broken down.
std::string PlcDateTimeText(double stamp);

// "a.b.c.d" into a << 48 | b << 32 | c << 16 | d (each part cut to 16 bits, missing parts 0), so that
// versions order as plain numbers. False for a null value.
bool ParseVersionText(std::string_view text, uint64_t* value);

// The IEEE 754 single-precision bit pattern.
uint32_t FloatBits(float value);

// Each precomposed letter replaced by its base letter; the result has as many characters as the text.
std::string StripDiacritics(std::string_view text);
// At most 64 characters of A-Z, a-z, 0-9 and "_", not starting with a digit, no "__".
std::string MakeIdentifier(std::string_view text);
