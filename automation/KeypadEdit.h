#pragma once
// The keypad page of the IO editor without its window: the focused keypad's name and six flags,
// and the write of the page's controls into the keypads the edit applies to.
#include <cstdint>
#include <string>
#include <vector>

#include "automation/PointEdit.h"
#include "model/Hardware.h"

struct TKeypadFlags {
  bool BeepOnKeyPress = true;
  bool UseHeat = true;
  bool UseAlarm = false;
  bool AutoLogOut = true;
  bool BeepOnLocking = false;
  bool BeepOnArrivalDelay = true;
  bool operator==(const TKeypadFlags&) const = default;
};

struct TKeypadShown {
  bool Found = false;
  std::string Name;
  TKeypadFlags Flags;
};

THardware_Module* FindKeypad(THardwareList* hardware, uint16_t moduleId);
// A keypad module without keypad data shows the flags of a new one.
TKeypadShown ShowKeypad(THardwareList* hardware, uint16_t moduleId);

// The rows of the keypad list: one module ID each, Changed the row's mark.
struct TKeypadRow {
  uint16_t ModuleID = 0;
  bool Changed = false;
};

// Every selected or focused row's keypad takes the flags and its mark; the focused one also the
// name. Rows without a module are skipped. Returns how many keypads were written.
int EditKeypads(THardwareList* hardware, std::vector<TKeypadRow>& rows, const TPointSelection& selection,
                const TKeypadFlags& flags, const std::string& name);
