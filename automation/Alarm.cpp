/*
 * Keeps a project's alarm zones, timing and users as semicolon-separated values in one INI side
 * file, with a section for each kind. A saver opens the file, erases its own section, fills it
 * again and writes the file back, so the other sections stay. A loader splits each value and reads
 * its fields by position, so saver and loader must agree on the field order. Users' codes are
 * converted to their stored form on saving and back on loading.
 */
#include "automation/Alarm.h"

#include "automation/AlarmCodes.h"
#include "automation/AnsiText.h"
#include "automation/SideFileValues.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"
#include "platform/Tick.h"

namespace {
const char* const kZones = "AREA51";
const char* const kTiming = "ALARM";
const char* const kUsers = "USERS";
const char* const kBuiltInPIN = "0593";

// The static is set up at the first call, so users made before the settings are read get the
// built-in code.
std::string& DefaultPINSetting() {
  static std::string code = kBuiltInPIN;
  return code;
}

std::string I(long long v) { return IntToStr(v); }
std::string UserKey(std::size_t i) { return "USER" + I(static_cast<long long>(i)); }

bool Update(TMemIniFile& ini, const char* function) {
  if (ini.UpdateFile()) return true;
  LogError(function, "the alarm file was not saved: " + ini.LastErrorText(), 0);
  return false;
}

TMemIniFile OpenAlarmFile(const std::string& projectFileName, const char* function) {
  TMemIniFile ini(Alarm_FileName(projectFileName));
  // Set for zones and timing too, since the same file also holds the users' codes.
  ini.SetPrivate(true);
  if (ini.LoadFailed()) LogError(function, "the alarm file could not be read: " + ini.FileName(), 0);
  return ini;
}
}  // namespace

std::string DefaultUserPIN() { return DefaultPINSetting(); }
void SetDefaultUserPIN(std::string code) { DefaultPINSetting() = std::move(code); }
void ReadDefaultUserPIN(const TMemIniFile& globalIni) {
  SetDefaultUserPIN(globalIni.ReadString("Alarm", "DefaultUserPIN", kBuiltInPIN));
}

// The setting is read once, here. Changing it later leaves existing users' codes alone, but
// DefaultPIN() then compares them with the new setting.
TUser::TUser(std::string name, uint8_t level)
    : Name(std::move(name)), PIN(DefaultUserPIN()), Level(level) {}

std::string Alarm_FileName(std::string_view projectFileName) { return ChangeFileExt(projectFileName, ".oxralrm"); }

std::string AlarmZona_TypeKey(int zoneType) {
  static const char* const keys[] = {"azt_AtOnce", "azt_Delayed1", "azt_Delayed2", "azt_Internal"};
  return (zoneType >= 0 && zoneType < 4) ? keys[zoneType] : "";
}

bool Save_AlarmZona(const std::string& projectFileName, const TAlarmZoneList* zones) {
  if (!zones) return false;
  TMemIniFile ini = OpenAlarmFile(projectFileName, "Save_AlarmZona");
  // Without this, the keys of zones since removed from the list would stay in the file and be
  // loaded again.
  ini.EraseSection(kZones);
  for (std::size_t i = 0; i < zones->size(); ++i) {
    const TAlarm_Zona* z = (*zones)[i].get();
    // A skipped entry leaves a gap in the keys, such as A0 and A2. Load_AlarmZona does not go by
    // the numbers, so A2 is still read and becomes the second zone.
    if (!z) continue;
    // A zone of type 1 with no input and groups 0 and 2 is written as "1;-1;5;". The groups are
    // written as a signed number, so a set with bit 31 alone gives -2147483648.
    ini.WriteString(kZones, "A" + I(static_cast<long long>(i)),
                    I(z->ZoneType) + ";" + I(z->ZoneIO) + ";" + I(static_cast<int32_t>(z->AlarmGroups)) + ";");
  }
  return Update(ini, "Save_AlarmZona");
}

void Load_AlarmZona(const std::string& projectFileName, TAlarmZoneList* zones, TSideFileLoad* load) {
  if (!zones) return;
  TProfiler profiler("Load_AlarmZona");
  zones->clear();
  TMemIniFile ini = OpenAlarmFile(projectFileName, "Load_AlarmZona");
  if (load) *load = SideFileLoadOf(ini);
  for (const std::string& value : ini.ReadSectionValueTexts(kZones)) {
    TValueFields f = SplitValue(value);
    auto z = std::make_unique<TAlarm_Zona>();
    // Only the low byte counts: 258 is read as 2. Without a number in the field the type stays 0.
    if (auto v = IntField(f, 0)) z->ZoneType = static_cast<int32_t>(*v & 0xFF);
    ReadIntField(f, 1, z->ZoneIO);
    ReadIntField(f, 2, z->AlarmGroups);
    zones->push_back(std::move(z));
  }
}

