#pragma once
// What the walk over the events' actions reads: the program, the modules, the lists, and the
// caller's hooks for warnings and for the head of each event.
#include <cstdint>
#include <functional>
#include <string>

#include "automation/Fcetamik.h"
#include "automation/Timeprograms.h"
#include "automation/Udalosti.h"
#include "generator/program/EventMarking.h"
#include "generator/program/Plc_program.h"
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
