#pragma once
// The code added after the event walk: the direct control of some modules' outputs by the same
// module's push-buttons, and the end code that gathers what the heating phase left in the switch
// blocks' third and fourth lists.
#include <cstdint>
#include <functional>
#include <string>

#include "generator/program/Plc_program.h"
#include "model/HardwareServices.h"

struct TDirectControlInputs {
  TFBProgram* Program = nullptr;
  const THardwareList* Modules = nullptr;
  uint32_t* CodeSize = nullptr;   // raised by 4 per new instruction, 6 per label block
  uint16_t* Scratch = nullptr;    // next scratch offset of a LET
  bool HDMode = false;            // "/H&D"
  bool NoSysButton = false;       // "/NOSYSBUTTON"
  // The bus configuration gave the groups their image addresses; only a run with a link builds it,
  // and the counting run must still count what that run builds.
  bool ImagePlaced = true;
  std::function<void(const std::string&)> Warn;
};

// Both steps in order; false when a block could not be had (the program's Refusal says why).
bool MakeDirectControlCode(const TDirectControlInputs& in);
bool MakeEndCode(const TDirectControlInputs& in);
