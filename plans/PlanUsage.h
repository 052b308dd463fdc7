#pragma once
// The IO references the project's floor-plan objects are bound to.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class TMemIniFile;

struct TPlanUsedAddresses {
  std::vector<int32_t> Addresses;  // plan order, then object order; duplicates and -1 kept
  std::unordered_set<int32_t> Set;

  bool Contains(int32_t fullAddress) const { return Set.count(fullAddress) != 0; }
  void Clear() {
    Addresses.clear();
    Set.clear();
  }
};

// Reads every plan of [PLANS] from the project's folder into used; *opened counts the plan files
// opened (found as the plan panel finds them, also in another case). A plan key that is no plain
// file name is skipped with a message; objects of a type the plan does not show are left out.
// False, with a message naming the file, when a plan file exists but cannot be read.
bool CollectPlanUsedAddresses(const TMemIniFile& project, TPlanUsedAddresses& used,
                              std::vector<std::string>* messages, int* opened = nullptr);
