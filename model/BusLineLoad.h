#pragma once
// The load of one installation-bus line of a master: units, bus cost and the input and output bytes
// of their used groups, each against the line's capacity; the largest of the four is the line's load.
#include <cstdint>

#include "model/HardwareServices.h"

struct TLineLoadInputs {
  int Units = 0;
  int Cost = 0;         // sum of (bus cost + 1)
  int InputBytes = 0;   // of used groups
  int OutputBytes = 0;  // of used groups
};

enum class TLoadColour { Lime, Yellow, Red };

// The units of master and line (0 or 1) in the list, without the system module and null entries.
TLineLoadInputs LineLoadInputs(const THardwareList& list, int master, int line);

// The load in whole percent, truncated toward zero; may exceed 100.
int LineLoadPercent(const TLineLoadInputs& in);

// Lime up to 80 %, yellow above 80 up to 100 %, red above 100 %.
TLoadColour LineLoadColour(int percent);
