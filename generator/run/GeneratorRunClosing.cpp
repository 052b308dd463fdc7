// The run's closing building phases: the event action walk and the direct control and end code.
#include "generator/passes/events/ActionWalk.h"
#include "generator/passes/DirectControl.h"
#include "generator/passes/events/EventSelection.h"
#include "generator/run/GeneratorRun.h"
#include "generator/run/HardwareDeclarations.h"
#include "generator/run/ProgramClosing.h"
#include "generator/image/ProgramImagePhase.h"
#include "generator/image/TableFilePhase.h"

namespace {

void LogWarning(GeneratorRun& run, const std::string& text) { run.ConfigLogText(text); }

}  // namespace

TPhaseResult GeneratorRun::ActionWalkPhase() {
  TActionWalkInputs in;
  in.Program = &Program;
  in.Modules = Hardware;
  in.Events = Events;
  in.TimePrograms = TimePrograms;
  in.GSM = GSMSetup;
  in.IRCodes = &IRCodes;
  in.EventGuids = EventGuids.get();
  in.Warn = [this](const std::string& text) { LogWarning(*this, text); };
  PlaceUnusedWebEvents(*this);
  in.Admitted = [this](int index) { return EventHead(*this, index); };
  if (WalkEventActions(in)) return TPhaseResult::Continue;
  Report(Program.Refusal.empty() ? "The event actions could not be built." : Program.Refusal);
  return TPhaseResult::EndRun;
}

TPhaseResult GeneratorRun::DirectControlPhase() {
  TDirectControlInputs in;
  in.Program = &Program;
  in.Modules = Hardware;
  in.CodeSize = &CodeAddress;
  in.Scratch = &DirectControlBytes;
  in.HDMode = SwitchSet(TRunSwitch::HD);
  in.NoSysButton = SwitchSet(TRunSwitch::NoSysButton);
  in.ImagePlaced = Online();
  in.Warn = [this](const std::string& text) { LogWarning(*this, text); };
  if (MakeDirectControlCode(in) && MakeEndCode(in)) return TPhaseResult::Continue;
  Report(Program.Refusal.empty() ? "The direct control code could not be built." : Program.Refusal);
  return TPhaseResult::EndRun;
}

void GeneratorRun::WriteModuleDeclarations() {
  // A debug output: the run goes on without it.
  if (!WriteHardwareDeclarations(Hardware, false, WorkDir)) LogWarning(*this, "konfig_debug.st cannot be written.");
}

bool CloseProgram(GeneratorRun& run) {
  // The table file follows also a failed compile, so that its dumps show what the run had.
  const bool compiled = CompileProgramImage(run);
  const bool table = WriteControllerTable(run);
  return compiled && table && run.RunResult;
}
