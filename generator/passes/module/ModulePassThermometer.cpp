// A thermometer point: its block and a copy of each limit flag into the bit of its event.
#include <array>

#include "generator/program/BlockFields.h"
#include "generator/builders/FBBuilders.h"
#include "generator/passes/module/PointStepParts.h"

using namespace stepparts;

void ThermometerStep(GeneratorRun& run, const TPointVisit& visit) {
  const TDataTeplomer* record = visit.Point.Data.As<TDataTeplomer>();
  if (!record) {
    PointInputFault(run, visit, "its data is not that of a thermometer");
    return;
  }
  // Event is negative when the limit names no event; Bit is the limit's place in the block's flag
  // byte.
  struct TLimit {
    int Event;
    int Bit;
    const char* Text;
  };
  const std::array<TLimit, 4> limits = {{
      {FindEvent(run, record->HighOnEvent), 0, " THM.HiACT to "},
      {FindEvent(run, record->HighOffEvent), 1, " THM.HiDeACT to "},
      {FindEvent(run, record->LowOnEvent), 2, " THM.LoACT to "},
      {FindEvent(run, record->LowOffEvent), 3, " THM.LoDeACT to "},
  }};
  bool anyEvent = false;
  for (const TLimit& l : limits) anyEvent = anyEvent || l.Event >= 0;
  // A thermometer that fires no event, is not used by a plan and is not marked for Scada gets no
  // block.
  if (!anyEvent && !run.PlanUses(visit.Address.FileValue()) && !visit.Point.Scada) return;

  TFBProgram& p = run.Program;
  TUsedIO* thm = MakeTHMBlock(&p, &visit.Group, record, &visit.Address, "", visit.Point.Caption);
  // A null block refuses the whole run, so the wiring below can rely on it.
  if (!Got(run, thm, "thermometer block of point " + std::to_string(visit.Address.FileValue()))) return;
  for (const TLimit& l : limits) {
    if (l.Event < 0) continue;
    MarkRunEvent(run, l.Event);
    // Each limit with an event gets its own copy block, named from the point's address, the text
    // and the event's GUID. For the low limit, flag bit 2 is copied to the event's trigger bit.
    if (!WireBits(run, fbBoBo, TriggerName(visit, l.Text, GuidOf(run, l.Event)),
                  BlockBitPointer(p, *thm, thmfield::kLimitFlags, l.Bit), EventTriggerBit(run, l.Event)))
      return;
  }
}
