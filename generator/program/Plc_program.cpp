/*
 * Builds the function-block program in memory: places each block's data in one of two register
 * spaces, enters it in the code and pointer tables and finds it again by type with address or
 * name. SetupFBProgram has to run first, since AllocateBlock works on the tables, images, counters
 * and hard map it sizes. AllocateBlock hands the finished block to TFBList, which owns it and
 * fills the two indexes that FindBlock searches. Its refusals come before its first write to the
 * program.
 */
#include "generator/program/Plc_program.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

TUsedIO::TUsedIO(int type, const int32_t* ioAddress, std::string name)
    : IOAddress(ioAddress ? *ioAddress : -1), FBType(type), Name(std::move(name)) {}

// Even a plain read through this overload allocates the whole slot array, so code that only looks
// should go through a const reference. A slot of 20 or more throws from at().
std::optional<TInstrukceList>& TGroupLists::operator[](std::size_t slot) {
  if (!FSlots) FSlots = std::make_unique<std::array<std::optional<TInstrukceList>, kGroupListSlots>>();
  return FSlots->at(slot);
}

const std::optional<TInstrukceList>& TGroupLists::operator[](std::size_t slot) const {
  static const std::optional<TInstrukceList> absent;
  if (slot >= kGroupListSlots) throw std::out_of_range("TGroupLists");
  return FSlots ? (*FSlots)[slot] : absent;
}

bool TGroupLists::AnyPresent() const {
  if (!FSlots) return false;
  for (const auto& s : *FSlots)
    if (s) return true;
  return false;
}

namespace {

uint64_t Mix(uint64_t v) {
  v ^= v >> 33;
  v *= 0xFF51AFD7ED558CCDull;
  v ^= v >> 33;
  v *= 0xC4CEB9FE1A85EC53ull;
  v ^= v >> 33;
  return v;
}

}  // namespace

// Type fills the high half and address the low half, and each step of Mix can be undone, so
// different keys get different hashes. The cast of the address matters for -1: sign extension
// would otherwise overwrite the type bits.
uint64_t TFBList::HashOf(const TKey& k) {
  return Mix((static_cast<uint64_t>(static_cast<uint32_t>(k.Type)) << 32) | static_cast<uint32_t>(k.IOAddress));
}

uint64_t TFBList::HashOf(const TNameKey& k) {
  return Mix(std::hash<std::string_view>()(k.Name) + static_cast<uint32_t>(k.Type));
}

// The indexes are given plain pointers, which stay valid when FBlocks grows because each block is
// held by its own unique_ptr. Blocks made without an address go in under -1.
TUsedIO& TFBList::Append(std::unique_ptr<TUsedIO> block) {
  TUsedIO* b = block.get();
  FBlocks.push_back(std::move(block));
  const TKey key{b->FBType, b->IOAddress};
  FByKey.Insert(HashOf(key), key, b);
  const TNameKey name{b->FBType, b->Name};
  FByName.Insert(HashOf(name), name, b);
  return *b;
}

void TFBList::Clear() {
  FByKey.Clear();
  FByName.Clear();
  FBlocks.clear();
}

void TFBList::Reserve(std::size_t blocks) {
  FBlocks.reserve(blocks);
  FByKey.Reserve(blocks);
  FByName.Reserve(blocks);
}

TUsedIO* TFBList::FindByKey(int type, int32_t ioAddress) const {
  const TKey key{type, ioAddress};
  return FByKey.Find(HashOf(key), key);
}

TUsedIO* TFBList::FindByName(int type, const std::string& name) const {
  const TNameKey key{type, name};
  return FByName.Find(HashOf(key), key);
}

