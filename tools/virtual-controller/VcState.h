#pragma once
// The controller's state in a folder: one file, "controller.state".
#include <string>

#include "VcMemory.h"

// False when the folder holds no state (the caller then lays out the default state); a damaged
// state file is never overwritten by a load: it is left for the user and the default is used.
bool LoadVcState(const std::string& dir, TVcMemory& memory);
bool SaveVcState(const std::string& dir, const TVcMemory& memory, std::string* error);
