#pragma once
// The blocks of the time actions (TAW weekly, TAM monthly, TAY yearly, all retentive), each with an
// event hook from its output.
#include "generator/run/GeneratorRunState.h"

// Ends the run when a block is refused; a time of day of 24 hours or more is reported, makes the
// run false and loses only its action.
TPhaseResult BuildTimeActionBlocks(GeneratorRun& run);
