#pragma once
// The run's compile phase: the program built in memory goes into the controller image in the work
// folder. On-line runs only.
#include "automation/Udalosti.h"
#include "generator/program/Plc_program.h"

class GeneratorRun;

// An LD and RES pair on the trigger bit of every event marked ClearTrigger whose trigger bit the
// action walk's "Clear Events" does not already clear, in list order.
TInstrukceList ClearTriggerCode(const TEventList& events, const TFBProgram& program);

// True when the image was compiled and saved; false (the run's result cleared, the reason
// reported, the image file as it was) otherwise.
bool CompileProgramImage(GeneratorRun& run);