bool SetupFBProgram(TFBProgram& program, const TFBProgramLayout& layout) {
  // With both numbers at most 65535, a space ends at 131070 at the latest, inside the 131072 bytes
  // of the hard map, so the fills below need no check of their own.
  auto spaceFits = [](int32_t start, int32_t length) {
    return start >= 0 && start <= 0xFFFF && length >= 0 && length <= 0xFFFF;
  };
  if (!spaceFits(layout.IndxDataSpaceNoREM, layout.LenDataSpaceNoREM) ||
      !spaceFits(layout.IndxDataSpaceREM, layout.LenDataSpaceREM) || layout.MaxFB < 0)
    return false;
  // Blocks go before the images are sized again: each may hold a raw pointer into an image, and
  // assign can move that image.
  program.FBList.Clear();
  program.Refusal.clear();
  program.IndxDataSpaceNoREM = layout.IndxDataSpaceNoREM;
  program.LenDataSpaceNoREM = layout.LenDataSpaceNoREM;
  program.IndxDataSpaceREM = layout.IndxDataSpaceREM;
  program.LenDataSpaceREM = layout.LenDataSpaceREM;
  program.MaxFB = layout.MaxFB;
  program.NextLabel = layout.FirstLabel;
  program.ui_PTR_NoREM = 0;
  program.ui_PTR_REM = 0;
  program.NumFB = 0;
  program.TailFBCount = 0;
  // Puts back the default sizes; sizes taken from a controller have to be set after this call.
  for (int t = 0; t < kFBTypeCount; ++t) program.DataSize[static_cast<std::size_t>(t)] = FBTypeDefaultDataSize(t);
  const auto entries = static_cast<std::size_t>(layout.MaxFB);
  program.FBcode.assign(entries, 0);
  program.FBptr.assign(entries, 0);
  program.TailFBcode.assign(entries, 0);
  program.TailFBptr.assign(entries, 0);
  program.DataSpaceNoREM.assign(static_cast<std::size_t>(layout.LenDataSpaceNoREM), 0);
  program.DataSpaceREM.assign(static_cast<std::size_t>(layout.LenDataSpaceREM), 0);
  program.HardMap.assign(kHardMapSize, 0xFF);
  std::fill_n(program.HardMap.begin() + layout.IndxDataSpaceNoREM, layout.LenDataSpaceNoREM, 0);
  std::fill_n(program.HardMap.begin() + layout.IndxDataSpaceREM, layout.LenDataSpaceREM, 0);
  return true;
}

// Counts consecutive zero bytes and starts over at a used one: with 100 and 101 free, 102 used and
// 103 to 105 free, a count of 3 gives 103. A false result can still leave the start of a shorter
// run in *found.
bool FindFreeBytes(const uint8_t* map, uint32_t start, uint32_t end, uint32_t count, uint32_t* found) {
  if (!map || !found || start == 0 || count == 0) return false;
  uint32_t run = 0;
  for (uint32_t a = start; a < kHardMapSize; ++a) {
    if (a == end) return false;
    if (map[a] == 0) {
      if (run == 0) *found = a;
      if (++run == count) return true;
    } else {
      run = 0;
    }
  }
  return false;
}

namespace {

struct TSpace {
  uint16_t* Counter;
  int32_t Length;
  int32_t Start;
  std::vector<uint8_t>* Image;
};

}  // namespace

