#pragma once
// Reading and writing the ";" value lists of the side files. An absent field, or an integer field
// that is not an integer, leaves the target as it was; a narrower target keeps the low bits; a float
// field that is present but holds no number reads as 0.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

using TValueFields = std::vector<std::string>;

TValueFields SplitValue(std::string_view value);
std::optional<long long> IntField(const TValueFields& fields, std::size_t index);

template <class T>
void ReadIntField(const TValueFields& fields, std::size_t index, T& target) {
  if (auto v = IntField(fields, index)) {
    if constexpr (std::is_same_v<T, bool>)
      target = *v != 0;
    else
      target = static_cast<T>(*v);  // keeps the low bits of a wider number
  }
}

void ReadFloatField(const TValueFields& fields, std::size_t index, float& target);
void ReadTextField(const TValueFields& fields, std::size_t index, std::string& target);

// Prefix parse with "," taken as the decimal point; 0 when no number starts the text.
double SideFloatValue(std::string_view text);
// "%f": six decimals and a point, whatever the locale.
std::string SideFloatText(double value);
