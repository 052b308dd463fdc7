/*
 * Looks an event up by GUID and, if the rule admits it, wires a copy block from the source bit to
 * its trigger bit.
 */
#include "generator/passes/events/EventLink.h"

#include "generator/passes/module/PointStepParts.h"

TEventLinkResult MakeEventLink(GeneratorRun& run, uint32_t source, const std::string& guid, const std::string& name,
                               TEventLinkRule rule) {
  TEventLinkResult result;
  result.Index = stepparts::FindEvent(run, guid);
  if (result.Index < 0) return result;
  const bool fires = stepparts::EventFires(run, result.Index);
  if (!fires && !rule.LinkFoundEvent) return result;
  if (fires && rule.Mark) MarkRunEvent(run, result.Index);
  // Only a refused copy clears Ok; the early returns above leave it true.
  result.Ok = stepparts::WireBits(run, fbBoBo, name, source, EventTriggerBit(run, result.Index));
  result.Linked = result.Ok;
  return result;
}
