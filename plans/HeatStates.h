#pragma once
// How a heating-state object presents the eleven heating states: a text and a picture name each.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/IniFile.h"

inline constexpr int kHeatStateCount = 11;

struct TTP4StateSetup {
  TTP4StateSetup();
  std::array<std::string, kHeatStateCount> Texts;
  std::array<std::string, kHeatStateCount> Images;
  bool operator==(const TTP4StateSetup&) const = default;
};

// "OFF", "MIN", ... "KOM1": the state's default text; the plan key is "tp4s" and this.
std::string_view HeatStateKey(int index);
// The state shown for a heating-state byte: by exact value, OFF for any other.
int HeatStateIndex(int32_t heatState);

// One stored value: picture name, "*", text (UTF-8); without "*" the whole value is both.
void DecodeHeatState(std::string_view value, std::string& image, std::string& text);
std::string EncodeHeatState(const std::string& image, const std::string& text);

// The eleven "tp4s" keys of the section, with their default texts.
void ReadHeatingStatePresentation(const TMemIniFile& ini, std::string_view section, TTP4StateSetup& states);
void ReadHeatingStatePresentation(const TMemIniFile::TSectionView& section, TTP4StateSetup& states);
