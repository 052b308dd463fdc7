#pragma once
// The module catalogue: for each module type code the groups a new module has, with their
// settings, its bus cost and hardware data; and the type name table.
#include <cstdint>
#include <string>
#include <vector>

#include "common/TextProvider.h"

class THardware_Module;

// Display name (keyForm false) or language key (keyForm true) of a module type code; a group kind's
// key in either form; "unknow" for anything else.
std::string HW_GetTypeName(int32_t code, bool keyForm);
// Every code HW_GetTypeName has a name for, ascending, each once.
std::vector<int32_t> HW_TypeNameCodes();

// Applies the catalogue entry of module.TypeCode to a module that holds only its common defaults.
// A code without an entry gets no groups, BusCost 0 and keeps DeclareByGroupType.
void HW_ApplyCatalogue(THardware_Module& module, TGlobalTextProvider& texts);

// Whether the catalogue has an entry for the code (the system module included).
bool HW_HasCatalogueEntry(int32_t typeCode);
