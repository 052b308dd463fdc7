/*
 * Gives bounds-checked access to the controller's layout map and supplies its built-in values.
 * Double words are built from two words, and the table lookups turn their arguments into a word
 * offset, so reads and writes end in the same checks.
 */
#include "link/OrvanMap.h"

namespace {

// Block data sizes of types 1-57 in type order; type 0 has none and keeps its word.
constexpr uint16_t kDefaultTypeSizes[57] = {
    8,  17, 4,  10, 8,  10, 10, 11, 13,        //  1- 9
    75, 35, 25, 30, 29, 32, 13, 342, 217, 22,  // 10-19
    11, 14, 9,  8,  3,  14, 7,  14, 12, 9,     // 20-29
    4,  49, 9,  6,  0,  21, 3,  24, 10, 41,    // 30-39
    6,  19, 49, 6,  55, 25, 5,  22, 25, 2,     // 40-49
    15, 40, 13, 3,  78, 21, 65, 11,            // 50-57
};

}  // namespace

uint16_t TOrvanMap::Word(std::size_t offset) const {
  // The last word that fits starts at 387.
  if (offset + 2 > Bytes.size()) return 0;
  return static_cast<uint16_t>(Bytes[offset] | (Bytes[offset + 1] << 8));
}

uint32_t TOrvanMap::DWord(std::size_t offset) const {
  if (offset + 4 > Bytes.size()) return 0;
  // The low word comes first: bytes 01 02 03 04 give 0x04030201.
  return static_cast<uint32_t>(Word(offset)) | (static_cast<uint32_t>(Word(offset + 2)) << 16);
}

void TOrvanMap::SetWord(std::size_t offset, uint16_t value) {
  if (offset + 2 > Bytes.size()) return;
  Bytes[offset] = static_cast<uint8_t>(value);
  Bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void TOrvanMap::SetDWord(std::size_t offset, uint32_t value) {
  // Checked for all four bytes, so a write at 386 is dropped whole instead of storing just its low
  // word.
  if (offset + 4 > Bytes.size()) return;
  SetWord(offset, static_cast<uint16_t>(value));
  SetWord(offset + 2, static_cast<uint16_t>(value >> 16));
}

uint16_t TOrvanMap::TypeSize(int type) const {
  if (type < 0 || type > 57) return 0;
  return Word(TypeSizes + 2 * static_cast<std::size_t>(type));
}

uint16_t TOrvanMap::LineHeaderEntry(int master, int line) const {
  if (master < 0 || master > 2 || line < 0 || line > 1) return 0;
  return Word(LineHeaders + 2 * static_cast<std::size_t>(2 * master + line));
}

void ApplyOrvanMapDefaults(TOrvanMap& map) {
  map.SetWord(TOrvanMap::IndxDataSpaceREM, 2);
  map.SetWord(TOrvanMap::LenDataSpaceREM, 16382);
  map.SetWord(TOrvanMap::IndxDataSpaceNoREM, 17112);
  map.SetWord(TOrvanMap::LenDataSpaceNoREM, 30000);
  map.SetWord(TOrvanMap::LenFBcode, 3000);
  map.SetWord(TOrvanMap::MaxFB, 3000);
  // The table starts at type 1, hence i + 1: type 1 goes to 127 and type 57 to 239.
  for (std::size_t i = 0; i < 57; ++i) map.SetWord(TOrvanMap::TypeSizes + 2 * (i + 1), kDefaultTypeSizes[i]);
}

TOrvanMap DefaultOrvanMap() {
  TOrvanMap map;
  ApplyOrvanMapDefaults(map);
  return map;
}
