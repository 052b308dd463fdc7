/*
 * Ties the heating states' keys, byte values and stored presentation together by one index from 0
 * to 10, which also numbers Texts and Images.
 */
#include "plans/HeatStates.h"

#include "platform/IniFile.h"

namespace {
// The order must match kBytes: a byte of 0x21 is found at index 5, which is "VMIN" here.
constexpr std::array<std::string_view, kHeatStateCount> kKeys{"OFF",  "MIN",   "UTL",   "NORM", "KOMF", "VMIN",
                                                              "VUTL", "VNORM", "VKOMF", "PRE",  "KOM1"};
constexpr std::array<int32_t, kHeatStateCount> kBytes{0x00, 0x01, 0x02, 0x04, 0x08, 0x21,
                                                      0x22, 0x24, 0x28, 0x48, 0x88};
}  // namespace

TTP4StateSetup::TTP4StateSetup() {
  for (int i = 0; i < kHeatStateCount; ++i) Texts[i] = std::string(kKeys[i]);
}

std::string_view HeatStateKey(int index) { return index >= 0 && index < kHeatStateCount ? kKeys[index] : ""; }

int HeatStateIndex(int32_t heatState) {
  // Index 0 is left out because it is the answer for unknown bytes anyway.
  for (int i = 1; i < kHeatStateCount; ++i)
    if (kBytes[i] == heatState) return i;
  return 0;
}

void DecodeHeatState(std::string_view value, std::string& image, std::string& text) {
  // Only the first "*" separates: "a*b*c" gives the image "a" and the text "b*c". An image name
  // holding "*" would therefore not survive EncodeHeatState and back.
  const size_t star = value.find('*');
  if (star == std::string_view::npos) {
    image = text = std::string(value);
    return;
  }
  image = std::string(value.substr(0, star));
  text = std::string(value.substr(star + 1));
}

std::string EncodeHeatState(const std::string& image, const std::string& text) { return image + "*" + text; }

void ReadHeatingStatePresentation(const TMemIniFile& ini, std::string_view section, TTP4StateSetup& states) {
  ReadHeatingStatePresentation(ini.Section(section), states);
}

void ReadHeatingStatePresentation(const TMemIniFile::TSectionView& section, TTP4StateSetup& states) {
  for (int i = 0; i < kHeatStateCount; ++i) {
    const std::string_view* value = section.Value("tp4s" + std::string(kKeys[i]));
    // A missing key decodes the bare state name, which has no "*", so both image and text become,
    // say, "OFF".
    DecodeHeatState(value ? *value : kKeys[i], states.Images[i], states.Texts[i]);
  }
}
