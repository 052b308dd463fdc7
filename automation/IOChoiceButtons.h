#pragma once
// The IO editor's "*" buttons that pick a point with the IO picker: which edit shows the choice,
// which kinds the picker offers, and where the choice goes for every row selected or focused in the
// button's list. The window looks its sender up here and stores with the function of the list.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "automation/HeatingCircuitEdit.h"
#include "model/GsmRecords.h"

enum class TIOChoiceList { Circuits, AlarmGroups, ActiveSMS, AnalogInputs };

enum class TIOChoiceField {
  HeatingUnit,
  HeatingSource,
  CoolingUnit,
  CoolingSource,
  AlarmSignal,     // the guard signal output of the alarm group
  AlarmAlarm,      // its alarm output
  AlarmLock,       // the input that sets the guard
  AlarmUnlock,     // the input that clears it
  AlarmRestore,    // the restore input
  ActiveSMSPoint,  // the point the active SMS controls
  DirectControl,   // the analog input's direct-control output
};

struct TIOChoiceButton {
  const char* Button;
  const char* Edit;
  int32_t Filter;  // the picker's group-type filter
  TIOChoiceList List;
  TIOChoiceField Field;
};

extern const std::array<TIOChoiceButton, 11> kIOChoiceButtons;
// The entry of the button of that name; null for any other.
const TIOChoiceButton* FindIOChoiceButton(std::string_view buttonName);

// The picked point into the field of every circuit selected or focused; the rows edited.
std::vector<int> StoreCircuitChoice(TOkruhVytapeniList& circuits, const TPointSelection& selection,
                                    TIOChoiceField field, uint32_t address);
// Into the alarm-group record of every row (the group's point address) selected or focused whose
// point still resolves with its record; each such point is marked changed. The rows edited.
std::vector<int> StoreAlarmGroupChoice(THardwareList* hardware, const std::vector<uint32_t>& rows,
                                       const TPointSelection& selection, TIOChoiceField field, uint32_t address);
// Into every active SMS of a selected or focused row; the rows edited.
std::vector<int> StoreActiveSMSChoice(const std::vector<TActiveSMS*>& rows, const TPointSelection& selection,
                                      uint32_t address);
