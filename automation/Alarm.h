#pragma once
// The intruder-alarm set-up of a project: zones, users and the common timing, kept in the alarm
// side file (.oxralrm). Each saver changes only its own section.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/SideFileLoad.h"
#include "model/AlarmRecords.h"

class TMemIniFile;

struct TAlarm_Zona {
  int32_t ZoneType = 0;      // 0 at once, 1 delayed 1, 2 delayed 2, 3 internal
  int32_t ZoneIO = -1;       // TIOAddress value of the zone's input
  uint32_t AlarmGroups = 0;  // bit n: member of alarm group n
};

// The access code a new user gets. A setting of the program (section "Alarm", key "DefaultUserPIN"
// of the program settings), "0593" when it is not set.
std::string DefaultUserPIN();
void SetDefaultUserPIN(std::string code);
void ReadDefaultUserPIN(const TMemIniFile& globalIni);

class TUser {
 public:
  TUser(std::string name, uint8_t level);

  std::string Name;
  std::string CardNumber;  // never logged
  std::string PIN;         // never logged
  uint8_t Level = 0;
  uint32_t AlarmGroups = 0;
  std::string LoginEvent;
  std::string SecondEvent;
  // The user still has the default access code; the editors warn while it is so.
  bool DefaultPIN() const { return PIN == DefaultUserPIN(); }
};

using TAlarmZoneList = std::vector<std::unique_ptr<TAlarm_Zona>>;
using TUserList = std::vector<std::unique_ptr<TUser>>;

std::string Alarm_FileName(std::string_view projectFileName);
// "azt_AtOnce", "azt_Delayed1", "azt_Delayed2", "azt_Internal"; empty for any other type.
std::string AlarmZona_TypeKey(int zoneType);

// The savers return false, leaving the previous file, when writing fails (or without a list). The
// file holds the users' codes, so it is saved readable by its owner only.
bool Save_AlarmZona(const std::string& projectFileName, const TAlarmZoneList* zones);
// One zone for each key of the section, in file order, whatever the keys are named.
void Load_AlarmZona(const std::string& projectFileName, TAlarmZoneList* zones, TSideFileLoad* load = nullptr);
bool Save_AlarmSetup(const std::string& projectFileName, const TAlarm_Setup* setup);
void Load_AlarmSetup(const std::string& projectFileName, TAlarm_Setup* setup, TSideFileLoad* load = nullptr);
bool Save_Users(const std::string& projectFileName, const TUserList* users);
// Users past a gap in the numbering are named in *load.
void Load_Users(const std::string& projectFileName, TUserList* users, TSideFileLoad* load = nullptr);
