#pragma once
// Reading and writing the ";" value lists of the side files. An absent field, or an integer field
// that is not an integer, leaves the target as it was; a narrower target keeps the low bits; a float
// field that is present but holds no number reads as 0.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

using TValueFields = std::vector<std::string>;

TValueFields SplitValue(std::string_view value);
std::optional<long long> IntField(const TValueFields& fields, std::size_t index);
// The field as a whole number in the 32-bit range (signed or unsigned spelling), or nothing. The
// time-program, time-action and heating files have always counted a longer number as unreadable,
// where the other side files keep its low bits.
std::optional<long long> Int32Field(const TValueFields& fields, std::size_t index);

template <class T>
void AssignIntValue(std::optional<long long> v, T& target) {
  if (!v) return;
  if constexpr (std::is_same_v<T, bool>)
    target = *v != 0;
  else
    target = static_cast<T>(*v);  // keeps the low bits of a wider number
}

template <class T>
void ReadIntField(const TValueFields& fields, std::size_t index, T& target) {
  AssignIntValue(IntField(fields, index), target);
}

template <class T>
void ReadInt32Field(const TValueFields& fields, std::size_t index, T& target) {
  AssignIntValue(Int32Field(fields, index), target);
}

// By TextToFloatDef: a number may be followed by other text.
void ReadFloatField(const TValueFields& fields, std::size_t index, float& target);
// The whole field must be the number (",", too, taken as the decimal point), unlike TextToFloatDef.
// Present without a number: noNumber.
void ReadWholeFloatField(const TValueFields& fields, std::size_t index, float& target, float noNumber);
void ReadTextField(const TValueFields& fields, std::size_t index, std::string& target);

// The same fields as views into the value, valid while it is, for readers of many values: the
// vector keeps its room from one value to the next and no field is copied.
using TValueViews = std::vector<std::string_view>;
void SplitValue(std::string_view value, TValueViews& fields);
std::optional<long long> IntField(const TValueViews& fields, std::size_t index);
template <class T>
void ReadIntField(const TValueViews& fields, std::size_t index, T& target) {
  AssignIntValue(IntField(fields, index), target);
}
void ReadFloatField(const TValueViews& fields, std::size_t index, float& target);
void ReadTextField(const TValueViews& fields, std::size_t index, std::string& target);

// "%f": six decimals and a point, whatever the locale.
std::string SideFloatText(double value);
// "1" or "0".
std::string FlagText(bool value);
