#pragma once
// Time actions: an event run at a time of day on chosen days, the .oxrte side file beside the
// project file, and the data block the controller keeps for an action.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/SideFileLoad.h"

class TMemIniFile;

enum TTimeActionKind : int32_t { takYearly = 1, takWeekly = 3, takMonthly = 4 };

class TTimeAction {
 public:
  explicit TTimeAction(bool newGuid);

  std::string GUID;
  std::string Caption;
  int32_t Kind = takWeekly;
  bool Active = true;
  // Bit i for item i of the style's list: weekdays Monday.., days of the month 1.., months January..
  uint32_t DayMask = 0;
  uint32_t Time = 0;  // milliseconds from midnight
  uint32_t Spread = 600000;
  std::string Event;
  int32_t Address = -1;
  bool Scada = false;
  std::string ScadaName;
};

// A string list with objects: item text the caption, the item owns its action.
struct TTimeActionItem {
  std::string Caption;
  std::unique_ptr<TTimeAction> Object;
};
using TTimeActionList = std::vector<TTimeActionItem>;

std::string TimeAction_SideFileName(std::string_view projectFileName);  // ".oxrte"

std::unique_ptr<TTimeAction> TimeAction_LoadFromFile(const TMemIniFile* ini, std::string_view section);
// Writes the action into section "TimeAct" + index and its directory key; false without ini or action.
bool TimeAction_SaveToFile(TMemIniFile* ini, const TTimeAction* action, int index);

// Directory entries that give no action are named in *load.
int TimeAction_LoadAllCaption(const std::string& projectFileName, TTimeActionList* list,
                              std::string_view preselectedGuid, bool* clean = nullptr, TSideFileLoad* load = nullptr);
// False when the list is null or the side file could not be written; the reason is logged and, when
// asked for, handed back in *error.
bool TimeAction_SaveAllCaption(const std::string& projectFileName, const TTimeActionList* list, bool clearFirst,
                               std::string* error = nullptr);
std::unique_ptr<TTimeActionList> TimeAct_LoadAllFromFile(const TMemIniFile& projectIni, bool* clean = nullptr,
                                                         TSideFileLoad* load = nullptr);

// The action's data block in the controller's register area, little-endian:
// 0 Time (4), 4 Spread (4), 8 flags (bit 0 Active, bits 1-7 the controller's), 9 DayMask (1, 2 or 4).
struct TimeActionBlock {
  static constexpr std::size_t TimeOffset = 0;
  static constexpr std::size_t SpreadOffset = 4;
  static constexpr std::size_t FlagsOffset = 8;
  static constexpr std::size_t DayMaskOffset = 9;

  // Bytes of DayMask the kind uses: 1 weekly, 2 yearly, 4 monthly, 0 for a kind without a block.
  static std::size_t DayMaskWidth(int32_t kind);
  // The whole block length, 0 for a kind without a block.
  static std::size_t Size(int32_t kind);
  // The flags byte: the controller's bits 1-7 of the old byte kept, bit 0 the action's Active.
  static uint8_t Flags(bool active, uint8_t controllerFlags);
  // The block of an action; empty for a kind that gets no block.
  static std::vector<uint8_t> Build(const TTimeAction& action, uint8_t controllerFlags = 0);
};
