/*
 * Splits a value at its semicolons and reads single fields from the result, either as copies or as
 * views. The Read functions write straight into the caller's variable and leave it alone when the
 * index is past the end, so defaults must be set beforehand.
 */
#include "automation/SideFileValues.h"

#include "common/Functions.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

TValueFields SplitValue(std::string_view value) { return ParseParametersEx(value, ";"); }

std::optional<long long> IntField(const TValueFields& fields, std::size_t index) {
  if (index >= fields.size()) return std::nullopt;
  return ParseInt(fields[index]);
}

std::optional<long long> Int32Field(const TValueFields& fields, std::size_t index) {
  auto v = IntField(fields, index);
  // "4294967295" passes and becomes -1 in an int32_t target. "4294967296" is refused here, while
  // IntField lets it through and such a target would get 0.
  if (!v || *v < INT32_MIN || *v > static_cast<long long>(UINT32_MAX)) return std::nullopt;
  return v;
}

void ReadFloatField(const TValueFields& fields, std::size_t index, float& target) {
  if (index < fields.size()) target = TextToFloatDef(fields[index], 0.0f);
}

void ReadWholeFloatField(const TValueFields& fields, std::size_t index, float& target, float noNumber) {
  if (index >= fields.size()) return;
  auto v = ParseFloat(fields[index]);
  // "12.5abc" gives noNumber here, but 12.5 in ReadFloatField.
  target = v ? static_cast<float>(*v) : noNumber;
}

void ReadTextField(const TValueFields& fields, std::size_t index, std::string& target) {
  if (index < fields.size()) target = fields[index];
}

void SplitValue(std::string_view value, TValueViews& fields) { ParseParameterViews(value, ";", fields); }

std::optional<long long> IntField(const TValueViews& fields, std::size_t index) {
  if (index >= fields.size()) return std::nullopt;
  return ParseInt(fields[index]);
}

void ReadFloatField(const TValueViews& fields, std::size_t index, float& target) {
  if (index < fields.size()) target = TextToFloatDef(fields[index], 0.0f);
}

void ReadTextField(const TValueViews& fields, std::size_t index, std::string& target) {
  // The copy lets target outlive the text the view points into.
  if (index < fields.size()) target = std::string(fields[index]);
}

std::string SideFloatText(double value) { return FormatFixed(value, 6); }

std::string FlagText(bool value) { return value ? "1" : "0"; }
