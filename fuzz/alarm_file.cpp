// Any bytes as the alarm file: the readers neither crash nor read out of bounds, and a second save
// of what they read equals the first (user codes are stored differently each time, so users are
// compared as read).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "automation/Alarm.h"
#include "fuzz/side_file_check.h"
#include "platform/IniFile.h"

namespace {
struct TAll {
  TAlarmZoneList Zones;
  TAlarm_Setup Setup;
  TUserList Users;
};

TAll LoadAll(const std::string& project) {
  TAll all;
  Load_AlarmZona(project, &all.Zones);
  Load_AlarmSetup(project, &all.Setup);
  Load_Users(project, &all.Users);
  return all;
}

bool SaveAll(const std::string& project, const TAll& all) {
  return Save_AlarmZona(project, &all.Zones) && Save_AlarmSetup(project, &all.Setup) && Save_Users(project, &all.Users);
}

bool SameUsers(const TUserList& a, const TUserList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const TUser& x = *a[i];
    const TUser& y = *b[i];
    if (x.Name != y.Name || x.PIN != y.PIN || x.CardNumber != y.CardNumber || x.Level != y.Level ||
        x.AlarmGroups != y.AlarmGroups || x.LoginEvent != y.LoginEvent || x.SecondEvent != y.SecondEvent)
      return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& project = FuzzProject();
  const std::string path = Alarm_FileName(project);
  if (!WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  TAll all = LoadAll(project);
  if (!SaveAll(project, all)) return 0;
  TMemIniFile first(path);
  TAll again = LoadAll(project);
  Check(SameUsers(all.Users, again.Users));
  Check(SaveAll(project, again));
  TMemIniFile second(path);
  for (const char* section : {"AREA51", "ALARM"})
    Check(first.ReadSectionValues(section) == second.ReadSectionValues(section));
  TAll third = LoadAll(project);
  Check(SameUsers(again.Users, third.Users));
  return 0;
}
