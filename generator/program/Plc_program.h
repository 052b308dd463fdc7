#pragma once
// The function-block program that a generator run builds in memory: the blocks, the two FB tables,
// the host images of the two data spaces and the hard map of used register bytes.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/program/BlockIndex.h"
#include "generator/program/FBTypeTable.h"
#include "generator/program/PlcPointer.h"
#include "model/FBType.h"
#include "model/Hardware.h"

// One instruction of a block's code list. Build it with named fields:
//   TInstrukce{.Op = 1, .Kind = 0x400, .Operand = pointer}
struct TInstrukce {
  int32_t Op = 0;       // 1 LD, 2 WR, 3 PUT, 4 LET, 8 OR, 9 XOR, 10 AND, 11 EQ, 12 SET, 13 RES, 14 LTF, 15 GTF
  int32_t Kind = 0;     // operand kind in the low byte, flags 0x100 0x200 0x400 0x800 above it
  int32_t Operand = 0;  // controller pointer or constant; -1 asks for the scratch byte below
  int16_t Scratch = 0;
  friend bool operator==(const TInstrukce&, const TInstrukce&) = default;
};

using TInstrukceList = std::vector<TInstrukce>;

constexpr int kGroupListSlots = 20;

// The entry lists of the multi-entry code blocks, all absent at creation. Most blocks never have
// one, so the slots are allocated on first write.
class TGroupLists {
 public:
  std::optional<TInstrukceList>& operator[](std::size_t slot);
  const std::optional<TInstrukceList>& operator[](std::size_t slot) const;
  bool AnyPresent() const;

 private:
  std::unique_ptr<std::array<std::optional<TInstrukceList>, kGroupListSlots>> FSlots;
};

// One function-block instance. Key, type and name are fixed at creation: the program's lookup
// index relies on them.
struct TUsedIO {
  TUsedIO(int type, const int32_t* ioAddress, std::string name);

  const int32_t IOAddress;  // -1 when none was given
  const int32_t FBType;
  int32_t DataOffset = 0;    // label number for a label block
  const std::string Name;
  uint8_t* DataImage = nullptr;  // host image of the block's data space; null for label blocks
  int32_t SpaceBase = 0;         // register address of the data space; 0 for label blocks
  std::string Comment;
  uint8_t ScadaPublish = 0;
  std::string ScadaName;
  int32_t HWAddress = -1;
  TInstrukceList Code1;
  TInstrukceList Code2;
  TInstrukceList Gather1;
  TInstrukceList Gather2;
  uint8_t HeatSource = 0;
  int32_t HeatSourceTime = 5000;
  TGroupLists GroupLists;

  int32_t RegisterAddress() const { return SpaceBase + DataOffset; }
  uint8_t* Data() const { return DataImage ? DataImage + DataOffset : nullptr; }
};

// The blocks in creation order, owned, with the indexes FindBlock uses. A key or name that two
// blocks share finds the one created first.
class TFBList {
 public:
  TUsedIO& Append(std::unique_ptr<TUsedIO> block);
  void Clear();
  void Reserve(std::size_t blocks);
  std::size_t size() const { return FBlocks.size(); }
  bool empty() const { return FBlocks.empty(); }
  TUsedIO& operator[](std::size_t i) const { return *FBlocks[i]; }
  auto begin() const { return FBlocks.begin(); }
  auto end() const { return FBlocks.end(); }

  TUsedIO* FindByKey(int type, int32_t ioAddress) const;
  TUsedIO* FindByName(int type, const std::string& name) const;

 private:
  struct TKey {
    int32_t Type;
    int32_t IOAddress;
  };
  struct TNameKey {
    int32_t Type;
    std::string_view Name;
  };
  struct TKeyMatch {
    bool operator()(const TUsedIO& b, const TKey& k) const { return b.FBType == k.Type && b.IOAddress == k.IOAddress; }
  };
  struct TNameMatch {
    bool operator()(const TUsedIO& b, const TNameKey& k) const { return b.FBType == k.Type && b.Name == k.Name; }
  };
  static uint64_t HashOf(const TKey& k);
  static uint64_t HashOf(const TNameKey& k);

  std::vector<std::unique_ptr<TUsedIO>> FBlocks;
  TBlockIndex<TKeyMatch> FByKey;
  TBlockIndex<TNameMatch> FByName;
};

constexpr uint32_t kHardMapSize = 131072;

class TPLCCommThread;

struct TFBProgram {
  TFBList FBList;
  TPLCCommThread* Link = nullptr;  // the run's link; null in the counting dry run
  // Set with Link (SetLink): the builders record blocks in the project's points and week programs
  // only in a build run. Tests set it alone to stand for a run with a link.
  bool BuildRun = false;
  std::string Refusal;  // why the run has to end false; empty while it may go on
  std::vector<uint8_t> FBcode;
  std::vector<uint32_t> FBptr;
  std::vector<uint8_t> DataSpaceNoREM;
  std::vector<uint8_t> DataSpaceREM;
  int32_t IndxDataSpaceNoREM = 0;
  int32_t IndxDataSpaceREM = 0;
  int32_t LenDataSpaceNoREM = 0;
  int32_t LenDataSpaceREM = 0;
  int32_t MaxFB = 0;
  uint16_t ui_PTR_NoREM = 0;
  uint16_t ui_PTR_REM = 0;
  uint16_t NumFB = 0;
  std::array<uint16_t, kFBTypeCount> DataSize{};  // data bytes per type, from the controller map
  TPointerAreaMap AreaMap = DefaultPointerAreaMap();
  uint16_t NextLabel = 0;
  std::vector<uint8_t> TailFBcode;
  std::vector<uint32_t> TailFBptr;
  uint16_t TailFBCount = 0;
  std::vector<uint8_t> HardMap;  // kHardMapSize bytes: 0 free, 0xFF in use
  bool UseHardMap = false;       // command line "/USEHARDMAP"

  void SetLink(TPLCCommThread* link) {
    Link = link;
    BuildRun = link != nullptr;
  }

  uint16_t TypeDataSize(int type) const {
    return type >= 0 && type < kFBTypeCount ? DataSize[static_cast<std::size_t>(type)] : 0;
  }
};

// The words of the controller map that lay out the program.
struct TFBProgramLayout {
  int32_t IndxDataSpaceNoREM = 17112;
  int32_t LenDataSpaceNoREM = 30000;
  int32_t IndxDataSpaceREM = 2;
  int32_t LenDataSpaceREM = 16382;
  int32_t MaxFB = 3000;
  uint16_t FirstLabel = 0;
};

// Sizes the tables and images, copies the layout and the default type sizes and builds the hard
// map (all used but the two spaces). False, with the program untouched, when a space's start or
// length is not a 16-bit word or MaxFB is negative.
bool SetupFBProgram(TFBProgram& program, const TFBProgramLayout& layout);

// First run of count free bytes wholly inside [start, end); the map is not changed.
bool FindFreeBytes(const uint8_t* map, uint32_t start, uint32_t end, uint32_t count, uint32_t* found);

// Null when the tables are full or the data does not fit; a failed call changes nothing. point, when
// given, is read (hard-map mode: its remembered FBType and FBAddress) and updated with the block's
// type and register address.
TUsedIO* AllocateBlock(int type, bool retentive, const int32_t* ioAddress, const std::string& name,
                       TFBProgram* program, TIOZarizeni* point, bool tail);

// First block in creation order of that type and, with a key, that key (name ignored), else that
// exact name.
TUsedIO* FindBlock(const TFBProgram* program, int type, const int32_t* ioAddress, const std::string& name);
