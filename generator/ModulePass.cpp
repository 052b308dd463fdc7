/*
 * Builds the blocks for the project's modules on state shared through the run. The opening label
 * is made first, because the module pass does not start without it. That pass prepares stored
 * references, system data and analog control, loops over the modules, then wires the deferred
 * buttons, stopping at the checks between stages once a refusal is recorded. The small helpers
 * report bad points, resolve events and append instructions.
 */
#include "generator/ModulePass.h"

#include "generator/ActionWalk.h"
#include "generator/BuildRefusal.h"
#include "generator/EventMarking.h"

namespace {

constexpr uint32_t kOpeningLabelCode = 6;

}  // namespace

TPhaseResult MakeOpeningLabel(GeneratorRun& run) {
  run.OpeningLabel = AllocateOrRefuse(fbcai, false, nullptr, kOpeningLabelName, &run.Program, nullptr, false);
  if (!run.OpeningLabel) return TPhaseResult::EndRun;
  run.CodeAddress += kOpeningLabelCode;
  return TPhaseResult::Continue;
}

TPhaseResult BuildModuleBlocks(GeneratorRun& run) {
  // Without the label or EndIL the run ends before anything is placed.
  if (!run.OpeningLabel || !run.EndIL) return TPhaseResult::EndRun;
  KeepStoredReferences(run);
  PlaceSystemModuleData(run);
  if (RunRefused(run.Program)) return TPhaseResult::EndRun;
  BuildAnalogDirectControl(run);
  if (RunRefused(run.Program)) return TPhaseResult::EndRun;
  if (RunModuleLoop(run, PointStepTable()) == TPhaseResult::EndRun) return TPhaseResult::EndRun;
  WireDeferredOneButtons(run);
  return RunRefused(run.Program) ? TPhaseResult::EndRun : TPhaseResult::Continue;
}

void PointInputFault(GeneratorRun& run, const TPointVisit& visit, const std::string& what) {
  run.Report("Point " + std::to_string(visit.Address.FileValue()) + " (module " +
             std::to_string(visit.Module.ModuleID) + ", group " + std::to_string(visit.GroupIndex) + ", point " +
             std::to_string(visit.PointIndex) + ") is left out: " + what);
  // The run's result is now false, but control goes back to the caller, so later points can still
  // be built or reported.
  run.RunResult = false;
}

int LookUpRunEvent(GeneratorRun& run, const std::string& guid) {
  if (!run.Events) return -1;
  int index = -1;
  if (run.EventGuids) {
    index = run.EventGuids->Find(guid);
    // Index 19 gets byte base + 2, bit 3. A base of -1 leaves the event's stored position as it
    // is.
    if (index >= 0 && run.EventPositionBase != -1) {
      TMasterEventList& ev = *(*run.Events)[static_cast<std::size_t>(index)];
      ev.PosByte = run.EventPositionBase + index / 8;
      ev.PosBit = static_cast<int8_t>(index % 8);
    }
  } else {
    MasterEvent_FindByGUID(run.Events, guid, &index, run.EventPositionBase);
  }
  return index;
}

void MarkRunEvent(GeneratorRun& run, int index) {
  if (index >= 0) SetEventList(run.Events, index, &run.EventUseMarks, run.EventPositionBase, run.EventGuids.get());
}

uint32_t EventTriggerBit(const GeneratorRun& run, int index) { return EventTriggerBit(run.Program, index); }

void AppendCode(GeneratorRun& run, TInstrukceList& list, const TInstrukce& instruction, uint32_t size) {
  list.push_back(instruction);
  run.CodeAddress += size;
}
