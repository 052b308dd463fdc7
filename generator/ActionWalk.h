#pragma once
// The walk over the events' actions: for every admitted event its actions become command blocks
// (group, switch and dimmer commands, heating, alarm, timers, counters, calls, system bits, IR,
// voice, SMS and dial), then the block that clears the event's trigger bit.
#include <cstdint>
#include <functional>
#include <string>

#include "automation/Fcetamik.h"
#include "automation/Timeprograms.h"
#include "automation/Udalosti.h"
#include "generator/EventMarking.h"
#include "generator/Plc_program.h"
#include "model/GsmRecords.h"
#include "model/HardwareServices.h"

struct TActionWalkInputs {
  TFBProgram* Program = nullptr;
  const THardwareList* Modules = nullptr;
  TEventList* Events = nullptr;
  const TTimeProgList* TimePrograms = nullptr;
  const TGSMSetup* GSM = nullptr;
  const TIRCodeList* IRCodes = nullptr;
  const TEventGuidIndex* EventGuids = nullptr;  // optional: the called events by GUID
  // A skipped action or a refused value, for config.log; may be empty.
  std::function<void(const std::string&)> Warn;
  // The head of event i, asked for every event of the list in order (empty entries aside), also for
  // one without actions: true builds its actions. A refusal it records (RunRefused) ends the walk.
  // Empty: every event with actions is built.
  std::function<bool(int)> Admitted;
};

// False when a block could not be had (the program's Refusal names the event and the block); the
// run has to end then.
bool WalkEventActions(const TActionWalkInputs& in);

// The trigger bit of event index i: in the event area after the 32 user bits.
uint32_t EventTriggerBit(const TFBProgram& program, int index);
