/*
 * Converts numbers to text and back, mostly through to_chars and from_chars, which ignore the
 * process locale. The writers fall back to "0" when a text does not fit their buffer. The parsers
 * trim blanks, then demand that the whole rest is a number, and answer nullopt otherwise, so
 * callers can tell a bad text from a zero.
 */
#include "platform/Numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/TextUtils.h"

namespace {
// The blanks Trim takes off.
bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
}  // namespace

std::string FormatFixed(double value, int decimals) {
  // The largest double has 309 digits before the point, which leaves about 200 places for
  // decimals.
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

std::string FormatFloatText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buf[64];
  // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3". Large values take an exponent,
  // 1e20 becoming "1E+20" after the loop below.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  if (r.ec != std::errc()) return "0";
  std::string s(buf, r.ptr);
  // Delphi's float text writes exponents as "E+05"; keep ours readable by ParseFloat either way.
  for (auto& c : s)
    if (c == 'e') c = 'E';
  return s;
}

std::string FloatToShortestText(float value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  char buf[64];
  // Without a precision to_chars picks the fewest digits that read back exactly. The value must
  // stay a float here, as widening it to double would bring out more digits.
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  if (r.ec != std::errc()) return "0";
  std::string s(buf, r.ptr);
  for (auto& c : s)
    if (c == 'e') c = 'E';
  return s;
}

std::string IntToStr(long long value) { return std::to_string(value); }

std::string IntToHex(unsigned long long value, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*llX", digits, value);
  return buf;
}

std::optional<double> ParseFloat(std::string_view text) {
  std::string s = Trim(text);
  if (s.empty()) return std::nullopt;
  for (auto& c : s)
    if (c == ',') c = '.';
  const char* b = s.data();
  const char* e = b + s.size();
  // from_chars accepts a leading minus but no plus.
  if (*b == '+') ++b;
  double v = 0;
  auto r = std::from_chars(b, e, v, std::chars_format::general);
  // Stopping short of the end is a failure too: "1.234,5" has become "1.234.5" and parsing stops
  // at the second point.
  if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
  return v;
}

std::optional<long long> ParseInt(std::string_view text) {
  // A view of the trimmed text: the hardware load parses several numbers a point.
  std::size_t b = 0, e = text.size();
  while (b < e && IsTrimmed(text[b])) ++b;
  while (e > b && IsTrimmed(text[e - 1])) --e;
  const std::string_view s = text.substr(b, e - b);
  if (s.empty()) return std::nullopt;
  // Plain decimal digits, nearly every stored number, short enough not to overflow.
  if (s.size() <= 18) {
    // Eighteen digits stay below 10^18, well inside long long, so the loop needs no overflow test.
    // Whatever it cannot finish, such as "+5", "$1F" or a lone "-", falls through to the general
    // path below.
    const bool minus = s[0] == '-';
    std::size_t d = minus ? 1 : 0;
    long long v = 0;
    for (; d < s.size() && s[d] >= '0' && s[d] <= '9'; ++d) v = v * 10 + (s[d] - '0');
    if (d == s.size() && d > (minus ? 1u : 0u)) return minus ? -v : v;
  }
  bool neg = false;
  std::size_t i = 0;
  if (s[i] == '+' || s[i] == '-') {
    neg = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return std::nullopt;
  // The magnitude is read unsigned, with the sign already taken off, so "-$1F" gives 31 and then
  // -31. A second sign is refused, because from_chars takes none for an unsigned value.
  unsigned long long v = 0;
  auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, base);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  // 2^63 is one more than the largest long long, so it is allowed only with a minus.
  constexpr unsigned long long kMagnitudeOfMin = 0x8000000000000000ULL;
  if (v > kMagnitudeOfMin || (!neg && v == kMagnitudeOfMin)) return std::nullopt;
  // The smallest number has no positive counterpart to negate.
  if (neg && v == kMagnitudeOfMin) return LLONG_MIN;
  return neg ? -static_cast<long long>(v) : static_cast<long long>(v);
}
