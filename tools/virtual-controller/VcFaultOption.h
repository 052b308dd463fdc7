#pragma once
// The fault option of the program: "--fault KIND[:N][@AFTER]".
#include <string>

#include "VirtualController.h"

struct TVcFaultOption {
  TVcFault Fault = TVcFault::DropReply;
  int Count = 1;  // replies the fault applies to
  int After = 0;  // replies it fits that pass unchanged first
};

// False with `error` set for an unknown kind or a count that is no positive number.
bool ParseVcFaultOption(const std::string& text, TVcFaultOption& option, std::string& error);
// The kinds, for the usage text.
std::string VcFaultKinds();
