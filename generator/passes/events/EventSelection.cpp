/*
 * Decides event by event whether the walk builds it, and prepares its place, its use mark and its
 * log blocks. PlaceUnusedWebEvents goes over the whole list first, and EventHead then repeats the
 * same test for a single event at its turn. Both read run.EventUseMarks to tell whether an event
 * is in use, and both place an event only while it is unmarked, so the placing has to come before
 * the marking.
 */
#include "generator/passes/events/EventSelection.h"

#include "generator/program/EventMarking.h"
#include "generator/builders/FBBuilderParts.h"
#include "generator/passes/module/ModulePass.h"
#include "generator/builders/PlainBlock.h"

namespace {

constexpr const char* kLogPairName = "LAr";

bool Used(const GeneratorRun& run, int index) { return EventMarked(run.EventUseMarks, static_cast<std::size_t>(index)); }

TMasterEventList* EventAt(const GeneratorRun& run, int index) {
  if (!run.Events || index < 0 || static_cast<std::size_t>(index) >= run.Events->size()) return nullptr;
  return (*run.Events)[static_cast<std::size_t>(index)].get();
}

bool OutsideUse(const TMasterEventList& event) { return event.CanUseOnWWW || event.UseForScada; }

// The copy feeds the event's trigger bit into the log block's input; the log block writes the
// event's ID. Both are asked for before either is looked at.
bool MakeLogPair(GeneratorRun& run, const TMasterEventList& event, uint32_t trigger) {
  TFBProgram& p = run.Program;
  // The log block needs 3 bytes: its input bit in byte 0 and the 16-bit event ID in bytes 1 and 2.
  if (!TypeHoldsBytes(p, fbBoBo, 8) || !TypeHoldsBytes(p, fbLAr, 3)) return false;
  TUsedIO* copy = AllocateBlock(fbBoBo, false, nullptr, kLogPairName, &p, nullptr, false);
  TUsedIO* log = AllocateBlock(fbLAr, false, nullptr, kLogPairName, &p, nullptr, false);
  if (!copy || !log) {
    RefuseRun(p, "its log blocks could not be made");
    return false;
  }
  fbparts::WireCopy(p, *copy, trigger, BlockBitPointer(p, *log, 0, 0));
  TBlockData logData(*log, p.TypeDataSize(fbLAr));
  logData.U16(1, event.EventID);
  return true;
}

}  // namespace

void PlaceUnusedWebEvents(GeneratorRun& run) {
  if (!run.Events) return;
  for (std::size_t i = 0; i < run.Events->size(); ++i) {
    const int index = static_cast<int>(i);
    TMasterEventList* event = EventAt(run, index);
    if (!event || Used(run, index) || !OutsideUse(*event)) continue;
    PlaceEvent(*event, run.EventPositionBase, index);
    MarkRunEvent(run, index);
  }
}

bool EventHead(GeneratorRun& run, int index) {
  TMasterEventList* event = EventAt(run, index);
  if (!event) return false;
  // Read before MarkRunEvent below, which would otherwise hide that the event still needs a place.
  const bool used = Used(run, index);
  if (!used && !OutsideUse(*event)) return false;
  if (!used) PlaceEvent(*event, run.EventPositionBase, index);
  MarkRunEvent(run, index);
  // The log pair is made before the test for actions, so an event that is only logged gets it too.
  // It also precedes the event's action blocks and the block that clears the trigger.
  if (event->LogEvent && !MakeLogPair(run, *event, EventTriggerBit(run, index))) return false;
  return !event->Actions.empty();
}
