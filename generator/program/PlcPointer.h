#pragma once
// Controller pointers: a byte pointer is the absolute byte address in the controller's flat
// memory, a bit pointer that address times 8 plus the bit number.
#include <cstdint>
#include <string>

#include "model/IOTypes.h"

struct TAreaSpan {
  uint32_t Start = 0;
  uint32_t Size = 0;
};

// Where the areas lie in the controller's memory. The link reads this from the controller; off
// line the generator and the editor use DefaultPointerAreaMap().
struct TPointerAreaMap {
  TAreaSpan X, Y, S, D, R;
};

TPointerAreaMap DefaultPointerAreaMap();

// bit: 0..127 asks for a bit pointer (bits above 7 move on to the following bytes); a negative
// value as a signed byte (255 by convention) asks for a byte pointer. An area code outside 0..3
// takes the address as already absolute. A missing map gives 0 and a debugger-output line.
uint32_t MakePointer(int area, uint32_t address, int bit, const TPointerAreaMap* areaMap);

// "%R120", "%X4.3"; "%??<address>" outside every area; "CATH" without a map.
std::string DecodePointer(uint32_t pointer, bool isBit, const TPointerAreaMap* areaMap);

// Offset within the pointer's area (X, Y, S or R; D is not tested), -1 without a map. area and bit
// are set to 3 and 255 first; an address in no tested area comes back unchanged with area 3.
int32_t DecodePointer2(uint32_t pointer, bool isBit, const TPointerAreaMap* areaMap, uint8_t* area = nullptr,
                       uint8_t* bit = nullptr);
