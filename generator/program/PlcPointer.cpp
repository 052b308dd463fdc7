/*
 * Translates between an area with an offset and one absolute pointer, using the area starts in a
 * TPointerAreaMap. A bit pointer is the byte address times 8 plus the bit number; a byte pointer
 * is the address itself. The number does not show which it is, so isBit must match how the pointer
 * was made. Without a map the conversions log the fact and return a fixed value.
 */
#include "generator/program/PlcPointer.h"

#include "platform/Log.h"

namespace {

bool Inside(const TAreaSpan& span, uint32_t address) {
  // Subtracting after the lower check avoids Start + Size, which could wrap past 32 bits.
  return address >= span.Start && address - span.Start < span.Size;
}

void ReportMissingMap(const char* function, const char* tag) {
  DebugOut(std::string("{OXR} ") + function + " " + tag);
}

}  // namespace

TPointerAreaMap DefaultPointerAreaMap() {
  TPointerAreaMap map;
  map.X = {0, 8192};
  map.Y = {8192, 8192};
  map.S = {16384, 6144};
  map.D = {22528, 2048};
  map.R = {24576, 40956};
  return map;
}

uint32_t MakePointer(int area, uint32_t address, int bit, const TPointerAreaMap* areaMap) {
  if (!areaMap) {
    ReportMissingMap("MakePointer", "catch::MakePointer");
    return 0;
  }
  int8_t b = static_cast<int8_t>(bit);
  // Bit numbers above 7 carry into the byte address. With the default map, paR, address 12 and bit
  // 10 give byte 24589, bit 2, hence pointer 196714. A negative bit asks for a byte pointer.
  if (b > 0) {
    address += static_cast<uint32_t>(b / 8);
    b = static_cast<int8_t>(b % 8);
  }
  switch (area) {
    case paX: address += areaMap->X.Start; break;
    case paY: address += areaMap->Y.Start; break;
    case paS: address += areaMap->S.Start; break;
    case paR: address += areaMap->R.Start; break;
    default: break;
  }
  if (b < 0) return address;
  return address * 8 + static_cast<uint32_t>(b);
}

std::string DecodePointer(uint32_t pointer, bool isBit, const TPointerAreaMap* areaMap) {
  if (!areaMap) {
    ReportMissingMap("DecodePointer", "catch::DecodePointer1");
    return "CATH";
  }
  uint32_t bit = 0;
  uint32_t address = pointer;
  if (isBit) {
    bit = pointer & 7;
    address = pointer >> 3;
  }
  std::string letter = "??";
  const struct {
    const TAreaSpan* span;
    const char* letter;
  } areas[] = {{&areaMap->X, "X"}, {&areaMap->Y, "Y"}, {&areaMap->S, "S"}, {&areaMap->D, "D"}, {&areaMap->R, "R"}};
  // The loop runs on after a match. In the default map the spans rise in this order, so the
  // remaining offset lies below the later ones. Bit pointer 196714 decodes to %R13.2.
  for (const auto& a : areas) {
    if (Inside(*a.span, address)) {
      letter = a.letter;
      address -= a.span->Start;
    }
  }
  std::string text = "%" + letter + std::to_string(static_cast<int32_t>(address));
  if (isBit) text += "." + std::to_string(bit);
  return text;
}

int32_t DecodePointer2(uint32_t pointer, bool isBit, const TPointerAreaMap* areaMap, uint8_t* area, uint8_t* bit) {
  // Set first, so that the outputs hold values without a map too. An address in none of the four
  // spans keeps area paR and is returned with no start subtracted.
  if (area) *area = paR;
  if (bit) *bit = 255;
  if (!areaMap) {
    ReportMissingMap("DecodePointer", "catch::DecodePointer2");
    return -1;
  }
  uint8_t b = 255;
  uint32_t address = pointer;
  if (isBit) {
    b = static_cast<uint8_t>(pointer & 7);
    address = pointer >> 3;
  }
  const struct {
    const TAreaSpan* span;
    uint8_t code;
  } areas[] = {{&areaMap->X, paX}, {&areaMap->Y, paY}, {&areaMap->S, paS}, {&areaMap->R, paR}};
  for (const auto& a : areas) {
    if (Inside(*a.span, address)) {
      if (area) *area = a.code;
      address -= a.span->Start;
    }
  }
  if (bit) *bit = b;
  return static_cast<int32_t>(address);
}
