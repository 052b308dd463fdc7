#pragma once
// The walk over the events' actions: for every admitted event its actions become command blocks
// (group, switch and dimmer commands, heating, alarm, timers, counters, calls, system bits, IR,
// voice, SMS and dial), then the block that clears the event's trigger bit.
#include <cstdint>

#include "generator/passes/events/ActionWalkInputs.h"
#include "generator/program/Plc_program.h"

// False when a block could not be had (the program's Refusal names the event and the block); the
// run has to end then.
bool WalkEventActions(const TActionWalkInputs& in);

// The trigger bit of event index i: in the event area after the 32 user bits.
uint32_t EventTriggerBit(const TFBProgram& program, int index);
