// The order of the walk: events in list order, their actions in list order, each event closed by
// the block that clears its trigger bit. Allocation order is the controller's execution order.
#include "generator/passes/events/ActionWalk.h"

#include "generator/builders/ActionBlocks.h"
#include "generator/passes/events/ActionWalkSteps.h"
#include "generator/builders/FBBuilders.h"
#include "model/ModuleIndex.h"
#include "platform/DebugOut.h"

using namespace actionblocks;

namespace {

// Commands whose target is no point: they go on without a group.
bool NeedsNoGroup(int command) {
  // The heating modes are tested as a range, so the codes from et_Heat_PRE to et_Heat_OFF must
  // stay contiguous, with no command that needs a group between them.
  return (command >= et_Heat_PRE && command <= et_Heat_OFF) || command == et_THS_ON || command == et_THS_OFF ||
         command == et_SMS_SEND || command == et_GSM_DIAL || command == et_UserEvent;
}

// The trigger bit is both the condition and the output: while it is set, the block writes 0 over
// it. It has to be allocated after the event's actions, because they read the same bit.
bool ClearEvent(TFBProgram& p, uint32_t trigger) {
  TUsedIO* clear = Allocate(p, fbBo1, nullptr, "Clear Events");
  if (!clear) return false;
  WireValue(p, *clear, trigger, 0, trigger);
  return true;
}

bool WalkAction(const TActionWalkInputs& in, const TModuleIndex& modules, TMasterEventList& event, int eventIndex,
                int actionIndex, const TEventAction& action, uint32_t trigger) {
  TFBProgram& p = *in.Program;
  // Trigger starts out equal to EventTrigger and Group as null; both are filled in further down,
  // once the lookup and the condition block have succeeded.
  TActionStep step{in, p, event, eventIndex, actionIndex, action, trigger, trigger, nullptr, action.TargetIO};
  // The group form leaves before the point lookup because its target is a group number counted
  // from 1, not a point address.
  if (IsGroupForm(action)) return GroupCommandStep(step);

  const int command = CommandOf(action);
  const TIOAddress ref = TIOAddress::FromFileValue(action.TargetIO);
  step.Group = modules.FindGroup(ref, true);
  if (!step.Group && !NeedsNoGroup(command)) {
    DebugOut("{OXR} [DEBUG INFO] GenerujSouborProNahraniDoPLC nastav_zarizeni==NULL");
    step.Warn(step.Where() + ": its target " + std::to_string(action.TargetIO) +
              " is in no used group; the action is skipped.");
    return true;
  }
  if (command == et_DMR_ONE) return true;
  // Every builder indexes the group's points by the reference; a point past the group's end would
  // read another group's data.
  if (step.Group && !NeedsNoGroup(command) && ref.IO() >= step.Group->Count) {
    // Points count from 0, so in a group of 8 the reference 7 passes and 8 is skipped.
    step.Warn(step.Where() + ": its target names point " + std::to_string(ref.IO()) + " of a group of " +
              std::to_string(step.Group->Count) + " points; the action is skipped.");
    return true;
  }

  // The condition block is allocated ahead of the command blocks, so its result is ready when they
  // run in the same pass.
  const std::optional<uint32_t> conditioned = MakeConditionBlock(&p, &action, in.Modules, trigger, "");
  if (!conditioned) return false;
  step.Trigger = *conditioned;
  if (action.UseCondition) event.ConditionalAction = true;

  bool handled = false;
  // The families are tried in turn until one sets handled. A command that none of them knows
  // returns true and gets no command block.
  if (!PointCommandStep(step, &handled)) return false;
  if (!handled && !MessageCommandStep(step, &handled)) return false;
  if (!handled && !ObjectCommandStep(step, &handled)) return false;
  return true;
}

bool WalkEvent(const TActionWalkInputs& in, const TModuleIndex& modules, TMasterEventList& event, int index) {
  TFBProgram& p = *in.Program;
  const uint32_t trigger = EventTriggerBit(p, index);
  for (std::size_t j = 0; j < event.Actions.size(); ++j) {
    const TEventAction* action = event.Actions[j].get();
    if (!action) continue;
    if (!WalkAction(in, modules, event, index, static_cast<int>(j), *action, trigger)) return false;
    // A step may return true although a refusal was recorded on its way, so the program is asked
    // again before the next action.
    if (RunRefused(p)) return false;
  }
  // Reached even when every action was skipped, so an event with a non-empty action list still has
  // its trigger cleared.
  if (!ClearEvent(p, trigger)) return false;
  event.Compiled = true;
  return true;
}

}  // namespace

std::string TActionStep::Where() const {
  return "Event \"" + Event.Caption + "\", action " + std::to_string(ActionIndex + 1);
}

uint32_t EventTriggerBit(const TFBProgram& program, int index) {
  // The 4 bytes skipped are the 32 user bits. Event 10 lands in byte 4 + 1 = 5 of the area, bit 2.
  return RBit(program, program.IndxDataSpaceNoREM + 4 + index / 8, index % 8);
}

bool WalkEventActions(const TActionWalkInputs& in) {
  if (!in.Program || !in.Events) return true;
  TFBProgram& p = *in.Program;
  if (RunRefused(p)) return false;
  // Every action looks its target's group up.
  const TModuleIndex modules(in.Modules);
  for (std::size_t i = 0; i < in.Events->size(); ++i) {
    TMasterEventList* event = (*in.Events)[i].get();
    if (!event) continue;
    const int index = static_cast<int>(i);
    if (in.Admitted && !in.Admitted(index)) {
      // A false from the hook means either "do not build this event" or "the run was refused";
      // only the recorded refusal tells them apart.
      if (!RunRefused(p)) continue;
      p.Refusal = "Event \"" + event->Caption + "\": " + p.Refusal;
      return false;
    }
    // Tested after the hook, so an event without actions still gets its head.
    if (event->Actions.empty()) continue;
    if (!WalkEvent(in, modules, *event, index)) {
      const std::string reason = RunRefused(p) ? p.Refusal : "a block could not be made";
      p.Refusal = "Event \"" + event->Caption + "\": " + reason;
      return false;
    }
  }
  return true;
}
