#pragma once
// The rows of the module type picker: the unit types that may be placed by hand on a wired line or
// an RF line, each with its model name and description, sorted by name.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/TextProvider.h"

struct TModuleTypeRow {
  std::string Name;
  std::string Description;
  int32_t Code = 0;
  bool Current = false;  // the type of the unit being replaced
};

std::span<const int32_t> WiredModuleTypes();  // 53 codes
std::span<const int32_t> RFModuleTypes();     // 11 codes

// The rows for the switches, sorted by name; descriptions from "<type key>_Caption" (default: the
// model name).
std::vector<TModuleTypeRow> ModuleTypePickerRows(int32_t currentType, bool wired, bool rf, TGlobalTextProvider* texts);

// The first marked row, -1 when no row is.
int CurrentModuleTypeRow(const std::vector<TModuleTypeRow>& rows);
