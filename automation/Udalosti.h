#pragma once
// Events and their actions, and the events side file (.oxre) beside the project file.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "automation/SideFileLoad.h"
#include "automation/EventCommands.h"
#include "model/IOTypes.h"

class TMemIniFile;

struct TEventAction {
  int32_t TargetIO = -1;   // TIOAddress value, or a group number for the group form
  std::string TargetGUID;  // called event or week program
  int32_t Code = 0;        // low 12 bits the command, bit 12 the group form
  int32_t Param1 = 1000;
  int32_t Delay = 1000;
  float Level = 0;
  std::string IRCodeID;
  std::string TelNumberID;
  std::string SMSID;
  bool UseCondition = false;
  int32_t ConditionIO = -1;
  int32_t ConditionFunction = ifEqual;
  float ConditionValue = 0;
  int32_t ConditionValueInt = 0;
};

// Entries may be null; an action keeps its number in the file all the same.
using TEventActions = std::vector<std::unique_ptr<TEventAction>>;

// Event group bits of GroupMask.
enum TEventGroup : uint32_t {
  ehUser = 0x01,
  ehTamik = 0x02,
  ehAlarm = 0x04,
  ehSystem = 0x08,
  ehInputs = 0x10,
  ehOutputs = 0x20,
  ehHeats = 0x40,
  ehTime = 0x80,
};

// The group bits with their language keys in GlobalLangItem, lowest bit first.
struct TEventGroupInfo {
  uint32_t Bit;
  const char* Key;
};
std::span<const TEventGroupInfo> EventGroupTable();

class TMasterEventList {
 public:
  explicit TMasterEventList(bool newGuid = false);

  std::string Caption;
  std::string GUID;
  uint16_t EventID = 0xFFFF;
  uint32_t GroupMask = ehUser;
  TEventActions Actions;
  bool LogEvent = false;
  bool Changed = false;  // never stored
  bool CanUseOnWWW = false;
  bool UseForScada = false;
  int32_t PosByte = -1;
  int8_t PosBit = -1;
  // The generator's working marks, never stored: a block output drives the trigger bit, which the
  // compile must then clear; the action walk's "Clear Events" already clears it.
  bool ClearTrigger = false;
  bool Compiled = false;
  bool ConditionalAction = false;  // set by the generator when an action of the event has a condition
};

// The event list. Positions are stable and entries may be null: the index of an event selects its
// trigger bit in the controller's event area.
using TEventList = std::vector<std::unique_ptr<TMasterEventList>>;

std::string MasterEvent_FileName(std::string_view projectFileName);

// A missing file gives an empty list; a file that exists but cannot be read also gives an empty list
// and, when loadFailed is given, sets it (the caller must not save a full list over that file).
// Sections that hold no event are named in *load. A section the file holds twice gives two events.
TEventList MasterEvent_LoadAllFromFile(const std::string& projectFileName, bool withActions,
                                       bool* loadFailed = nullptr, TSideFileLoad* load = nullptr);
// Full save, or only the "_POS" keys. Returns false, leaving the previous file, when writing fails,
// and when the file exists but cannot be read, unless the user agreed to a full save over it.
bool MasterEvent_SaveAllToFile(TEventList* list, const std::string& projectFileName, bool positionsOnly,
                               bool overwriteUnreadable = false);

std::unique_ptr<TMasterEventList> MasterEvent_LoadFromFile(const TMemIniFile* ini, std::string_view section,
                                                           bool withActions);
bool MasterEvent_SaveToFile(TMemIniFile* ini, const TMasterEventList* event, std::string_view section,
                            bool positionsOnly);

// The first event whose GUID equals the text (case-sensitive); its index goes to *index (-1 when
// none). With a position base other than -1 the event is placed at base + i div 8, bit i mod 8.
TMasterEventList* MasterEvent_FindByGUID(TEventList* list, std::string_view guid, int* index = nullptr,
                                         int positionBase = -1);