TUsedIO* AllocateBlock(int type, bool retentive, const int32_t* ioAddress, const std::string& name,
                       TFBProgram* program, TIOZarizeni* point, bool tail) {
  if (!program) return nullptr;
  TFBProgram& p = *program;
  const TSpace space = retentive ? TSpace{&p.ui_PTR_REM, p.LenDataSpaceREM, p.IndxDataSpaceREM, &p.DataSpaceREM}
                                 : TSpace{&p.ui_PTR_NoREM, p.LenDataSpaceNoREM, p.IndxDataSpaceNoREM, &p.DataSpaceNoREM};
  const int32_t size = p.TypeDataSize(type);
  const uint32_t capacity = static_cast<uint16_t>(p.MaxFB);
  const std::size_t tableSize = std::min({p.FBcode.size(), p.FBptr.size(), p.TailFBcode.size(), p.TailFBptr.size()});
  if (static_cast<uint32_t>(p.NumFB) + p.TailFBCount >= capacity) return nullptr;
  if ((tail ? p.TailFBCount : p.NumFB) >= tableSize) return nullptr;

  // An fbcai block has no data: it takes the next label number in place of an offset, and that
  // number also goes into the pointer table.
  const bool label = type == fbcai;
  int32_t offset = 0;
  bool markHardMap = false;
  // Without the hard map, blocks are packed one after another: at counter 40 in the default NoREM
  // space, a 12-byte block gets offset 40, register address 17152, and the counter moves to 52.
  if (!p.UseHardMap) {
    if (static_cast<int64_t>(*space.Counter) + size > space.Length) return nullptr;
    offset = *space.Counter;
  } else if (!label) {
    // A remembered place is trusted only for a block of the same type that lies wholly inside the
    // space it now belongs to; anything else is placed afresh.
    const bool remembered = point && point->FBType != 0 && point->FBAddress != 0 && point->FBType == type &&
                            point->FBAddress >= space.Start &&
                            static_cast<int64_t>(point->FBAddress) + size <= static_cast<int64_t>(space.Start) + space.Length;
    uint32_t address = 0;
    if (remembered) {
      address = static_cast<uint32_t>(point->FBAddress);
    } else if (p.HardMap.size() < kHardMapSize ||
               !FindFreeBytes(p.HardMap.data(), static_cast<uint32_t>(space.Start),
                              static_cast<uint32_t>(space.Start + space.Length), static_cast<uint32_t>(size), &address)) {
      return nullptr;
    }
    offset = static_cast<int32_t>(address) - space.Start;
    markHardMap = p.HardMap.size() >= kHardMapSize;
  }
  // In hard-map mode the counter only sums the bytes handed out, yet it is 16 bits wide there too;
  // a sum past 65535 would wrap.
  if (!label && static_cast<int64_t>(*space.Counter) + size > 0xFFFF) return nullptr;

  auto block = std::make_unique<TUsedIO>(type, ioAddress, name);
  if (label) {
    block->DataImage = nullptr;
    block->SpaceBase = 0;
    block->DataOffset = p.NextLabel;
  } else {
    block->DataImage = space.Image->data();
    block->SpaceBase = space.Start;
    block->DataOffset = offset;
    if (markHardMap) std::fill_n(p.HardMap.begin() + block->RegisterAddress(), size, 0xFF);
  }

  auto& codes = tail ? p.TailFBcode : p.FBcode;
  auto& pointers = tail ? p.TailFBptr : p.FBptr;
  uint16_t& count = tail ? p.TailFBCount : p.NumFB;
  codes[count] = static_cast<uint8_t>(type);
  pointers[count] = label ? p.NextLabel
                          : MakePointer(paR, static_cast<uint32_t>(block->RegisterAddress()), 255, &p.AreaMap);
  ++count;

  if ((type == fbBoBo || type == fbBOBON) && offset + 9 < static_cast<int32_t>(space.Image->size()))
    (*space.Image)[static_cast<std::size_t>(offset + 9)] |= 0x04;

  TUsedIO& stored = p.FBList.Append(std::move(block));
  // A label uses no space, so the counter and point stay as they were.
  if (label) {
    ++p.NextLabel;
    return &stored;
  }
  *space.Counter = static_cast<uint16_t>(*space.Counter + size);
  if (point) {
    point->FBType = type;
    point->FBAddress = stored.RegisterAddress();
  }
  return &stored;
}

// A given address decides alone, even -1; only a null pointer turns the search to the name.
TUsedIO* FindBlock(const TFBProgram* program, int type, const int32_t* ioAddress, const std::string& name) {
  if (!program) return nullptr;
  return ioAddress ? program->FBList.FindByKey(type, *ioAddress) : program->FBList.FindByName(type, name);
}
