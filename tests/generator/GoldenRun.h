#pragma once
// What the golden counting-run tests share: a hand-made project copied from tests/generator/data,
// its counting run with the tests' own building phases, the blocks the run made, and readers of
// pointers and block data against the default controller map.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ModulePassBench.h"  // Ins
#include "TestData.h"
#include "generator/run/GeneratorRun.h"
#include "model/HardwareFile.h"
#include "platform/IniFile.h"

struct TBlockSeen {
  int Type;
  int32_t Key;
  std::string Name;
  int32_t Place;  // register address, or label number of a label block
  std::string Comment;
  std::vector<uint8_t> Data;
  TInstrukceList Code1, Code2;
  uint8_t HeatSource;
  int32_t HeatSourceTime;
};

// The program's blocks, copied before the run frees them.
inline std::vector<TBlockSeen> CaptureBlocks(const GeneratorRun& run) {
  const TFBProgram& p = run.Program;
  std::vector<TBlockSeen> blocks;
  for (const auto& b : p.FBList) {
    TBlockSeen s{b->FBType, b->IOAddress, b->Name, b->FBType == fbcai ? b->DataOffset : b->RegisterAddress(),
                 b->Comment, {}, b->Code1, b->Code2, b->HeatSource, b->HeatSourceTime};
    if (b->Data()) s.Data.assign(b->Data(), b->Data() + p.TypeDataSize(b->FBType));
    blocks.push_back(std::move(s));
  }
  return blocks;
}

struct TWantBlock {
  int Type;
  int32_t Key;
  std::string Name;
  int32_t Place;  // register address of the data, the label number of a label
};

// The blocks from first on are the wanted ones, with their type, key, name and place.
template <class TWants>
void ExpectBlocks(const std::vector<TBlockSeen>& blocks, std::size_t first, const TWants& want) {
  std::size_t i = 0;
  for (const auto& w : want) {
    SCOPED_TRACE(i);
    const TBlockSeen& b = blocks[first + i++];
    EXPECT_EQ(b.Type, w.Type);
    EXPECT_EQ(b.Key, w.Key);
    EXPECT_EQ(b.Name, w.Name);
    EXPECT_EQ(b.Place, static_cast<int32_t>(w.Place));
  }
}

// A counting run of the project in Dir: no link, no progress window, the lists read from the project.
struct TCountingRun {
  explicit TCountingRun(const std::string& dir) : Dir(dir), Project(dir + "/project.oxrm") {
    TModuleIDBitmap ids{};
    Hardware = HW_LoadAll(&Project, &ids, false);
    Options.Messages = &Messages;
  }
  bool Run(TGeneratorLink* link = nullptr, TMessageTarget* wnd = nullptr) {
    return GenerujSouborProNahraniDoPLC(&Project, link, wnd, Hardware.get(), nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, Options);
  }

  std::string Dir;
  TMemIniFile Project;
  std::unique_ptr<THardwareList> Hardware;
  std::vector<std::string> Messages;
  TGeneratorOptions Options;
};

inline const TPointerAreaMap kAreas = DefaultPointerAreaMap();
inline uint32_t R(uint32_t a) { return MakePointer(paR, a, 255, &kAreas); }
inline uint32_t X(uint32_t a) { return MakePointer(paX, a, 255, &kAreas); }
inline uint32_t Y(uint32_t a) { return MakePointer(paY, a, 255, &kAreas); }
inline uint32_t RBit(uint32_t a, int bit) { return MakePointer(paR, a, bit, &kAreas); }
inline uint32_t XBit(uint32_t a, int bit) { return MakePointer(paX, a, bit, &kAreas); }
inline uint32_t YBit(uint32_t a, int bit) { return MakePointer(paY, a, bit, &kAreas); }
inline uint32_t SBit(uint32_t a, int bit) { return MakePointer(paS, a, bit, &kAreas); }
// Event n's trigger bit: the event bits start 4 bytes into the event space at R 17112.
inline uint32_t EventBit(int n) { return RBit(17116 + static_cast<uint32_t>(n / 8), n % 8); }

inline uint32_t U32(const TBlockSeen& b, int offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | b.Data.at(static_cast<std::size_t>(offset + i));
  return v;
}
inline float Real(const TBlockSeen& b, int offset) { return std::bit_cast<float>(U32(b, offset)); }
inline std::vector<uint8_t> Bytes(const TBlockSeen& b, int from, int count) {
  return std::vector<uint8_t>(b.Data.begin() + from, b.Data.begin() + from + count);
}
inline std::vector<uint8_t> Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
