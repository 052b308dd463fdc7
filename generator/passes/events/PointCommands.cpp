// Switch and dimmer commands on one output: value blocks that write a time or level into the
// output block, and the command block that sets the command's input bit. The output block itself
// runs after all command blocks.
#include <bit>

#include "generator/builders/ActionBlocks.h"
#include "generator/passes/events/ActionWalkSteps.h"
#include "generator/builders/FBBuilders.h"

using namespace actionblocks;

namespace {

// Byte offsets in the switch block: the command bits are in byte 0, the 32-bit pulse time starts
// at byte 1 and the 32-bit delay right behind it at byte 5.
constexpr int kSAPulse = 1;
constexpr int kSADelay = 5;
constexpr int kDMRLevel = 30;

bool IsSwitchCommand(int c) { return c >= et_SA_ON && c <= et_SA_IMP_D; }
bool IsDimmerCommand(int c) { return c >= et_DMR_ON && c <= et_DMR_RSTEP; }
bool HasLevel(int c) { return c == et_DMR_LEVEL || c == et_DMR_RLEVEL || c == et_DMR_STEP || c == et_DMR_RSTEP; }

// The value blocks are allocated before the command block, so time and delay are in place when the
// command bit is set. All wiring waits for the switch block, because the output addresses lie in
// its data.
bool SwitchCommand(TActionStep& step, int command) {
  TFBProgram& p = step.Program;
  const TIOAddress ref = TIOAddress::FromFileValue(step.Target);
  TUsedIO* pulse = nullptr;
  TUsedIO* delay = nullptr;
  if (command == et_SA_IMP || command == et_SA_IMP_D) {
    if (!(pulse = Allocate(p, fbBo32, &step.Target, ""))) return false;
  }
  // Relies on the delayed commands being the last switch codes, from et_SA_ON_D up to et_SA_IMP_D.
  if (command >= et_SA_ON_D) {
    if (!(delay = Allocate(p, fbBo32, &step.Target, ""))) return false;
  }
  TUsedIO* commandBlock = Allocate(p, fbBoBo, &step.Target, "");
  if (!commandBlock) return false;
  TUsedIO* sa = MakeSABlock(&p, step.Group, &ref, "", false);
  if (!sa) {
    // Keeps the builder's own reason when it recorded one.
    if (!RunRefused(p)) RefuseRun(p, "The switch block of point " + std::to_string(step.Target) + " cannot be made");
    return false;
  }
  WireBits(p, *commandBlock, step.Trigger, BlockBitPointer(p, *sa, 0, command - et_SA_ON));
  if (pulse) {
    WireValue(p, *pulse, step.Trigger, static_cast<uint32_t>(step.Action.Param1), BlockBytePointer(p, *sa, kSAPulse));
    // The index lies inside the group because WalkAction compared it with Count.
    const TIOZarizeni& point = step.Group->Points[ref.IO()];
    pulse->ScadaPublish = point.Scada ? 1 : 0;
    pulse->ScadaName = HW_GetIOName(*step.Group, ref.IO());
    pulse->HWAddress = step.Target;
  }
  if (delay)
    WireValue(p, *delay, step.Trigger, static_cast<uint32_t>(step.Action.Delay), BlockBytePointer(p, *sa, kSADelay));
  return true;
}

bool DimmerCommand(TActionStep& step, int command) {
  TFBProgram& p = step.Program;
  // Analog outputs take no dimmer commands.
  if (FindBlock(&p, fbDMR2, &step.Target, "")) return true;
  const TIOAddress ref = TIOAddress::FromFileValue(step.Target);
  TUsedIO* level = nullptr;
  // The level block comes ahead of the command block, so the dimmer's command bit is set after the
  // new level has been written.
  if (HasLevel(command) && !(level = Allocate(p, fbBo32, &step.Target, ""))) return false;
  TUsedIO* commandBlock =
      Allocate(p, fbBoBo, &step.Target, "et_DMR_ONE && et_DMR_STEP : " + EventAction_CodeToKey(command));
  if (!commandBlock) return false;
  TUsedIO* dmr = MakeDMRBlock(&p, step.Group, &ref, "");
  if (!dmr) {
    if (!RunRefused(p)) RefuseRun(p, "The dimmer block of point " + std::to_string(step.Target) + " cannot be made");
    return false;
  }
  // Bits count from et_DMR_ONE, although IsDimmerCommand starts its range at et_DMR_ON;
  // GroupCommandOf numbers its dimmer bits the same way.
  WireBits(p, *commandBlock, step.Trigger, BlockBitPointer(p, *dmr, 0, command - et_DMR_ONE));
  // bit_cast passes the four bytes of Level on unchanged, where a static_cast could convert the
  // number.
  if (level)
    WireValue(p, *level, step.Trigger, std::bit_cast<uint32_t>(step.Action.Level), BlockBytePointer(p, *dmr, kDMRLevel));
  return true;
}

}  // namespace

bool PointCommandStep(TActionStep& step, bool* handled) {
  const int command = CommandOf(step.Action);
  *handled = IsSwitchCommand(command) || IsDimmerCommand(command);
  // A switch or dimmer command without a group stays handled but builds nothing, so no other
  // family tries it and neither builder meets a null group.
  if (!*handled || !step.Group) return true;
  return IsSwitchCommand(command) ? SwitchCommand(step, command) : DimmerCommand(step, command);
}