bool Save_AlarmSetup(const std::string& projectFileName, const TAlarm_Setup* s) {
  if (!s) return false;
  TMemIniFile ini = OpenAlarmFile(projectFileName, "Save_AlarmSetup");
  ini.EraseSection(kTiming);
  ini.WriteString(kTiming, kTiming,
                  I(s->Length) + ";" + I(s->Delay1) + ";" + I(s->Delay2) + ";" + I(s->CountOfFalseLogin) + ";" +
                      I(s->DelayDepart) + ";" + I(s->ToAlarm) + ";");
  return Update(ini, "Save_AlarmSetup");
}

void Load_AlarmSetup(const std::string& projectFileName, TAlarm_Setup* s, TSideFileLoad* load) {
  if (!s) return;
  TProfiler profiler("Load_AlarmSetup");
  TMemIniFile ini = OpenAlarmFile(projectFileName, "Load_AlarmSetup");
  if (load) *load = SideFileLoadOf(ini);
  // Section and key have the same name. Nothing in s is reset beforehand, unlike in the list
  // loaders, which clear their list first.
  TValueFields f = SplitValue(ini.ReadString(kTiming, kTiming, ""));
  ReadIntField(f, 0, s->Length);
  ReadIntField(f, 1, s->Delay1);
  ReadIntField(f, 2, s->Delay2);
  ReadIntField(f, 3, s->CountOfFalseLogin);
  ReadIntField(f, 4, s->DelayDepart);
  ReadIntField(f, 5, s->ToAlarm);
}

bool Save_Users(const std::string& projectFileName, const TUserList* users) {
  if (!users) return false;
  TMemIniFile ini = OpenAlarmFile(projectFileName, "Save_Users");
  ini.EraseSection(kUsers);
  std::size_t i = 0;
  for (const auto& u : *users) {
    // i advances only for users written, so a null entry leaves no gap; Load_Users would stop at
    // one.
    if (!u) continue;
    // The tick makes the stored texts differ from save to save. Doubling it for the card may wrap
    // past 32 bits, which does not matter because the number is cut off again on reading.
    const uint32_t tick = GetTickCount();
    ini.WriteString(kUsers, UserKey(i),
                    I(u->Level) + ";" + I(static_cast<int32_t>(u->AlarmGroups)) + ";" +
                        StoreUserCode(u->PIN, TUserCodeKind::PIN, tick) + ";" +
                        StoreUserCode(u->CardNumber, TUserCodeKind::CardNumber, tick * 2u) + ";" + u->Name + ";");
    ini.WriteString(kUsers, UserKey(i) + "_Events", u->LoginEvent + ";" + u->SecondEvent + ";");
    ++i;
  }
  return Update(ini, "Save_Users");
}

void Load_Users(const std::string& projectFileName, TUserList* users, TSideFileLoad* load) {
  if (!users) return;
  TProfiler profiler("Load_Users");
  users->clear();
  TMemIniFile ini = OpenAlarmFile(projectFileName, "Load_Users");
  if (load) *load = SideFileLoadOf(ini);
  std::size_t i = 0;
  // Numbering must run from USER0 without a gap, as the first missing key ends the loop.
  for (; ini.ValueExists(kUsers, UserKey(i)); ++i) {
    TValueFields f = SplitValue(Trim(ini.ReadString(kUsers, UserKey(i), "")));
    TValueFields ev = SplitValue(Trim(ini.ReadString(kUsers, UserKey(i) + "_Events", "")));
    // Every field a line lacks takes its default, never the previous user's value.
    uint8_t level = 0;
    uint32_t groups = 0;
    std::string pin, card, name;
    // A line of four fields has no groups: its code, card and name start at field 1 instead of 2,
    // and the groups stay 0.
    const bool olderForm = f.size() == 4;
    const std::size_t first = olderForm ? 1 : 2;
    ReadIntField(f, 0, level);
    if (!olderForm) ReadIntField(f, 1, groups);
    ReadTextField(f, first, pin);
    ReadTextField(f, first + 1, card);
    ReadTextField(f, first + 2, name);
    auto u = std::make_unique<TUser>(name, level);
    // Replaces the default code the constructor gave. A stored text that decodes to eight
    // characters or fewer leaves the PIN empty, not at the default.
    u->PIN = RecoverUserCode(pin, TUserCodeKind::PIN);
    u->CardNumber = RecoverUserCode(card, TUserCodeKind::CardNumber);
    u->AlarmGroups = groups;
    ReadTextField(ev, 0, u->LoginEvent);
    ReadTextField(ev, 1, u->SecondEvent);
    users->push_back(std::move(u));
  }
  // i is now the first missing number; users numbered beyond it are not loaded, only logged and
  // passed on to load.
  std::vector<std::string> skipped = LogEntriesAfterGap("Load_Users", ini, kUsers, "USER", "", static_cast<int>(i));
  if (load) load->Skip(skipped);
}
