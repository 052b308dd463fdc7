#pragma once
// What the controller checks before it activates a new program and table: a program it cannot
// run, or a table whose entries do not check, is not activated.
#include <string>
#include <vector>

#include "VcMemory.h"

// Empty when the program area and the table area hold a program the controller takes; otherwise
// one line per finding.
std::vector<std::string> CheckProgramForActivation(TVcMemory& memory);
