#pragma once
// The modules of a list by their ID, for a pass that resolves a reference per action or point: a
// binary search instead of a walk along the list. It finds what HW_FindModule and HW_FindGroup find
// (the first module of an ID) for as long as the list is left unchanged.
#include <cstdint>
#include <utility>
#include <vector>

#include "model/HardwareServices.h"

class TModuleIndex {
 public:
  explicit TModuleIndex(const THardwareList* list);
  THardware_Module* Module(uint16_t id) const;
  // As HW_FindGroup, last error included.
  TZarizeni* FindGroup(const TIOAddress& address, bool usedOnly) const;

 private:
  std::vector<std::pair<uint16_t, THardware_Module*>> FById;  // ascending, one entry per ID
};
