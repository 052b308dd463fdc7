#pragma once
// The controller's state in a folder: one file, "controller.state".
#include <string>

#include "VcMemory.h"

enum class TVcStateLoad { None, Loaded, Damaged };
// None when the folder holds no state, Damaged when its state file cannot be read; in both cases
// `memory` is left as it was.
TVcStateLoad LoadVcState(const std::string& dir, TVcMemory& memory);
// The state file is owner-only: the file store in it holds the password file in clear.
bool SaveVcState(const std::string& dir, const TVcMemory& memory, std::string* error);
