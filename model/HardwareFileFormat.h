#pragma once
// What loading and saving the hardware sections share: the index section's name and the rule that
// links a group's use to another group's.
#include "model/Hardware.h"

namespace hwfile {

inline constexpr const char* kIndexSection = "Hardware";

// A group whose LinkedGroup names another group follows that group's Used.
inline void ApplyLinkedGroups(THardware_Module& module) {
  for (auto& g : module.Groups) {
    if (!g) break;
    const int linked = g->LinkedGroup;
    if (linked >= 0 && linked < kModuleGroupSlots && module.Groups[linked]) g->Used = module.Groups[linked]->Used;
  }
}

}  // namespace hwfile
