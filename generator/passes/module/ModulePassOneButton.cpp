// The one-button dimmer command of an event, wired straight from the trigger to the target
// dimmer's input; the event walk leaves these actions out.
#include "automation/EventCommands.h"
#include "generator/builders/FBBuilders.h"
#include "generator/builders/PlainBlock.h"
#include "generator/passes/module/PointStepParts.h"

using namespace stepparts;

namespace {

constexpr int32_t kOneButtonDimmer = et_DMR_ONE;
constexpr int kCountValue = 1;
constexpr int kIn1 = 4;

// The counter or timer group a condition reads, else null.
TZarizeni* CountingCondition(const GeneratorRun& run, const TEventAction& action) {
  if (!action.UseCondition) return nullptr;
  const TIOAddress ref = TIOAddress::FromFileValue(action.ConditionIO);
  TZarizeni* group = HW_FindGroup(run.Hardware, &ref, true);
  return group && (group->Kind == ikCNTR || group->Kind == ikTIM) ? group : nullptr;
}

// After the loop: the condition reads the counter or timer block this run made, not the address
// the point held. None when the run made no such block, or the condition was refused.
std::optional<uint32_t> CountingGate(GeneratorRun& run, const TMasterEventList& event, const TEventAction& action,
                                     const TZarizeni& group, uint32_t source) {
  TFBProgram& p = run.Program;
  const int32_t key = action.ConditionIO;
  const TUsedIO* counter = FindBlock(&p, group.Kind == ikCNTR ? fbCNTR : fbTIM, &key, "");
  if (!counter) {
    run.Fail("A one-button dimmer action of the event \"" + event.Caption + "\" is conditioned on " +
             std::to_string(key) + ", which has no block in this program; the action is left out.");
    return std::nullopt;
  }
  const std::size_t before = p.FBList.size();
  const std::optional<uint32_t> gated = MakeConditionBlock(&p, &action, run.Hardware, source, "");
  if (gated && p.FBList.size() > before) {
    const TUsedIO& condition = p.FBList[p.FBList.size() - 1];
    TBlockData(condition, p.TypeDataSize(condition.FBType)).U32(kIn1, BlockBytePointer(p, *counter, kCountValue));
  }
  return gated;
}

void Wire(GeneratorRun& run, const TMasterEventList& event, std::size_t from, uint32_t source, bool afterLoop) {
  TFBProgram& p = run.Program;
  for (std::size_t i = from; i < event.Actions.size(); ++i) {
    const TEventAction* action = event.Actions[i].get();
    if (!action || !IsOneButtonDimmerAction(*action)) continue;
    const TIOAddress target = TIOAddress::FromFileValue(action->TargetIO);
    TZarizeni* group = HW_FindGroup(run.Hardware, &target, true);
    if (!group) continue;
    const int32_t key = target.FileValue();
    if (FindBlock(&p, fbDMR2, &key, "")) continue;
    // Only an analog output has a dimmer; any other target gets no wiring.
    if (group->Kind != ikAO || target.IO() >= kGroupPoints || !group->Points[target.IO()].Data.As<TDataAO>())
      continue;
    std::optional<uint32_t> gated;
    if (const TZarizeni* counting = CountingCondition(run, *action)) {
      if (!afterLoop) {
        // The counters and timers are not all built yet; this action and the ones chained after it wait.
        run.DeferredOneButtons.push_back({&event, i, source});
        return;
      }
      gated = CountingGate(run, event, *action, *counting, source);
      if (!gated) {
        if (RunRefused(p)) return;
        continue;
      }
    } else {
      gated = MakeConditionBlock(&p, action, run.Hardware, source, "");
      if (!gated) return;  // refused: the run ends
    }
    source = *gated;
    TUsedIO* wire = AllocatePlainBlock(p, fbBoBo, false, "et_DMR_ONE", kCopyBytes);
    if (!wire) return;
    TUsedIO* dimmer = MakeDMRBlock(&p, group, &target, "");
    if (!Got(run, dimmer, "dimmer of point " + std::to_string(key))) return;
    fbparts::WireCopy(p, *wire, source, BlockBitPointer(p, *dimmer, 0, 0));
  }
}

}  // namespace

bool IsOneButtonDimmerAction(const TEventAction& action) { return (action.Code & 0xFFF) == kOneButtonDimmer; }

void WireOneButtonDimmers(GeneratorRun& run, const TMasterEventList& event, uint32_t source) {
  Wire(run, event, 0, source, false);
}

void WireDeferredOneButtons(GeneratorRun& run) {
  const std::vector<TDeferredOneButton> deferred = std::move(run.DeferredOneButtons);
  run.DeferredOneButtons.clear();
  for (const TDeferredOneButton& d : deferred) {
    Wire(run, *d.Event, d.From, d.Source, true);
    if (RunRefused(run.Program)) return;
  }
}
