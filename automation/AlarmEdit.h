#pragma once
// The alarm pages of the IO editor without their window: zones, the system module's alarm groups,
// users and the common timing, shown for the focused row and written from the control that fired
// into every row the edit applies to.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "automation/Alarm.h"
#include "automation/IOSetupState.h"
#include "automation/PointEdit.h"

constexpr int AlarmGroupCount = 16;
constexpr std::size_t MaxAlarmUsers = 64;
constexpr std::size_t MaxUserPINLength = 8;
constexpr std::size_t MaxUserCardLength = 10;

// Zones ------------------------------------------------------------------------------------------

// The picker closed with OK or its clear result: the focused zone takes the input when re-pointing,
// else a new zone (type 0, no groups) is appended. The row's caption describes the input. Returns
// the row to focus.
int PickZoneInput(TIOSetupState& state, bool repoint, int focused, int32_t input);

struct TZoneShown {
  int TypeIndex = 0;  // entry of the type combo; a type outside 0-3 shows the first
  std::array<bool, AlarmGroupCount> Groups{};
};
TZoneShown ShowZone(const TAlarm_Zona& zone);

enum class TZoneControl { Type, Group };
// Type: the type code of the combo's entry. Group: only the bit `groupIndex` takes `checked`.
int EditZones(std::vector<TAlarmZoneRow>& zones, const TPointSelection& selection, TZoneControl sender,
              int typeCode, int groupIndex, bool checked);

// Alarm groups -----------------------------------------------------------------------------------

enum class TAlarmGroupControl { Name, GuardOnEvent, GuardOffEvent, AlarmEvent, RestoreEvent, Loud };
struct TAlarmGroupControls {
  std::string Name;
  std::array<std::string, 4> Events;  // guard on, guard off, alarm, restore: GUIDs
  bool Loud = true;
};
struct TAlarmGroupShown {
  bool HasRecord = false;
  bool CanLock = false;  // the 24-hour groups are always guarded
  TAlarmGroupControls Values;
  std::array<TIOAddress, 5> Points{};  // signal, alarm, lock, unlock, restore
};
TAlarmGroupShown ShowAlarmGroup(THardwareList* hardware, const TAlarmGroupRow& row);
// The focused row takes the name (row and point caption); every marked row the field of the
// sender. Returns how many groups were written.
int EditAlarmGroups(THardwareList* hardware, std::vector<TAlarmGroupRow>& rows, const TPointSelection& selection,
                    TAlarmGroupControl sender, const TAlarmGroupControls& controls);

// The online commands: the bit of R at the group's block address + 4.
enum class TAlarmGroupCommand { Test = 0, RestoreAfterTest = 1, Guard = 2, Unguard = 3 };
// The block data address of the group's point, or -1 when it has no alarm-group record or is not
// served by an alarm-group block.
int32_t AlarmGroupCommandAddress(THardwareList* hardware, const TAlarmGroupRow& row);

// Users ------------------------------------------------------------------------------------------

// False at 64 users. The new user (the name, in the window's language; level 1) has the default code.
bool AddAlarmUser(TUserList& users, const std::string& name = "User name");

enum class TUserControl { Name, Level, PIN, Card, LoginEvent, Group };
struct TUserControls {
  std::string Name;
  int Level = 1;
  std::string PIN;
  std::string Card;
  std::string LoginEvent;
  int GroupIndex = -1;  // the alarm group of the check list's current entry
  bool GroupChecked = false;
};
struct TUserShown {
  TUserControls Values;
  std::array<bool, AlarmGroupCount> Groups{};
  bool DefaultPIN = false;  // the page warns
};
TUserShown ShowUser(const TUser& user);
// Fields refused at the edit: a code over 8 characters, a card number over 10 or not hex pairs.
bool UserPINAccepted(std::string_view pin);
bool UserCardAccepted(std::string_view card);
// Writes the sender's field into every marked user (the name only into the focused one); a refused
// code or card number writes nothing. Returns how many users were written.
int EditUsers(TUserList& users, const TPointSelection& selection, TUserControl sender, const TUserControls& controls);

// Timing -----------------------------------------------------------------------------------------

struct TAlarmTiming {
  int Length = 1, Delay1 = 1, Delay2 = 1, CountOfFalseLogin = 3, DelayDepart = 1, ToAlarm = 5;
};
TAlarmTiming ShowAlarmTiming(const TAlarm_Setup& setup);
// All six, whichever edit fired.
void StoreAlarmTiming(TAlarm_Setup& setup, const TAlarmTiming& timing);
