// Actions on the program's own objects: heating programs, alarm groups, other events, the user
// bits, timers, counters and thermostats.
#include "generator/builders/ActionBlocks.h"
#include "generator/passes/events/ActionWalk.h"
#include "generator/passes/events/ActionWalkSteps.h"
#include "generator/builders/FBBuilders.h"
#include "platform/DebugOut.h"

using namespace actionblocks;

namespace {

// Matches the 4 bytes that EventTriggerBit skips; the two have to change together.
constexpr int kUserBits = 32;
// Byte of the alarm group block that holds its command bits.
constexpr int kAlarmCommands = 4;
constexpr uint32_t kMaxCounterValue = 0xFFFF;

// A temperature program named by the action; none for another kind or a missing one.
TCasovyProgram* TemperatureProgram(const TActionStep& step) {
  TCasovyProgram* program = TimeProg_FindByGUID(step.In.TimePrograms, step.Action.TargetGUID);
  // A program of another kind is treated as missing, so callers have one null case to handle.
  return program && program->Kind == 0 ? program : nullptr;
}

// Copies the conditioned trigger to the bit at out. io and name only label the block; the wiring
// does not depend on them.
bool Copy(TActionStep& step, const int32_t* io, const std::string& name, uint32_t out) {
  TUsedIO* block = Allocate(step.Program, fbBoBo, io, name);
  if (!block) return false;
  WireBits(step.Program, *block, step.Trigger, out);
  return true;
}

bool Set(TActionStep& step, uint32_t out) {
  TUsedIO* block = Allocate(step.Program, fbSET, &step.Target, "");
  if (!block) return false;
  WireBits(step.Program, *block, step.Trigger, out);
  return true;
}

bool HeatingMode(TActionStep& step, int command) {
  TCasovyProgram* program = TemperatureProgram(step);
  if (!program) {
    step.Warn(step.Where() + ": no temperature program " + step.Action.TargetGUID + "; nothing is generated.");
    return true;
  }
  TFBProgram& p = step.Program;
  TUsedIO* heating = MakeTP4Block(&p, program, program->GUID, program->Caption);
  if (!heating) {
    // A reason already recorded is kept; the general one is written only when the builder left
    // none, so that the run never ends without an explanation.
    if (!RunRefused(p)) RefuseRun(p, "The heating-program block of " + program->Caption + " cannot be made");
    return false;
  }
  // The mode's distance from et_Heat_PRE is its bit in byte 0, so the order of the heating codes
  // has to follow the block's bits.
  return Copy(step, nullptr, "", BlockBitPointer(p, *heating, 0, command - et_Heat_PRE));
}

bool AlarmGroup(TActionStep& step, int command) {
  TUsedIO* group = FindBlock(&step.Program, fbAG, &step.Target, "");
  // No alarm block on the target means nothing to command; the action is dropped without a
  // warning.
  if (!group) return true;
  // Indexed by the distance from et_Alarm_GroupLock: that code takes bit 2, the next one bit 3 and
  // the one after it bit 1. The three codes must therefore be consecutive.
  static constexpr int kBits[] = {2, 3, 1};
  return Copy(step, &step.Target, "", BlockBitPointer(step.Program, *group, kAlarmCommands,
                                                       kBits[command - et_Alarm_GroupLock]));
}

bool CallEvent(TActionStep& step) {
  int called = -1;
  // The GUID index is used when the caller supplies one; otherwise the event list is searched.
  // Either way a negative result means not found.
  if (step.In.EventGuids)
    called = step.In.EventGuids->Find(step.Action.TargetGUID);
  else
    MasterEvent_FindByGUID(step.In.Events, step.Action.TargetGUID, &called, -1);
  if (called < 0) {
    DebugOut("{OXR} GenerujSouborProNahraniDoPLC ");
    step.Warn(step.Where() + ": it calls the event " + step.Action.TargetGUID +
              ", which is not in the list; nothing is generated.");
    return true;
  }
  // The call only sets the other event's trigger bit. Blocks of events with a higher index come
  // later in execution order than this copy, those of lower ones come before it.
  return Copy(step, &called, "call event", EventTriggerBit(step.Program, called));
}

bool UserBit(TActionStep& step, int command) {
  // User bits and trigger bits share one area: bit 32 would be byte 4, bit 0, which is the trigger
  // of event 0. The group is present because WalkAction skips a user bit command without one.
  const int n = TIOAddress::FromFileValue(step.Target).IO();
  // Bits from 32 on are the event trigger bits.
  if (step.Group->Kind != ikBit || n >= kUserBits) {
    step.Warn(step.Where() + ": its target is no user bit 0-31; the action is skipped.");
    return true;
  }
  TFBProgram& p = step.Program;
  TUsedIO* block = Allocate(p, fbBo1, &step.Target, "");
  if (!block) return false;
  // The action number counts from 0 here, while Where() counts from 1.
  block->Comment = step.Event.Caption + " :: " + std::to_string(step.ActionIndex);
  WireValue(p, *block, step.Trigger, command == et_SysBitSet ? 1 : 0, RBit(p, p.IndxDataSpaceNoREM, n));
  return true;
}

bool Timer(TActionStep& step, int command) {
  TFBProgram& p = step.Program;
  TUsedIO* timer = FindBlock(&p, fbTIM, &step.Target, "");
  if (!timer) return true;
  // The commands other than et_TIM_SET each set one bit of byte 0, numbered from et_TIM_STA.
  // Setting the time instead writes 32 bits from byte 1 on.
  if (command != et_TIM_SET) return Set(step, BlockBitPointer(p, *timer, 0, command - et_TIM_STA));
  TUsedIO* block = Allocate(p, fbBo32, &step.Target, "");
  if (!block) return false;
  WireValue(p, *block, step.Trigger, static_cast<uint32_t>(step.Action.Param1), BlockBytePointer(p, *timer, 1));
  return true;
}

// The counter runs once more right after the command, in the same cycle: a second entry in the
// tables, no new data.
bool ReenterCounter(TFBProgram& p, const TUsedIO& counter) {
  // Tail blocks take room in the same table. With MaxFB 100, 90 blocks and 10 tail blocks already
  // fill it. The array sizes are checked as well, because the new entry is written by index.
  const std::size_t used = static_cast<std::size_t>(p.NumFB) + p.TailFBCount;
  if (used >= static_cast<uint16_t>(p.MaxFB) || p.NumFB >= p.FBcode.size() || p.NumFB >= p.FBptr.size()) {
    RefuseRun(p, "No room for the re-entry of the counter block: the block table is full");
    return false;
  }
  p.FBcode[p.NumFB] = fbCNTR;
  // The new entry points at the start of the existing counter's data, so both runs work on the
  // same count.
  p.FBptr[p.NumFB] = BlockBytePointer(p, counter, 0);
  ++p.NumFB;
  return true;
}

bool Counter(TActionStep& step, int command) {
  TFBProgram& p = step.Program;
  TUsedIO* counter = FindBlock(&p, fbCNTR, &step.Target, "");
  if (!counter) return true;
  if (command == et_CNTR_SET) {
    const int32_t value = step.Action.Param1;
    if (value < 0 || static_cast<uint32_t>(value) > kMaxCounterValue) {
      // An unusable value ends the run here instead of skipping the action. The text begins with
      // the action because WalkEventActions puts the event's caption in front.
      RefuseRun(p, "action " + std::to_string(step.ActionIndex + 1) + " sets the counter " +
                       std::to_string(step.Target) + " to " + std::to_string(value) +
                       ", which its 16 bits cannot hold");
      return false;
    }
    TUsedIO* block = Allocate(p, fbBo16, &step.Target, "");
    if (!block) return false;
    WireValue(p, *block, step.Trigger, static_cast<uint32_t>(value), BlockBytePointer(p, *counter, 1));
  } else if (!Set(step, BlockBitPointer(p, *counter, 0, command - et_CNTR_UP))) {
    return false;
  }
  // Must follow the command block made above, so that the second run of the counter finds the
  // command already in its data.
  return ReenterCounter(p, *counter);
}

bool Thermostat(TActionStep& step, int command) {
  TCasovyProgram* program = TemperatureProgram(step);
  if (!program) {
    step.Warn(step.Where() + ": no temperature program " + step.Action.TargetGUID + "; nothing is generated.");
    return true;
  }
  // The thermostat block is looked up by the GUID of its temperature program, not by the action's
  // target.
  TUsedIO* ths = FindBlock(&step.Program, fbTHS, nullptr, program->GUID);
  if (!ths) return true;
  return Copy(step, &step.Target, "", BlockBitPointer(step.Program, *ths, 0, command == et_THS_ON ? 2 : 3));
}

}  // namespace

bool ObjectCommandStep(TActionStep& step, bool* handled) {
  const int command = CommandOf(step.Action);
  *handled = true;
  // Heating is a range of codes and is taken out before the switch, which lists the others singly.
  if (command >= et_Heat_PRE && command <= et_Heat_OFF) return HeatingMode(step, command);
  switch (command) {
    case et_Alarm_GroupLock:
    case et_Alarm_GroupUnLock:
    case et_Alarm_GroupRefresh: return AlarmGroup(step, command);
    case et_UserEvent: return CallEvent(step);
    case et_SysBitSet:
    case et_SysBitRes: return UserBit(step, command);
    case et_TIM_STA:
    case et_TIM_STO:
    case et_TIM_RES:
    case et_TIM_SET: return Timer(step, command);
    case et_CNTR_UP:
    case et_CNTR_DOWN:
    case et_CNTR_RES:
    case et_CNTR_SET: return Counter(step, command);
    case et_THS_ON:
    case et_THS_OFF: return Thermostat(step, command);
    default: *handled = false; return true;
  }
}
