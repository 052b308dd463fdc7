// The loop over every module of the list: its module-level blocks, then every point of its ten
// group slots through the step of the group's kind.
#include <exception>

#include "generator/program/BuildRefusal.h"
#include "generator/passes/module/ModulePass.h"
#include "platform/DebugOut.h"

namespace {

const TPointStepRow* RowFor(std::span<const TPointStepRow> steps, int32_t kind, bool used) {
  for (const TPointStepRow& row : steps) {
    if (!used && !row.EvenUnused) continue;
    if (row.Kinds[0] == kind || (row.Kinds[1] != ikNone && row.Kinds[1] == kind)) return &row;
  }
  return nullptr;
}

// False when the run has to end.
bool ModulePass(GeneratorRun& run, THardware_Module& module, std::span<const TPointStepRow> steps) {
  BuildModuleLevelBlocks(run, module);
  if (RunRefused(run.Program)) return false;
  for (int g = 0; g < kModuleGroupSlots; ++g) {
    TZarizeni* group = module.Groups[static_cast<std::size_t>(g)].get();
    if (!group) continue;
    const TPointStepRow* row = RowFor(steps, group->Kind, group->Used);
    if (!row || !row->Step) continue;
    for (int i = 0; i < kGroupPoints; ++i) {
      TIOZarizeni& point = group->Points[static_cast<std::size_t>(i)];
      if (point.Absent || !point.Data) continue;
      const TPointVisit visit{module, *group, g, i, point,
                              TIOAddress::Make(module.ModuleID, static_cast<uint8_t>(g), static_cast<uint8_t>(i))};
      row->Step(run, visit);
      if (RunRefused(run.Program)) return false;
    }
  }
  return true;
}

}  // namespace

TPhaseResult RunModuleLoop(GeneratorRun& run, std::span<const TPointStepRow> steps) {
  if (!run.Hardware) return TPhaseResult::Continue;
  for (auto& module : *run.Hardware) {
    if (!module) continue;
    try {
      if (!ModulePass(run, *module, steps)) return TPhaseResult::EndRun;
    } catch (const std::exception& e) {
      // What the module got so far stays; the run goes on with the next module but cannot succeed.
      DebugOut("{OXR} GenerujSouborProNahraniDoPLC catch::vstupni bloky");
      run.Fail("The blocks of module " + std::to_string(module->ModuleID) + " (type " +
               std::to_string(module->TypeCode) + ") could not all be built: " + e.what());
    } catch (...) {
      DebugOut("{OXR} GenerujSouborProNahraniDoPLC catch::vstupni bloky");
      run.Fail("The blocks of module " + std::to_string(module->ModuleID) + " (type " +
               std::to_string(module->TypeCode) + ") could not all be built.");
    }
  }
  return TPhaseResult::Continue;
}
