/*
 * Copies the list's IDs and raw module pointers into a sorted vector once and answers lookups from
 * it; the list must outlive the index, since it owns nothing.
 */
#include "model/ModuleIndex.h"

#include <algorithm>

TModuleIndex::TModuleIndex(const THardwareList* list) {
  if (!list) return;
  FById.reserve(list->size());
  for (const auto& m : *list)
    if (m) FById.emplace_back(m->ModuleID, m.get());
  // Stable, so that of two modules with one ID the one earlier in the list stays.
  std::stable_sort(FById.begin(), FById.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Sorting has put equal IDs side by side, so IDs 7, 3, 7 leave 3, 7.
  FById.erase(std::unique(FById.begin(), FById.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              FById.end());
}

THardware_Module* TModuleIndex::Module(uint16_t id) const {
  // This may land on a larger ID or the end, hence the equality check below.
  auto it = std::lower_bound(FById.begin(), FById.end(), id, [](const auto& e, uint16_t v) { return e.first < v; });
  return it != FById.end() && it->first == id ? it->second : nullptr;
}

TZarizeni* TModuleIndex::FindGroup(const TIOAddress& address, bool usedOnly) const {
  return HW_GroupOfModule(Module(address.ModuleID()), address, usedOnly);
}
