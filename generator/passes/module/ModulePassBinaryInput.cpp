// A binary input point: the image set of an inverted input in "str_IL", then its input block and
// the copies of its four outputs into the bits of the events chosen for them.
#include <array>

#include "generator/builders/FBBuilders.h"
#include "generator/passes/module/PointStepParts.h"

using namespace stepparts;

namespace {

constexpr int kSystemByte = 2;
constexpr int kOutputs = 2;

void SetInvertedImage(GeneratorRun& run, const TPointVisit& visit) {
  TFBProgram& p = run.Program;
  TInstrukceList& code = run.StrIL->Code1;
  if (code.empty()) {
    Emit(run, code, opLD, kBit, MakePointer(paS, kSystemByte, 3, &p.AreaMap));
    Emit(run, code, opOR, kBit, MakePointer(paS, kSystemByte, 4, &p.AreaMap));
  }
  // The group's own area: the system module's central inputs lie in S, not in X.
  Emit(run, code, opSET, kBit,
       MakePointer(visit.Group.Area, static_cast<uint32_t>(visit.Group.Address), visit.PointIndex, &p.AreaMap));
}

}  // namespace

void BinaryInputStep(GeneratorRun& run, const TPointVisit& visit) {
  const TDataDI* record = visit.Point.Data.As<TDataDI>();
  if (!record) {
    PointInputFault(run, visit, "its data is not that of a binary input");
    return;
  }
  if (record->Negated) SetInvertedImage(run, visit);

  struct TTrigger {
    int Event;
    int Bit;
    const char* Text;
  };
  const std::array<TTrigger, 4> triggers = {{
      {FindEvent(run, record->OnEvent), 0, " IM.ACT to "},
      {FindEvent(run, record->OffEvent), 1, " IM.DEACT to "},
      {FindEvent(run, record->OnLongEvent), 2, " IM.ACT_Long to "},
      {FindEvent(run, record->OffLongEvent), 3, " IM.DEACT_Long to "},
  }};
  bool anyEvent = false;
  for (const TTrigger& t : triggers) anyEvent = anyEvent || t.Event >= 0;
  if (!anyEvent && !run.PlanUses(visit.Address.FileValue()) && !visit.Point.Scada) return;

  TFBProgram& p = run.Program;
  TUsedIO* im = MakeIMBlock(&p, &visit.Group, &visit.Address, "", visit.Point.Caption, -1);
  if (!Got(run, im, "input block of point " + std::to_string(visit.Address.FileValue()))) return;
  TBlockData data(*im, p.TypeDataSize(fbIM));
  data.Bit(1, 0, record->Active);
  data.Bit(1, 1, record->Negated);
  data.Bit(1, 2, record->PushDistinction);

  for (const TTrigger& t : triggers) {
    if (t.Event < 0 || !EventFires(run, t.Event)) continue;
    MarkRunEvent(run, t.Event);
    const uint32_t source = BlockBitPointer(p, *im, kOutputs, t.Bit);
    if (!WireBits(run, fbBoBo, TriggerName(visit, t.Text, GuidOf(run, t.Event)), source, EventTriggerBit(run, t.Event)))
      return;
    WireOneButtonDimmers(run, *RunEvent(run, t.Event), source);
    if (RunRefused(p)) return;
  }
}
