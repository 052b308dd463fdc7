#pragma once
// "konfig_debug.st": a structure type of each bus unit's input data and one of its output data, in
// the controller language's structured text, members in the order and sizes of the process image.
#include <string>

#include "model/HardwareServices.h"

// The file's text (lines end in "\n"). named: the named declaration style for every unit, else
// each unit's own choice (DeclareByGroupType).
std::string HardwareDeclarationsText(const THardwareList& modules, bool named);

// Writes the text into folder/konfig_debug.st (by absolute path, CR LF, the ANSI code page);
// false when the list is null or the file cannot be written.
bool WriteHardwareDeclarations(const THardwareList* modules, bool named, const std::string& folder);
