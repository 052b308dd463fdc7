// The block references the project stored in its points at the last upload. Under the hard map the
// blocks that hold state keep their register bytes from one upload to the next; every other
// reference is rebuilt.
#include <algorithm>

#include "generator/program/FBTypeTable.h"
#include "generator/passes/module/ModulePass.h"

namespace {

bool KeptUnderHardMap(int32_t type) {
  switch (type) {
    case fbSA: case fbDMR: case fbDMR2: case fbCNTR: case fbTIM: case fbAG:
      return true;
    default:
      return false;
  }
}

// A stored range is trusted only inside the space its type belongs to and on bytes nothing else has
// taken: a damaged address would mark bytes outside the map, two points with one address would
// share their data.
bool ReserveStoredRange(TFBProgram& p, int32_t type, int32_t address) {
  const bool retentive = FBTypeIsRetentive(type);
  const int64_t start = retentive ? p.IndxDataSpaceREM : p.IndxDataSpaceNoREM;
  const int64_t length = retentive ? p.LenDataSpaceREM : p.LenDataSpaceNoREM;
  const int64_t size = p.TypeDataSize(type);
  if (size <= 0 || address < start || address + size > start + length) return false;
  if (p.HardMap.size() < static_cast<std::size_t>(start + length)) return false;
  const auto first = p.HardMap.begin() + address;
  if (std::any_of(first, first + size, [](uint8_t b) { return b != 0; })) return false;
  std::fill(first, first + size, 0xFF);
  return true;
}

}  // namespace

void KeepStoredReferences(GeneratorRun& run) {
  if (!run.Online() || !run.Hardware) return;
  TFBProgram& p = run.Program;
  for (auto& module : *run.Hardware) {
    if (!module) continue;
    for (auto& group : module->Groups) {
      if (!group) continue;
      if (group->Kind == ikBit) {
        group->Area = paR;
        group->Address = p.IndxDataSpaceNoREM;
        if (static_cast<std::size_t>(p.IndxDataSpaceNoREM) < p.HardMap.size()) p.HardMap[p.IndxDataSpaceNoREM] = 0xFF;
      }
      for (auto& point : group->Points) {
        if (point.Absent || point.FBType == 0) continue;
        if (p.UseHardMap && KeptUnderHardMap(point.FBType) && ReserveStoredRange(p, point.FBType, point.FBAddress))
          continue;
        point.FBType = 0;
        point.FBAddress = 0;
      }
    }
  }
}
