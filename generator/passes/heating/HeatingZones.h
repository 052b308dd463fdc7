#pragma once
// The heating-zone phase: each served zone of the project gets its thermostat, week program and
// room thermometer blocks, an entry of the heating table, its critical-temperature watch, its room
// unit's links and the links and code that drive its valves and heat sources.
#include "generator/run/GeneratorRunState.h"

// Ends the run when a block was refused. Bad zone input is reported, makes the run's result false
// and loses only its own zone or output.
TPhaseResult BuildHeatingZones(GeneratorRun& run);
