/*
 * Gives a builder test a ready program and the means to check what was written into it. A test
 * constructs the bench, passes Program to a builder, then reads the block's bytes and compares the
 * pointers found there with ones made here from the same area map. Program is public so that a
 * test can shrink or spoil it in between.
 */
#pragma once
// A program with the default controller layout, groups placed in the process image and readers of
// block data, for the builder tests.
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "generator/builders/FBBuilders.h"
#include "generator/program/Plc_program.h"

struct TBuilderBench {
  TFBProgram Program;

  // A small maxFB makes the block table run out at a chosen block.
  explicit TBuilderBench(bool buildRun = true, bool hardMap = false, int32_t maxFB = 3000) {
    TFBProgramLayout layout;
    layout.MaxFB = maxFB;
    layout.FirstLabel = 100;
    SetupFBProgram(Program, layout);
    Program.BuildRun = buildRun;
    Program.UseHardMap = hardMap;
  }

  static std::unique_ptr<TZarizeni> Group(int kind, int count, int area, int32_t address) {
    auto g = std::make_unique<TZarizeni>(kind, count);
    g->Area = area;
    g->Address = address;
    g->Used = true;
    return g;
  }

  uint8_t Byte(const TUsedIO& b, int offset) const { return b.Data()[offset]; }
  // Low byte first: 0x34, 0x12 gives 0x1234. The offset counts from the block's first data byte,
  // and the caller must keep it within the block.
  uint16_t U16(const TUsedIO& b, int offset) const {
    return static_cast<uint16_t>(Byte(b, offset) | Byte(b, offset + 1) << 8);
  }
  uint32_t U32(const TUsedIO& b, int offset) const {
    return static_cast<uint32_t>(U16(b, offset)) | static_cast<uint32_t>(U16(b, offset + 2)) << 16;
  }
  float Real(const TUsedIO& b, int offset) const { return std::bit_cast<float>(U32(b, offset)); }
  std::vector<uint8_t> Bytes(const TUsedIO& b, int offset, int count) const {
    return std::vector<uint8_t>(b.Data() + offset, b.Data() + offset + count);
  }

  uint32_t Bit(int area, uint32_t address, int bit) const { return MakePointer(area, address, bit, &Program.AreaMap); }
  // 255 in place of a bit number asks for a pointer to the whole byte.
  uint32_t BytePtr(int area, uint32_t address) const { return MakePointer(area, address, 255, &Program.AreaMap); }
  uint32_t BlockBit(const TUsedIO& b, int offset, int bit) const {
    return Bit(paR, static_cast<uint32_t>(b.RegisterAddress() + offset), bit);
  }
  uint32_t BlockByte(const TUsedIO& b, int offset) const {
    return BytePtr(paR, static_cast<uint32_t>(b.RegisterAddress() + offset));
  }

  std::vector<int> Types() const {
    std::vector<int> types;
    for (const auto& b : Program.FBList) types.push_back(b->FBType);
    return types;
  }
  // NumFB tells how much of FBcode is in use, so the copy stops there.
  std::vector<int> MainTable() const { return std::vector<int>(Program.FBcode.begin(), Program.FBcode.begin() + Program.NumFB); }
  std::vector<int> TailTable() const {
    return std::vector<int>(Program.TailFBcode.begin(), Program.TailFBcode.begin() + Program.TailFBCount);
  }
};
