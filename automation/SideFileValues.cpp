#include "automation/SideFileValues.h"

#include <charconv>

#include "platform/Numbers.h"
#include "platform/TextUtils.h"

TValueFields SplitValue(std::string_view value) { return ParseParametersEx(value, ";"); }

std::optional<long long> IntField(const TValueFields& fields, std::size_t index) {
  if (index >= fields.size()) return std::nullopt;
  return ParseInt(fields[index]);
}

double SideFloatValue(std::string_view text) {
  std::string s = Trim(text);
  if (auto comma = s.find(','); comma != std::string::npos) s[comma] = '.';
  std::size_t start = (!s.empty() && s[0] == '+') ? 1 : 0;
  double v = 0;
  auto r = std::from_chars(s.data() + start, s.data() + s.size(), v, std::chars_format::general);
  if (r.ec != std::errc()) return 0;
  return v;
}

void ReadFloatField(const TValueFields& fields, std::size_t index, float& target) {
  if (index < fields.size()) target = static_cast<float>(SideFloatValue(fields[index]));
}

void ReadTextField(const TValueFields& fields, std::size_t index, std::string& target) {
  if (index < fields.size()) target = fields[index];
}

std::string SideFloatText(double value) { return FormatFixed(value, 6); }
