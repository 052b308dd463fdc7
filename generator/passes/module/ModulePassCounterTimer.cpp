// A counter or timer point: its block and, when it raises an event on a value, the compare block
// that tests the count or time against the set value, the copy that resets (or stops) it when the
// value is met, and the copy that fires the event.
#include <limits>

#include "generator/passes/events/EventLink.h"
#include "generator/passes/module/PointStepParts.h"

using namespace stepparts;

namespace {

// The bytes each block is read or written at: control bits at 0, the value from byte 1 on; the
// compare blocks up to their result byte.
constexpr int kCounterBytes = 3;
constexpr int kTimerBytes = 5;
constexpr int kCounterCompareBytes = 12;
constexpr int kTimerCompareBytes = 14;
constexpr int kValue = 1;
constexpr int kStopBit = 1;
constexpr int kResetBit = 2;
constexpr int kHighestCondition = 5;

struct TCountingKind {
  int Block;
  int BlockBytes;
  int Compare;
  int CompareBytes;
  int ConditionOffset;  // the set value lies at 8, the result bit 0 one byte after the condition
  const char* What;
};

constexpr TCountingKind kCounter{fbCNTR, kCounterBytes, fbIFUI, kCounterCompareBytes, 10, "counter"};
constexpr TCountingKind kTimer{fbTIM, kTimerBytes, fbIFTI, kTimerCompareBytes, 12, "timer"};

// Which bit the value met acts on: every automatic action of a counter resets it; a timer resets on
// 2 and stops on any other.
int AutoActionBit(const TCountingKind& kind, int32_t action) {
  return kind.Block == fbTIM && action != 2 ? kStopBit : kResetBit;
}

void CountingStep(GeneratorRun& run, const TPointVisit& visit, const TCountingKind& kind) {
  const TDataCNTR_TIM* record = visit.Point.Data.As<TDataCNTR_TIM>();
  if (!record) {
    PointInputFault(run, visit, std::string("its data is not that of a ") + kind.What);
    return;
  }
  if (record->CallEventOnValue) {
    if (record->TestCondition < 0 || record->TestCondition > kHighestCondition) {
      PointInputFault(run, visit, "the " + std::string(kind.What) + "'s condition code " +
                                      std::to_string(record->TestCondition) + " is none of 0 to 5");
      return;
    }
    if (kind.Block == fbCNTR && record->TestValue > std::numeric_limits<uint16_t>::max()) {
      PointInputFault(run, visit, "the counter's set value " + std::to_string(record->TestValue) +
                                      " is above 65535, the highest count the controller compares");
      return;
    }
  }
  TFBProgram& p = run.Program;
  const int32_t key = visit.Address.FileValue();
  if (!TypeHoldsBytes(p, kind.Block, kind.BlockBytes)) return;
  TUsedIO* counting = AllocateOrRefuse(kind.Block, true, &key, "", &p, p.BuildRun ? &visit.Point : nullptr, false);
  if (!counting || !record->CallEventOnValue) return;

  if (!TypeHoldsBytes(p, kind.Compare, kind.CompareBytes)) return;
  TUsedIO* compare = AllocateOrRefuse(kind.Compare, false, &key, "", &p, nullptr, false);
  if (!compare) return;
  compare->ScadaName = HW_GetIOName(visit.Group, visit.PointIndex);
  compare->ScadaPublish = visit.Point.Scada ? 1 : 0;
  TBlockData data(*compare, p.TypeDataSize(kind.Compare));
  data.U32(0, MakePointer(paS, 2, 2, &p.AreaMap));
  data.U32(4, BlockBytePointer(p, *counting, kValue));
  if (kind.Block == fbCNTR)
    data.U16(8, static_cast<uint16_t>(record->TestValue));
  else
    data.U32(8, record->TestValue);
  data.Byte(kind.ConditionOffset, static_cast<uint8_t>(record->TestCondition));
  const uint32_t met = BlockBitPointer(p, *compare, kind.ConditionOffset + 1, 0);

  if (record->AutoAction != 0 &&
      !WireBits(run, fbBoBo, "TIM", met, BlockBitPointer(p, *counting, 0, AutoActionBit(kind, record->AutoAction))))
    return;
  MakeEventLink(run, met, record->Event, TriggerName(visit, " IM.ACT to ", record->Event));
}

}  // namespace

void CounterStep(GeneratorRun& run, const TPointVisit& visit) { CountingStep(run, visit, kCounter); }

void TimerStep(GeneratorRun& run, const TPointVisit& visit) { CountingStep(run, visit, kTimer); }
