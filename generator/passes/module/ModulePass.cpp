/*
 * Creates the opening label and then runs the module phase around it, stopping as soon as the
 * program reports a refusal. MakeOpeningLabel has to come first, because BuildModuleBlocks ends
 * the run without that label or without EndIL, and point steps such as LightStep append code to
 * it. The remaining functions are shared by those steps: they report bad points, look up and mark
 * events, and append instructions while keeping the code address in step.
 */
#include "generator/passes/module/ModulePass.h"

#include "generator/passes/events/ActionWalk.h"
#include "generator/program/BuildRefusal.h"
#include "generator/program/EventMarking.h"

namespace {

constexpr uint32_t kOpeningLabelCode = 6;

}  // namespace

TPhaseResult MakeOpeningLabel(GeneratorRun& run) {
  run.OpeningLabel = AllocateOrRefuse(fbcai, false, nullptr, kOpeningLabelName, &run.Program, nullptr, false);
  if (!run.OpeningLabel) return TPhaseResult::EndRun;
  // The label's own code is counted by hand, as it does not pass through AppendCode.
  run.CodeAddress += kOpeningLabelCode;
  return TPhaseResult::Continue;
}

TPhaseResult BuildModuleBlocks(GeneratorRun& run) {
  if (!run.OpeningLabel || !run.EndIL) return TPhaseResult::EndRun;
  KeepStoredReferences(run);
  PlaceSystemModuleData(run);
  // The two calls above hand back no result, so a refused block shows only in the program; the
  // same holds for the analog step below.
  if (RunRefused(run.Program)) return TPhaseResult::EndRun;
  BuildAnalogDirectControl(run);
  if (RunRefused(run.Program)) return TPhaseResult::EndRun;
  if (RunModuleLoop(run, PointStepTable()) == TPhaseResult::EndRun) return TPhaseResult::EndRun;
  // Runs after the loop has visited the modules, and so needs its own refusal check in the return.
  WireDeferredOneButtons(run);
  return RunRefused(run.Program) ? TPhaseResult::EndRun : TPhaseResult::Continue;
}

void PointInputFault(GeneratorRun& run, const TPointVisit& visit, const std::string& what) {
  run.Fail("Point " + std::to_string(visit.Address.FileValue()) + " (module " +
           std::to_string(visit.Module.ModuleID) + ", group " + std::to_string(visit.GroupIndex) + ", point " +
           std::to_string(visit.PointIndex) + ") is left out: " + what);
}

// Gives -1 when the run has no events; callers treat a negative index as no event.
int LookUpRunEvent(GeneratorRun& run, const std::string& guid) {
  if (!run.Events) return -1;
  return FindEventPlaced(*run.Events, guid, run.EventPositionBase, run.EventGuids.get());
}

void MarkRunEvent(GeneratorRun& run, int index) {
  // A negative index is ignored, so a lookup result can be passed on untested.
  if (index >= 0) SetEventList(run.Events, index, &run.EventUseMarks, run.EventPositionBase, run.EventGuids.get());
}

uint32_t EventTriggerBit(const GeneratorRun& run, int index) { return EventTriggerBit(run.Program, index); }

// The size must match the instruction added, since CodeAddress is the running total.
void AppendCode(GeneratorRun& run, TInstrukceList& list, const TInstrukce& instruction, uint32_t size) {
  list.push_back(instruction);
  run.CodeAddress += size;
}
