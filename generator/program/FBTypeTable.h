#pragma once
// Names and off-line data sizes of the function-block types. The controller map gives the real
// sizes; these are what the generator uses when it has no controller to ask.
#include <cstdint>
#include <string>

#include "model/FBType.h"

// One entry per type in type order: the name padded with blanks to seven characters and a NUL.
extern const char FBTypeNames[kFBTypeCount][8];

uint16_t FBTypeDefaultDataSize(int type);  // 0 for a value outside 0..57
std::string FBTypeName(int type);          // padded name as in the table; "" outside 0..57
bool FBTypeIsRetentive(int type);          // placed in the retentive data space
bool FBTypeIsTail(int type);               // always allocated into the tail table
bool FBTypeIsCode(int type);               // compiled into machine code
