#pragma once
// The alarm zones: each zone's input sets the trigger bit of its delay type in the AG blocks of its
// groups, and an HwLAr block logs the zone while the input is active and one of its groups guards.
// The code goes into the two code lists of the run's alarm code block.
#include "generator/run/GeneratorRunState.h"

// Needs run.AlarmCodeBlock (BuildAlarmGroups). A zone whose point cannot be one is reported and
// makes the run false; a refused block ends the run.
TPhaseResult BuildAlarmZones(GeneratorRun& run);
