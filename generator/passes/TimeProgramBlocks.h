#pragma once
// The blocks of the on/off week programs (TP2, retentive, sixteen switch points a day) and of the
// date segments (TP1), each with an event hook from its switch-on and its switch-off output.
// Temperature programs get their blocks from the heating zones.
#include "generator/run/GeneratorRunState.h"

// Ends the run when a block is refused; a switch minute above 1440 or a segment date outside the
// calendar is reported, makes the run false and loses only its program.
TPhaseResult BuildTimeProgramBlocks(GeneratorRun& run);
