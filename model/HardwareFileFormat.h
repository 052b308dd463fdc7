#pragma once
// What loading and saving the hardware sections share: the index section's name and the rule that
// links a group's use to another group's.
#include <string>

#include "model/Hardware.h"

class TMemIniFile;

namespace hwfile {

inline constexpr const char* kIndexSection = "Hardware";

// The module section of the index key exists and its header can be read as a module (a type code,
// master and line 0-2). A section that fails this is left out of the list by a load and kept as it
// is by a save.
bool HeaderDescribesModule(const TMemIniFile& ini, const std::string& key);

// A group whose LinkedGroup names another group follows that group's Used.
inline void ApplyLinkedGroups(THardware_Module& module) {
  for (auto& g : module.Groups) {
    if (!g) break;
    const int linked = g->LinkedGroup;
    if (linked >= 0 && linked < kModuleGroupSlots && module.Groups[linked]) g->Used = module.Groups[linked]->Used;
  }
}

}  // namespace hwfile
