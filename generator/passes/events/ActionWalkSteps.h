#pragma once
// What one action's step of the walk knows, and the steps by command family. Each step returns
// false only when the run has to end (a block refused); a skipped action returns true.
#include <cstdint>
#include <string>

#include "generator/passes/events/ActionWalkInputs.h"

struct TActionStep {
  const TActionWalkInputs& In;
  TFBProgram& Program;
  TMasterEventList& Event;
  int EventIndex;
  int ActionIndex;
  const TEventAction& Action;
  uint32_t EventTrigger;  // the event's own trigger bit
  uint32_t Trigger;       // after the action's condition
  TZarizeni* Group;       // the target's used group; null for actions without a point target
  int32_t Target;         // the action's target field

  void Warn(const std::string& text) const {
    if (In.Warn) In.Warn(text);
  }
  // "event "<caption>", action <n>" for messages.
  std::string Where() const;
};

inline int CommandOf(const TEventAction& action) { return action.Code & EventCommandMask; }
inline bool IsGroupForm(const TEventAction& action) { return (action.Code & 0xF000) == EventGroupFormBit; }

// Lighting and binary group commands; the step makes its own condition block.
bool GroupCommandStep(TActionStep& step);
// Switch and dimmer commands on one point; true when the command is one of theirs (handled).
bool PointCommandStep(TActionStep& step, bool* handled);
// IR code, voice, SMS and dial.
bool MessageCommandStep(TActionStep& step, bool* handled);
// Heating modes, alarm groups, event calls, system bits, timers, counters and thermostats.
bool ObjectCommandStep(TActionStep& step, bool* handled);
