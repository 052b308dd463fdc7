/*
 * Formats one double by a printf-like pattern, independent of the C locale because the digits come
 * from std::to_chars. FormatFloat copies plain text, parses the first floating conversion and
 * hands value, letter and precision to Convert. It then adds the sign and the padding around the
 * returned digits.
 */
#include "model/ValueFormat.h"

#include <charconv>
#include <cmath>

namespace {

std::string Convert(double value, char conversion, int precision) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buf[512];
  std::chars_format style = std::chars_format::fixed;
  if (conversion == 'e' || conversion == 'E') style = std::chars_format::scientific;
  if (conversion == 'g' || conversion == 'G') {
    style = std::chars_format::general;
    // As in printf, precision 0 counts as 1 for g and G.
    if (precision == 0) precision = 1;
  }
  auto r = std::to_chars(buf, buf + sizeof buf, value, style, precision);
  // Taken when the digits do not fit the 512 bytes, for example with a very large precision.
  if (r.ec != std::errc()) return "0";
  std::string text(buf, r.ptr);
  if (conversion == 'E' || conversion == 'G')
    for (auto& c : text)
      if (c == 'e') c = 'E';
  return text;
}

}  // namespace

std::string FormatFloat(std::string_view format, double value) {
  std::string out;
  bool converted = false;
  std::size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    // j scans ahead while i stays on the percent sign, so an unsupported conversion can be copied
    // whole: "%d" comes out as "%d".
    std::size_t j = i + 1;
    bool left = false, plus = false, space = false, zero = false;
    for (; j < format.size(); ++j) {
      char f = format[j];
      if (f == '-') left = true;
      else if (f == '+') plus = true;
      else if (f == ' ') space = true;
      else if (f == '0') zero = true;
      else break;
    }
    int width = 0;
    for (; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j) width = width * 10 + (format[j] - '0');
    int precision = 6;
    if (j < format.size() && format[j] == '.') {
      precision = 0;
      for (++j; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j)
        precision = precision * 10 + (format[j] - '0');
    }
    const char conv = j < format.size() ? format[j] : '\0';
    const bool floating = conv == 'f' || conv == 'F' || conv == 'e' || conv == 'E' || conv == 'g' || conv == 'G';
    if (converted || !floating) {
      std::size_t stop = j < format.size() ? j + 1 : j;
      out.append(format.substr(i, stop - i));
      i = stop;
      continue;
    }
    converted = true;
    std::string number = Convert(value, conv, precision);
    std::string sign;
    // The sign is taken off so that zeros can go between it and the digits: "%05.1f" with -2.5
    // gives "-02.5".
    if (!number.empty() && number[0] == '-') {
      sign = "-";
      number.erase(0, 1);
    } else if (plus) {
      sign = "+";
    } else if (space) {
      sign = " ";
    }
    const std::size_t len = sign.size() + number.size();
    // The comparison comes first because the unsigned difference would wrap for a width below the
    // length.
    const std::size_t pad = static_cast<std::size_t>(width) > len ? static_cast<std::size_t>(width) - len : 0;
    if (left) out += sign + number + std::string(pad, ' ');
    else if (zero) out += sign + std::string(pad, '0') + number;
    else out += std::string(pad, ' ') + sign + number;
    i = j + 1;
  }
  return out;
}
