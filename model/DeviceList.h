#pragma once
// The device manager's own copy of a project's units: the rows of one master and line, adding,
// replacing, deleting and exchanging units, the address field's parsing and the checks before the
// list is written back into the project.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/HardwareFile.h"

class TMemIniFile;

// Unit rows carry Module; group rows Group; IO rows Group and IO. Owner is the unit of every row.
struct TUnitRow {
  THardware_Module* Module = nullptr;
  TZarizeni* Group = nullptr;
  int IO = -1;
  int TypeCode = 0;
  THardware_Module* Owner = nullptr;
  std::string Caption;
  std::string Address;
  std::string Channel;
  std::string TypeName;
  std::string Status;
  std::string Name;
  bool Edited = false;

  bool IsUnit() const { return Module != nullptr; }
  bool IsGroup() const { return Group != nullptr && IO < 0; }
  bool IsIO() const { return Group != nullptr && IO >= 0; }
};

struct TUnitListView {
  int Master = 0;
  int Line = 0;
  bool ShowAllDevices = false;
  bool ShowAllIO = false;
  bool DebugMode = false;
  bool ShowAddresses = false;
  bool HDMode = false;
};

constexpr int kMaxLineUnits = 32;
constexpr int kRFLine = 2;
constexpr int32_t kNoBusAddress = 0xFFFF;

// The rows of the view's master and line, in list order (texts: the shared texts of group rows;
// null: their kind numbers).
std::vector<TUnitRow> BuildUnitRows(const THardwareList& list, const TUnitListView& view, TGlobalTextProvider* texts);

// The rows built over one list made to point at the same units and groups of another list of the
// same order, a copy of it: the rows keep their texts and marks.
void RebaseUnitRows(std::vector<TUnitRow>& rows, const THardwareList& from, THardwareList& to);

// Units of a master and line, the system module and null entries not counted.
int LineUnitCount(const THardwareList& list, int master, int line);

// " X1500.3": area letter, data address and bit of a group, for the debug views.
std::string GroupAddressText(const TZarizeni& group);
std::string BusAddressText(int32_t address);  // four upper-case hex digits

// The address field: hexadecimal, else decimal, else 0 (as the field always took it); nothing for a
// value over 0xFFFE, which no unit can have.
std::optional<int32_t> ParseBusAddress(std::string_view text);

// The XML description of every bus unit of the list (types 1001-3998), as one UTF-8 document.
std::string UnitsXmlDescription(const THardwareList& list);

// Whether the unit's type has settings in the unit parameter dialog.
bool UnitHasSetup(int32_t typeCode);

// The types the picker offers for a line: RF on master 0's RF line, wired everywhere else.
struct TOfferedTypes {
  bool Wired = false;
  bool RF = false;
};
TOfferedTypes OfferedTypesFor(int master, int line);

// Why the list may not be closed with OK: key and default text of the message.
struct TCloseProblem {
  std::string Key;
  std::string Text;
  explicit operator bool() const { return !Key.empty(); }
};

// The project settings the window keeps in SETUP.
struct TDeviceSettings {
  bool UseOffset = false;
  int Offset = 0;
  bool ShowAllDevices = false;
};
TDeviceSettings ReadDeviceSettings(const TMemIniFile& ini);

enum class TDeleteScope { Line, Master, All };

class TDeviceList {
 public:
  THardwareList Modules;
  TModuleIDBitmap IDBitmap{};
  THardwareLoadNotes Notes;
  bool Changed = false;

  // Loads the project's units, sorted; false for no ini.
  bool Load(const TMemIniFile* ini, TGlobalTextProvider* texts);
  // A copy of units the project has loaded already, with the bitmap of their IDs; the loaded ones
  // stay as they are whatever is done to the copy.
  void CopyFrom(const THardwareList& units, const TModuleIDBitmap& ids);

  // A new unit without an address on master and line; null when the line is full or no module ID
  // is free (Refusal then says which).
  THardware_Module* AddUnit(int32_t type, int master, int line, TGlobalTextProvider* texts);
  // A unit of another type in the old unit's place, with its address, ID, caption, master and line.
  THardware_Module* ReplaceUnit(THardware_Module* old, int32_t type, TGlobalTextProvider* texts);
  bool DeleteUnit(THardware_Module* unit);
  int DeleteAll(TDeleteScope scope, int master, int line);

  // The other units of the unit's type, which it may exchange places with.
  std::vector<THardware_Module*> ExchangeCandidates(const THardware_Module* unit) const;
  // The two units swap master, line, module ID and hardware data; caption, address and groups stay.
  bool ExchangeUnits(THardware_Module* a, THardware_Module* b, TGlobalTextProvider* texts);

  // Duplicate addresses on a wired line, or more than four keypads on a line.
  TCloseProblem CheckForClose() const;
  // Replaces the project's hardware by the list, writes the settings and saves the file.
  bool Save(TMemIniFile* ini, const TDeviceSettings& settings);

  TCloseProblem Refusal;  // of the last AddUnit

 private:
  int IndexOf(const THardware_Module* unit) const;
};
