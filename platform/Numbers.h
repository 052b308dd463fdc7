#pragma once
// Locale-free number texts: the process locale (a Czech desktop) never changes what is written or read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::string FormatFixed(double value, int decimals);   // "%.*f"
std::string FormatFloatText(double value);             // shortest text of up to 15 significant digits
// The shortest text that reads back as the same float (0.1f is "0.1", not the double's digits).
std::string FloatToShortestText(float value);
std::string IntToStr(long long value);
std::string IntToHex(unsigned long long value, int digits);  // upper case, zero padded

// Whole text must be a number (surrounding blanks allowed). "," is accepted as the decimal point.
std::optional<double> ParseFloat(std::string_view text);
// Decimal with optional sign; "$1F" and "0x1F" hexadecimal. Whole text must be a number.
std::optional<long long> ParseInt(std::string_view text);
