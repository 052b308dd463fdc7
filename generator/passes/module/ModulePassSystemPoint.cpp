// The system point: the opening label's code that watches the supply and battery voltages of the
// controller's power supply and raises the four power events on their transitions, and the blocks
// that raise the start event from the controller's start bits.
#include <array>
#include <cstdint>

#include "common/Functions.h"
#include "generator/passes/module/PointStepParts.h"

using namespace stepparts;

namespace {

constexpr int32_t kReal = 28;
constexpr uint32_t kImmediateInstruction = 6;
constexpr uint32_t kSupplyInput = 0;
constexpr uint32_t kBatteryInput = 1024;
constexpr double kHysteresis = 0.2;
constexpr uint32_t kStartByte = 2;
constexpr std::array<int, 3> kStartBits{3, 4, 6};
constexpr std::array<const char*, 3> kStartNames{"START S2.3", "START S2.4", "START S2.6"};

// An event with nothing to run or log stays unmarked, as the event copies of the other steps leave it.
void MarkFiring(GeneratorRun& run, int index) {
  if (EventFires(run, index)) MarkRunEvent(run, index);
}

uint32_t RaisedBits(float threshold) {
  return FloatBits(static_cast<float>(static_cast<double>(threshold) + kHysteresis));
}

void Put(GeneratorRun& run, int32_t op, int32_t kind, uint32_t operand) {
  AppendCode(run, run.OpeningLabel->Code2, {.Op = op, .Kind = kind, .Operand = static_cast<int32_t>(operand)},
             kind == kImmediate ? kImmediateInstruction : kInstruction);
}

// One voltage: below the threshold sets its low bit and clears its back bit; above the threshold +
// the hysteresis, while low, clears the low bit and sets the back bit.
void WatchInput(GeneratorRun& run, uint32_t input, float threshold, int lowBit, uint32_t state) {
  Put(run, opLD, kReal, input);
  Put(run, opLTF, kImmediate, FloatBits(threshold));
  Put(run, opSET, lowBit, state);
  Put(run, opRES, lowBit + 1, state);
  Put(run, opLD, kReal, input);
  Put(run, opGTF, kImmediate, RaisedBits(threshold));
  Put(run, opAND, lowBit, state);
  Put(run, opRES, lowBit, state);
  Put(run, opSET, lowBit + 1, state);
}

bool Overlaps(uint32_t first, uint32_t last, int32_t start, int32_t length) {
  return length > 0 && static_cast<int64_t>(last) >= start && static_cast<int64_t>(first) < int64_t{start} + length;
}

// The controller keeps its map's address in R 0-1 and the blocks' data in the two spaces; the
// power-supply state and edge bytes must lie elsewhere. A counting run keeps the map's place as it
// stands: it uploads nothing.
bool StatePairUsable(const GeneratorRun& run, uint32_t w) {
  if (!run.Online()) return true;
  const TFBProgram& p = run.Program;
  return w > 1 && !Overlaps(w, w + 1, p.IndxDataSpaceNoREM, p.LenDataSpaceNoREM) &&
         !Overlaps(w, w + 1, p.IndxDataSpaceREM, p.LenDataSpaceREM);
}

void WatchPower(GeneratorRun& run, const TDataSYS& record, const std::array<int, 4>& powerEvents) {
  const TFBProgram& p = run.Program;
  const uint32_t w = run.Map.Word(TOrvanMap::SystemEventPair);
  if (!StatePairUsable(run, w)) {
    for (int index : powerEvents) {
      if (index < 0) continue;
      run.Fail("The power-supply events of the system point cannot be built, so nothing was uploaded: word " +
               std::to_string(TOrvanMap::SystemEventPair) + " of the controller map places their state bytes at R " +
               std::to_string(w) + " and " + std::to_string(w + 1) +
               ", which the controller's map address or the blocks' data hold.");
      break;
    }
    return;
  }
  const uint32_t state = MakePointer(paR, w, 255, &p.AreaMap);
  const uint32_t edges = MakePointer(paR, w + 1, 255, &p.AreaMap);
  WatchInput(run, MakePointer(paX, kSupplyInput, 255, &p.AreaMap), record.MainsLevel, 0, state);
  WatchInput(run, MakePointer(paX, kBatteryInput, 255, &p.AreaMap), record.BatteryLevel, 2, state);
  for (int k = 0; k < 4; ++k) {
    const int index = powerEvents[static_cast<std::size_t>(k)];
    if (index < 0) continue;
    MarkFiring(run, index);
    Put(run, opLD, k, state);
    Put(run, opLET, k, edges);
    Put(run, opWR, kBit, EventTriggerBit(run, index));
  }
}

void RaiseStartEvent(GeneratorRun& run, int index) {
  TFBProgram& p = run.Program;
  const uint32_t trigger = EventTriggerBit(run, index);
  for (std::size_t i = 0; i < kStartBits.size(); ++i) {
    if (!WireBits(run, fbSET, kStartNames[i], MakePointer(paS, kStartByte, kStartBits[i], &p.AreaMap), trigger))
      return;
  }
  MarkFiring(run, index);
}

}  // namespace

void SystemPointStep(GeneratorRun& run, const TPointVisit& visit) {
  const TDataSYS* record = visit.Point.Data.As<TDataSYS>();
  if (!record) {
    PointInputFault(run, visit, "its data is not that of the system point");
    return;
  }
  const int start = FindEvent(run, record->StartEvent);
  const std::array<int, 4> power{FindEvent(run, record->MainsLossEvent), FindEvent(run, record->MainsReturnEvent),
                                 FindEvent(run, record->BatteryLowEvent), FindEvent(run, record->BatteryReturnEvent)};
  if (run.OpeningLabel) WatchPower(run, *record, power);
  if (start >= 0) RaiseStartEvent(run, start);
}
