/*
 * Describes block types from fixed tables and lists keyed by the type number. Name and default
 * size are looked up by position, so a new type needs its entry at the same index in both tables,
 * and may also belong in one of the tests for retentive, tail or code types. A number outside the
 * tables gives size 0 and an empty name.
 */
#include "generator/program/FBTypeTable.h"

const char FBTypeNames[kFBTypeCount][8] = {
    "EOC    ", "IM     ", "SA     ", "LAr    ", "BoBo   ", "ReRe   ", "Bo1    ", "Bo8    ",
    "Bo16   ", "Bo32   ", "DMR    ", "DMR2   ", "THM    ", "TAY    ", "TAW    ", "TAM    ",
    "TP1    ", "TP2    ", "TP4    ", "THS    ", "IFBO   ", "IF32   ", "SET    ", "COBO   ",
    "CNTR   ", "TIM    ", "IMS    ", "IFTI   ", "IFUI   ", "BONEG  ", "CLRBO  ", "AG     ",
    "ECOBO  ", "PULSER ", "cai    ", "IGSM   ", "SMSs   ", "SMSr   ", "BOBON  ", "ZUM2   ",
    "USER   ", "B_GRP  ", "A_GRP  ", "HWLAr  ", "recIR  ", "sendIR ", "LIGHT  ", "VOICE  ",
    "CARD   ", "DIAL   ", "ANALOG ", "ActSMS ", "BO3232 ", "RING   ", "SimPI  ", "CMP2   ",
    "PTV_Bas", "IFSINT ",
};

namespace {

// Entry 17 (TP2) is 342, so the elements need more than 8 bits.
constexpr uint16_t kDefaultDataSize[kFBTypeCount] = {
    0,  8,  17, 4,  10, 8,  10, 10, 11, 13,   //  0- 9
    75, 35, 25, 30, 29, 32, 13, 342, 217, 22,  // 10-19
    11, 14, 9,  8,  3,  14, 7,  14, 12, 9,     // 20-29
    4,  49, 9,  6,  0,  21, 3,  24, 10, 41,    // 30-39
    6,  19, 49, 6,  55, 25, 5,  22, 25, 2,     // 40-49
    15, 40, 13, 3,  78, 21, 65, 11,            // 50-57
};

bool InRange(int type) { return type >= 0 && type < kFBTypeCount; }

}  // namespace

// A result of 0 does not prove that the type is out of range: EOC (0) and cai (34) have size 0 as
// well.
uint16_t FBTypeDefaultDataSize(int type) { return InRange(type) ? kDefaultDataSize[type] : 0; }

std::string FBTypeName(int type) { return InRange(type) ? std::string(FBTypeNames[type]) : std::string(); }

bool FBTypeIsRetentive(int type) {
  switch (type) {
    case fbTAY: case fbTAW: case fbTAM: case fbTP2: case fbTP4: case fbCNTR: case fbTIM:
      return true;
    default:
      return false;
  }
}

bool FBTypeIsTail(int type) {
  return type == fbSA || type == fbDMR || type == fbDMR2 || type == fbBOBON;
}

bool FBTypeIsCode(int type) {
  return type == fbcai || type == fbB_GRP || type == fbA_GRP || type == fbVOICE;
}
