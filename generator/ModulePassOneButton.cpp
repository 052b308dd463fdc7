// The one-button dimmer command of an event, wired straight from the trigger to the target
// dimmer's input; the event walk leaves these actions out.
#include "automation/EventCommands.h"
#include "generator/FBBuilders.h"
#include "generator/PointStepParts.h"

using namespace stepparts;

namespace {

constexpr int32_t kOneButtonDimmer = et_DMR_ONE;

}  // namespace

bool IsOneButtonDimmerAction(const TEventAction& action) { return (action.Code & 0xFFF) == kOneButtonDimmer; }

void WireOneButtonDimmers(GeneratorRun& run, const TMasterEventList& event, uint32_t source) {
  TFBProgram& p = run.Program;
  for (const auto& action : event.Actions) {
    if (!action || !IsOneButtonDimmerAction(*action)) continue;
    const TIOAddress target = TIOAddress::FromFileValue(action->TargetIO);
    TZarizeni* group = HW_FindGroup(run.Hardware, &target, true);
    if (!group) continue;
    const int32_t key = target.FileValue();
    if (FindBlock(&p, fbDMR2, &key, "")) continue;
    // Only an analog output has a dimmer; any other target gets no wiring.
    if (group->Kind != ikAO || target.IO() >= kGroupPoints || !group->Points[target.IO()].Data.As<TDataAO>())
      continue;
    const std::optional<uint32_t> gated = MakeConditionBlock(&p, action.get(), run.Hardware, source, "");
    if (!gated) return;  // refused: the run ends
    source = *gated;
    if (!TypeHoldsBytes(p, fbBoBo, kCopyBytes)) return;
    TUsedIO* wire = AllocateOrRefuse(fbBoBo, false, nullptr, "et_DMR_ONE", &p, nullptr, false);
    if (!wire) return;
    TUsedIO* dimmer = MakeDMRBlock(&p, group, &target, "");
    if (!Got(run, dimmer, "dimmer of point " + std::to_string(key))) return;
    TBlockData data(*wire, p.TypeDataSize(fbBoBo));
    data.U32(0, source);
    data.U32(4, BlockBitPointer(p, *dimmer, 0, 0));
  }
}
