#pragma once
// The rows of the IO editor's eight point lists and the entries of its point choice lists, made
// from the module list by the point walk: modules in list order, group slots up to the first empty
// one, used groups only, points present with a data record.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "automation/IOSetupPages.h"
#include "automation/UnitFilterTree.h"
#include "model/HardwareServices.h"

class TGlobalTextProvider;

// One row: the point's packed TIOAddress, the caption and the sub-items; Changed shows the changed
// mark (state image 1).
struct TPointRow {
  uint32_t Address = TIOAddress::None;
  std::string Caption;
  std::vector<std::string> SubItems;
  bool Changed = false;
};

struct TPointRowsFill {
  std::vector<TPointRow> Rows;
  // The captions of the units taken, each followed by ", ".
  std::string SelectText;
};

// The text of a card reader's level condition entry for a condition code.
using TConditionText = std::function<std::string(int32_t code)>;

// Groups only /H&D lists: every status group and the system module's system group.
bool IsHiddenGroup(const THardware_Module& module, const TZarizeni& group);

// Calls visit(module, slot, group, index, point) for every point of the walk.
void WalkPoints(const THardwareList& hardware,
                const std::function<void(const THardware_Module&, int, const TZarizeni&, int, const TIOZarizeni&)>& visit);
void WalkModulePoints(const THardware_Module& module,
                      const std::function<void(const THardware_Module&, int, const TZarizeni&, int, const TIOZarizeni&)>& visit);

// "A-I-": active, balanced, negated, long and short presses told apart.
std::string InputOptionsText(const TDataDI& di);

// The rows of one list over the units the tree takes (every unit for counters and timers). Group
// captions are shown in the texts' language (a card reader's stays as stored: the page edits it).
TPointRowsFill FillPointRows(TPointList list, const TUnitFilterTree& tree, bool hdMode,
                             const TConditionText& conditionText = {}, TGlobalTextProvider* texts = nullptr);

// An entry of a point choice list: its text and its object (a packed TIOAddress; a module's ID with
// 0xFF in the group and point bytes; 0xFFFFFFFF for "not used").
struct TChoiceEntry {
  std::string Text;
  uint32_t Object = TIOAddress::None;
};
using TChoiceEntries = std::vector<TChoiceEntry>;

// The heating page's lists: thermometers and resistance-sensor analog inputs ("... *") for the
// thermometer and critical-temperature lists, the set-point units for cbbOvladacTerm; each begins
// with the not-used entry.
struct THeatingChoices {
  TChoiceEntries Thermometers;
  TChoiceEntries Controllers;
};
THeatingChoices HeatingChoices(const THardwareList& hardware, const std::string& notUsedText);
// The room control module page's thermometer lists (both alike).
TChoiceEntries RoomControlThermometers(const THardwareList& hardware, const std::string& notUsedText);

// The card reader list of the alarm page: keypads and readers (types 3111, 3133), "<module> ~
// <group 1>", and the entry selected (the second, -1 with fewer than two).
struct TCardReaderEntry {
  std::string Text;
  uint16_t ModuleID = 0;
};
struct TCardReaderChoice {
  std::vector<TCardReaderEntry> Entries;
  int Selected = -1;
};
TCardReaderChoice ReadCardCodeChoice(const THardwareList& hardware);

// The module rows of the room module, keypad and room control module lists.
bool IsTamikModule(int32_t typeCode);       // 3123, 3124
bool IsKeypadModule(int32_t typeCode);      // 3111, 3112
bool IsRoomControlModule(int32_t typeCode);  // 3157
