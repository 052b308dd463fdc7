// The switch group B_GRP and the dimmer group A_GRP: code blocks reached through a run of labels,
// one entry list per label, each opened with the loads the group's commands start from.
#include "generator/builders/FBBuilderParts.h"
#include "generator/builders/FBBuilders.h"

using namespace fbparts;

namespace {

constexpr int kBGroupBytes = 14;
constexpr int kAGroupBytes = 43;
// Size of the label run a block reserves. It has to agree with the number of entries the block's
// code is reached through, since the next group starts right behind the run.
constexpr int kBGroupLabels = 8;
constexpr int kAGroupLabels = 16;
constexpr int kPulseTime = 1;
constexpr int kDelayTime = 5;
constexpr uint32_t kDefaultPulseMs = 5000;

TInstrukce LoadOne() { return TInstrukce{.Op = 1, .Kind = 0x108, .Operand = 1}; }

// The operand is the address of a field inside this very block, so the list can be built only
// after the block has been allocated.
TInstrukce Load32(const TFBProgram& program, const TUsedIO& block, int offset) {
  return TInstrukce{.Op = 1, .Kind = 12, .Operand = static_cast<int32_t>(BlockBytePointer(program, block, offset))};
}

// Where a list has two loads their order counts: the time comes first, then the one. Slot 8 loads
// the pulse time alone.
void FillSwitchGroup(const TFBProgram& program, TUsedIO& block) {
  for (int slot = 0; slot <= 2; ++slot) block.GroupLists[slot].emplace(TInstrukceList{LoadOne()});
  block.GroupLists[3].emplace(TInstrukceList{Load32(program, block, kPulseTime), LoadOne()});
  for (int slot = 4; slot <= 7; ++slot)
    block.GroupLists[slot].emplace(TInstrukceList{Load32(program, block, kDelayTime), LoadOne()});
  block.GroupLists[8].emplace(TInstrukceList{Load32(program, block, kPulseTime)});
}

// Slots 0 to 7 and 9 to 16 get a list, sixteen in all; slot 8 is left as the allocation made it.
void FillDimmerGroup(TUsedIO& block) {
  for (int slot = 0; slot <= 16; ++slot)
    if (slot != 8) block.GroupLists[static_cast<std::size_t>(slot)].emplace(TInstrukceList{LoadOne()});
}

}  // namespace

TUsedIO* MakeGroupBlock(int type, TFBProgram* program, const std::string& name) {
  if (!program || (type != fbB_GRP && type != fbA_GRP)) return nullptr;
  TFBProgram& p = *program;
  // Returning a found block before the labels are reserved keeps repeated requests from using up
  // label numbers.
  if (TUsedIO* found = FindBlock(program, type, nullptr, name)) return found;
  const bool switches = type == fbB_GRP;
  if (!TypeHoldsBytes(p, type, switches ? kBGroupBytes : kAGroupBytes)) return nullptr;

  TUsedIO* block = AllocateOrRefuse(type, false, nullptr, name, program, nullptr, false);
  if (!block) return nullptr;
  TBlockData data(*block, p.TypeDataSize(type));
  if (switches) {
    data.U32(kPulseTime, kDefaultPulseMs);
    // The first label is stored before the counter moves on. With NextLabel at 100, a switch group
    // keeps 100 and the next block starts at 108; after a dimmer group it would start at 116.
    data.U32(10, p.NextLabel);
    p.NextLabel = static_cast<uint16_t>(p.NextLabel + kBGroupLabels);
    FillSwitchGroup(p, *block);
  } else {
    data.U32(39, p.NextLabel);
    p.NextLabel = static_cast<uint16_t>(p.NextLabel + kAGroupLabels);
    FillDimmerGroup(*block);
  }
  return block;
}
