// An action on a whole binary or lighting group: one command bit in the group's block, which
// passes the command on to the members. Pulse and delay go to the group block whenever the event
// fires; only the command bit waits for the condition.
#include "generator/builders/ActionBlocks.h"
#include "generator/passes/events/ActionWalkSteps.h"
#include "generator/builders/FBBuilders.h"

using namespace actionblocks;

namespace {

struct TGroupCommand {
  int Type;
  const char* Prefix;
  int Bit;
};

std::optional<TGroupCommand> GroupCommandOf(int command) {
  if (command >= et_SA_ON && command <= et_SA_IMP_D) return TGroupCommand{fbB_GRP, "GRP_SA", command - et_SA_ON};
  if (command >= et_DMR_ON && command <= et_DMR_RSTEP)
    return TGroupCommand{fbA_GRP, "GRP_DMR", command - et_DMR_ONE};
  return std::nullopt;
}

bool ValueBlock(TActionStep& step, const TUsedIO& group, uint32_t value, int offset) {
  TUsedIO* block = Allocate(step.Program, fbBo32, &step.Target, "");
  if (!block) return false;
  WireValue(step.Program, *block, step.EventTrigger, value, BlockBytePointer(step.Program, group, offset));
  return true;
}

}  // namespace

bool GroupCommandStep(TActionStep& step) {
  const int command = CommandOf(step.Action);
  const std::optional<TGroupCommand> row = GroupCommandOf(command);
  if (!row) return true;
  TFBProgram& p = step.Program;
  const std::string name = row->Prefix + std::to_string(step.Target - 1);
  TUsedIO* group = MakeGroupBlock(row->Type, &p, name);
  if (!group) {
    if (RunRefused(p)) return false;
    step.Warn(step.Where() + ": the group block " + name + " cannot be made; the action is skipped.");
    return true;
  }
  if (row->Type == fbB_GRP) {
    if ((command == et_SA_IMP || command == et_SA_IMP_D) &&
        !ValueBlock(step, *group, static_cast<uint32_t>(step.Action.Param1), 1))
      return false;
    if (command >= et_SA_ON_D && !ValueBlock(step, *group, static_cast<uint32_t>(step.Action.Delay), 5)) return false;
  }
  const std::optional<uint32_t> trigger =
      MakeConditionBlock(&p, &step.Action, step.In.Modules, step.EventTrigger, "");
  if (!trigger) return false;
  if (step.Action.UseCondition) step.Event.ConditionalAction = true;
  TUsedIO* commandBlock = Allocate(p, fbBoBo, nullptr, name);
  if (!commandBlock) return false;
  WireBits(p, *commandBlock, *trigger, BlockBitPointer(p, *group, 0, row->Bit));
  return true;
}
