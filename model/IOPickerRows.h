#pragma once
// What the IO picker offers: the units of its unit filter, the rows of its point list under the
// group-type filter, the unit checks and the text filter, and the row it marks and focuses. The
// picker window shows these; the choices kept from one picker to the next are in common/Globals.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/HardwareServices.h"

// Group-type filters besides the TIOKind values themselves.
constexpr int32_t kPickAnyButIR = 0;
constexpr int32_t kPickInputs = 16;
constexpr int32_t kPickOutputs = 256;
constexpr int32_t kPickBinaryOrAnalogOutputs = 513;
constexpr int32_t kPickAnyKind = 514;
// The unit filter shows at most this many lines before it scrolls.
constexpr int kIOPickerDropDownLines = 32;

struct TIOPickerSetup {
  const THardwareList* Modules = nullptr;  // null: an empty picker
  int32_t Filter = kPickAnyButIR;
  TIOAddress Initial;               // the caller's reference, marked in the list
  bool WholeSystemModule = false;   // also the system module's own groups, used or not
  bool IOKindsOnly = false;         // with filter 0: binary and analog inputs and outputs only
};

struct TIOPickerUnit {
  const THardware_Module* Module = nullptr;
  bool Checked = false;
};

struct TIOPickerRow {
  const THardware_Module* Module = nullptr;
  const TZarizeni* Group = nullptr;
  const TIOZarizeni* Point = nullptr;
  TIOAddress IO;
  bool Marked = false;  // the caller's reference
};

struct TIOPickerRows {
  std::vector<TIOPickerRow> Rows;
  int Focused = -1;  // the row of the picker's selection, else the first; -1 without rows
};

// The filters 3125, 3126, 3127 and 3143 name a module type: one row a module, its first input.
bool IOPicker_IsModuleTypeFilter(int32_t filter);
// The filter table: whether a group of this kind on this module is offered.
bool IOPicker_GroupQualifies(int32_t filter, const THardware_Module& module, int32_t kind);
// The unit filter's entries, in list order: every module that has something the filter offers,
// checked unless the user unticked its ID in an earlier picker of this kind of use; all checked
// when that would leave none.
std::vector<TIOPickerUnit> IOPicker_Units(const TIOPickerSetup& setup, const std::vector<uint16_t>& unticked);
int IOPicker_DropDownLines(std::size_t units);
// The point list of the checked units under the text filter (blanks only do not filter); the row
// equal to selected is focused, else the first.
TIOPickerRows IOPicker_Rows(const TIOPickerSetup& setup, const std::vector<TIOPickerUnit>& units,
                            std::string_view text, bool showUnused, TIOAddress selected);
// The module IDs of the unticked units, for the next picker of the same kind of use: a unit it
// offers that this one did not stays offered.
std::vector<uint16_t> IOPicker_UncheckedIDs(const std::vector<TIOPickerUnit>& units);
// How many of the offered units the unit filter hides.
int IOPicker_HiddenUnits(const std::vector<TIOPickerUnit>& units);
