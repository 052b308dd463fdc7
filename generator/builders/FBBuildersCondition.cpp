// The condition of an event action: a compare block between the trigger and the action, chosen by
// the kind of the group the condition point lies in.
#include <limits>

#include "generator/builders/FBBuilderParts.h"
#include "generator/builders/FBBuilders.h"

using namespace fbparts;

namespace {

// Offsets common to all layouts: two 4-byte pointers, then the constant to compare with.
constexpr int kTrig = 0;
constexpr int kIn1 = 4;
constexpr int kIn2 = 8;

// Offsets of the function byte and the result byte, and the block's total length. They move with
// the constant's width: one byte at 8 gives 9, 10 and 11, four bytes give 12, 13 and 14.
struct TCompareLayout {
  int Type;
  int Fce;
  int Out;
  int Bytes;
};

constexpr TCompareLayout kIFBO{fbIFBO, 9, 10, 11};
constexpr TCompareLayout kIF32{fbIF32, 12, 13, 14};
constexpr TCompareLayout kIFSINT{fbIFSINT, 9, 10, 11};
constexpr TCompareLayout kIFUI{fbIFUI, 10, 11, 12};
constexpr TCompareLayout kIFTI{fbIFTI, 12, 13, 14};

// Returns the address of one of the constants above, so callers can tell the layouts apart by
// comparing pointers. Null means the kind has no compare block, and the action keeps its plain
// trigger.
const TCompareLayout* LayoutFor(int kind) {
  switch (kind) {
    case ikDI:
    case ikDO:
    case ikAG:
    case ikBit: return &kIFBO;
    case ikAI2:
    case ikAI:
    case ikAO:
    case ikTHERM: return &kIF32;
    case ikDispIndex: return &kIFSINT;
    case ikCNTR: return &kIFUI;
    case ikTIM: return &kIFTI;
    default: return nullptr;
  }
}

// The compared value: the condition point's bit, value or block data.
uint32_t FirstInput(const TFBProgram& p, const TZarizeni& group, const TIOAddress& ref) {
  // These bits are counted from the program's own data space; the group's address plays no part.
  switch (group.Kind) {
    case ikBit: return MakePointer(paR, static_cast<uint32_t>(p.IndxDataSpaceNoREM), ref.IO(), &p.AreaMap);
    case ikDI:
    case ikDO:
    case ikAG: return GroupBitPointer(p, group, ref.IO());
    case ikDispIndex: return MakePointer(paR, static_cast<uint32_t>(group.Address), 255, &p.AreaMap);
    case ikCNTR:
    case ikTIM:
      // Reads the data of the block that serves the point, so FBAddress must already be set when
      // the condition is built.
      return MakePointer(paR, static_cast<uint32_t>(group.Points[ref.IO()].FBAddress + 1), 255, &p.AreaMap);
    default: return GroupValuePointer(p, group, ref.IO());
  }
}

// A timer is compared in milliseconds; seconds whose milliseconds leave 32 bits are refused.
bool TimerValueFits(TFBProgram& p, const TEventAction& action) {
  // Widened before multiplying, since 2147484 s would already overflow a signed 32-bit product.
  // The upper limit is unsigned: 4294967 s fits, 4294968 s is refused.
  const int64_t ms = static_cast<int64_t>(action.ConditionValueInt) * 1000;
  if (ms >= std::numeric_limits<int32_t>::min() && ms <= std::numeric_limits<uint32_t>::max()) return true;
  RefuseRun(p, "The timer condition on point " + std::to_string(action.ConditionIO) + " compares with " +
                   std::to_string(action.ConditionValueInt) + " s, which the controller's 32-bit milliseconds cannot hold");
  return false;
}

}  // namespace

std::optional<uint32_t> MakeConditionBlock(TFBProgram* program, const TEventAction* action,
                                           const THardwareList* modules, uint32_t trigger,
                                           const std::string& text) {
  if (!program || !action || !action->UseCondition) return trigger;
  TFBProgram& p = *program;
  const TIOAddress ref = TIOAddress::FromFileValue(action->ConditionIO);
  TZarizeni* group = HW_FindGroup(modules, &ref, true);
  if (!group) return trigger;
  const TCompareLayout* layout = LayoutFor(group->Kind);
  if (!layout) return trigger;
  // The bit and value inputs reach past the group for a damaged point index; the counter and timer
  // read the point itself.
  if (layout != &kIFSINT && !PointIndexOk(p, ref)) return std::nullopt;
  // All checks come before the allocation, so a refused condition leaves no half-filled block in
  // the program.
  if (layout == &kIFTI && !TimerValueFits(p, *action)) return std::nullopt;
  if (!TypeHoldsBytes(p, layout->Type, layout->Bytes)) return std::nullopt;

  TUsedIO* block = AllocateOrRefuse(layout->Type, false, nullptr, "CO", program, nullptr, false);
  if (!block) return std::nullopt;
  TBlockData data(*block, p.TypeDataSize(layout->Type));
  data.U32(kTrig, trigger);
  data.U32(kIn1, FirstInput(p, *group, ref));
  if (layout == &kIFBO) {
    data.Bit(kIn2, 0, action->ConditionValue > 0.0f);
  } else if (layout == &kIF32) {
    data.Real(kIn2, action->ConditionValue);
  } else if (layout == &kIFSINT) {
    data.Byte(kIn2, static_cast<uint8_t>(action->ConditionValueInt));
  } else if (layout == &kIFUI) {
    data.U16(kIn2, static_cast<uint16_t>(action->ConditionValueInt));
  } else {
    // Negative seconds are stored as two's complement: -1 s becomes -1000, written as 4294966296.
    data.U32(kIn2, static_cast<uint32_t>(static_cast<int64_t>(action->ConditionValueInt) * 1000));
  }
  data.Byte(layout->Fce, static_cast<uint8_t>(action->ConditionFunction));
  // Bit compares are not published, even when a text is given.
  if (layout != &kIFBO && !text.empty()) {
    block->ScadaPublish = 1;
    block->ScadaName = text;
  }
  // The caller uses this result bit in place of the trigger, so the action's own block is driven
  // by the comparison.
  return BlockBitPointer(p, *block, layout->Out, 0);
}
