// The test values of an analog input: one compare block each, fed with the input every cycle, and
// the copies of its true and false outputs into the events' bits.
#include "generator/program/BlockData.h"
#include "generator/program/BuildRefusal.h"
#include "generator/passes/module/ModulePass.h"
#include "generator/passes/module/PointStepParts.h"

using namespace stepparts;

namespace {

constexpr int32_t kReal = 0x41C;
// The result byte at 20 is the last one used, so the type must hold 21 bytes.
constexpr int kCMP2Bytes = 21;
constexpr int kOutputs = 20;

// False when the run has to end.
bool EventCopy(GeneratorRun& run, const TUsedIO& compare, int index, const char* name, int bit) {
  // A negative index means there is no event for this output; true lets the caller go on to the
  // other one.
  if (index < 0) return true;
  MarkRunEvent(run, index);
  return WireBits(run, fbBoBo, name, BlockBitPointer(run.Program, compare, kOutputs, bit), EventTriggerBit(run, index));
}

}  // namespace

void AnalogTestValuesStep(GeneratorRun& run, const TPointVisit& visit) {
  const TDataAI* input = visit.Point.Data.As<TDataAI>();
  if (!input) {
    PointInputFault(run, visit, "its data is not that of an analog input");
    return;
  }
  TFBProgram& p = run.Program;
  const int32_t key = visit.Address.FileValue();
  // Analog values take 4 bytes each, so the point with index 3 is read at the group's address plus
  // 12.
  const uint32_t value = MakePointer(
      visit.Group.Area, static_cast<uint32_t>(visit.Group.Address) + 4u * static_cast<uint32_t>(visit.PointIndex), 255,
      &p.AreaMap);
  for (const TAITestValue& test : input->Tests) {
    if (!test.Enabled) continue;
    // Both events are looked up before either result is tested, because on line the lookup also
    // gives an event its place.
    const int onTrue = LookUpRunEvent(run, test.TrueEvent);
    const int onFalse = LookUpRunEvent(run, test.FalseEvent);
    if (onTrue < 0 && onFalse < 0) continue;
    if (!TypeHoldsBytes(p, fbCMP2, kCMP2Bytes) || !TypeHoldsBytes(p, fbBoBo, kCopyBytes)) return;
    // All tests of one point allocate under the same key, so the key alone does not tell their
    // compare blocks apart.
    TUsedIO* compare = AllocateOrRefuse(fbCMP2, false, &key, "", &p, nullptr, false);
    if (!compare) return;
    // The load and the write must stay next to each other: the write stores what was just loaded,
    // into bytes 1 to 4 of the compare block. The opening label has to exist before this step
    // runs.
    AppendCode(run, run.OpeningLabel->Code1, {.Op = opLD, .Kind = kReal, .Operand = static_cast<int32_t>(value)}, 4);
    AppendCode(run, run.OpeningLabel->Code1,
               {.Op = opWR, .Kind = kReal, .Operand = static_cast<int32_t>(BlockBytePointer(p, *compare, 1))}, 4);
    TBlockData data(*compare, p.TypeDataSize(fbCMP2));
    data.Bit(0, 0, true);
    data.Real(5, test.Hysteresis);
    data.Real(9, test.Value1);
    data.Real(13, test.Value2);
    data.Byte(17, static_cast<uint8_t>(test.Condition1));
    data.Byte(18, static_cast<uint8_t>(test.Condition2));
    data.Byte(19, static_cast<uint8_t>(test.Join));
    // True is bit 0 and false is bit 1 of the result byte; an early return also leaves the point's
    // later tests unbuilt.
    if (!EventCopy(run, *compare, onTrue, "analog.events TRUE", 0)) return;
    if (!EventCopy(run, *compare, onFalse, "analog.events FALSE", 1)) return;
  }
}
