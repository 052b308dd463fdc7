#pragma once
// Field writers on a block's first data in the host image of its data space. The controller keeps
// block data least significant byte first.
#include <bit>
#include <cstdint>

#include "generator/program/Plc_program.h"
#include "generator/program/PlcPointer.h"
#include "model/IOTypes.h"
#include "platform/ByteOrder.h"

class TBlockData {
 public:
  // size: the block's data bytes; a write that would leave them is dropped (the builders check the
  // map's size before they allocate, so none is).
  TBlockData(const TUsedIO& block, int size) : FData(block.Data()), FSize(block.Data() ? size : 0) {}

  void Byte(int offset, uint8_t value) {
    if (Fits(offset, 1)) FData[offset] = value;
  }
  void Bit(int offset, int bit, bool value) {
    if (!Fits(offset, 1)) return;
    const auto mask = static_cast<uint8_t>(1u << bit);
    FData[offset] = static_cast<uint8_t>(value ? FData[offset] | mask : FData[offset] & ~mask);
  }
  void U16(int offset, uint16_t value) {
    if (!Fits(offset, 2)) return;
    PutLE16(FData + offset, value);
  }
  void U32(int offset, uint32_t value) {
    if (!Fits(offset, 4)) return;
    PutLE32(FData + offset, value);
  }
  void Real(int offset, float value) { U32(offset, std::bit_cast<uint32_t>(value)); }

 private:
  bool Fits(int offset, int width) const { return offset >= 0 && offset + width <= FSize; }

  uint8_t* FData;
  int FSize;
};

// Where a block's data byte lies for the controller, as a byte or a bit pointer.
inline uint32_t BlockBytePointer(const TFBProgram& program, const TUsedIO& block, int offset) {
  return MakePointer(paR, static_cast<uint32_t>(block.RegisterAddress() + offset), 255, &program.AreaMap);
}
inline uint32_t BlockBitPointer(const TFBProgram& program, const TUsedIO& block, int offset, int bit) {
  return MakePointer(paR, static_cast<uint32_t>(block.RegisterAddress() + offset), bit, &program.AreaMap);
}
