#pragma once
// The small command blocks the action walk allocates: copy a bit (BoBo, SET), or write a constant
// of 1, 8, 16 or 32 bits (Bo1, Bo8, Bo16, Bo32) when their input bit is set. All go into the main
// table, in the non-retentive space, in the order they are asked for.
#include <cstdint>
#include <string>

#include "generator/program/BlockData.h"
#include "generator/program/BuildRefusal.h"
#include "generator/program/Plc_program.h"

namespace actionblocks {

// Bytes each layout below writes; a controller map that gives fewer is refused before allocating.
inline int LayoutBytes(int type) {
  switch (type) {
    case fbBoBo:
    case fbSET: return 8;
    case fbBo1:
    case fbBo8: return 9;
    case fbBo16: return 10;
    case fbBo32: return 12;
    default: return 0;
  }
}

// io null: no IO address. None when refused (the program's Refusal says why).
inline TUsedIO* Allocate(TFBProgram& program, int type, const int32_t* io, const std::string& name) {
  if (!TypeHoldsBytes(program, type, LayoutBytes(type))) return nullptr;
  return AllocateOrRefuse(type, false, io, name, &program, nullptr, false);
}

// BoBo and SET: input bit, output bit.
inline void WireBits(const TFBProgram& program, const TUsedIO& block, uint32_t in, uint32_t out) {
  TBlockData data(block, program.TypeDataSize(block.FBType));
  data.U32(0, in);
  data.U32(4, out);
}

// Bo1, Bo8, Bo16, Bo32: input bit, value of the type's width, output pointer.
inline void WireValue(const TFBProgram& program, const TUsedIO& block, uint32_t in, uint32_t value, uint32_t out) {
  TBlockData data(block, program.TypeDataSize(block.FBType));
  data.U32(0, in);
  switch (block.FBType) {
    case fbBo1:
      data.Byte(4, static_cast<uint8_t>(value != 0));
      data.U32(5, out);
      break;
    case fbBo8:
      data.Byte(4, static_cast<uint8_t>(value));
      data.U32(5, out);
      break;
    case fbBo16:
      data.U16(4, static_cast<uint16_t>(value));
      data.U32(6, out);
      break;
    default:
      data.U32(4, value);
      data.U32(8, out);
      break;
  }
}

// bit(a, n) and byte(a) of area R.
inline uint32_t RBit(const TFBProgram& program, int32_t address, int bit) {
  return MakePointer(paR, static_cast<uint32_t>(address), bit, &program.AreaMap);
}
inline uint32_t RByte(const TFBProgram& program, int32_t address) {
  return MakePointer(paR, static_cast<uint32_t>(address), 255, &program.AreaMap);
}

}  // namespace actionblocks
