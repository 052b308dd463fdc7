// The system module's data that has a fixed place: its alarm groups at the start of what the
// retentive space has left, and its central inputs in the system area.
#include <algorithm>

#include "generator/program/BuildRefusal.h"
#include "generator/passes/module/ModulePass.h"
#include "model/HardwareServices.h"

namespace {

constexpr int kAlarmGroupSlot = 4;
constexpr int kCentralInputSlot = 5;
constexpr int32_t kCentralInputAddress = 58;

}  // namespace

void PlaceSystemModuleData(GeneratorRun& run) {
  THardware_Module* system = HW_FindModuleByType(run.Hardware, mtSystemModule);
  TFBProgram& p = run.Program;
  if (!system || p.HardMap.size() < kHardMapSize) return;
  if (TZarizeni* ag = system->Groups[kAlarmGroupSlot].get(); ag && ag->Kind == ikAG) {
    const uint32_t size = ag->InputSize;
    const auto start = static_cast<uint32_t>(p.IndxDataSpaceREM);
    uint32_t address = start + p.ui_PTR_REM;
    // Under the hard map kept blocks may lie anywhere in the space; the groups take the first bytes
    // nothing holds, which without kept blocks is the same place.
    const bool fits = p.ui_PTR_REM + size <= static_cast<uint32_t>(p.LenDataSpaceREM) &&
                      (!p.UseHardMap ||
                       FindFreeBytes(p.HardMap.data(), start, start + static_cast<uint32_t>(p.LenDataSpaceREM),
                                     std::max<uint32_t>(size, 1), &address));
    if (!fits) {
      RefuseRun(p, "No room for the alarm groups: the retentive data space is full");
      return;
    }
    ag->Address = static_cast<int32_t>(address);
    p.ui_PTR_REM = static_cast<uint16_t>(p.ui_PTR_REM + size);
    std::fill_n(p.HardMap.begin() + address, size, 0xFF);
  }
  if (TZarizeni* central = system->Groups[kCentralInputSlot].get(); central && central->Kind == ikDI) {
    central->Area = paS;
    central->Address = kCentralInputAddress;
  }
}
