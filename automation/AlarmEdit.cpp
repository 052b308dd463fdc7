/*
 * Moves values between the alarm records and the controls that show and edit them. The Show
 * functions copy a record into plain values; the Edit functions take the selected rows and the
 * control that sent the change, store its value in those rows and return how many rows they
 * counted as edited. Group records belong to points of the hardware list and are looked up again
 * at each call, while zones and users are held by the lists passed in.
 */
#include "automation/AlarmEdit.h"

#include <algorithm>
#include <cctype>

#include "model/FBType.h"
#include "model/HardwareServices.h"

namespace {
constexpr std::string_view kZoneCaption = "[MO] ~ [IO]";

// Callers must test the result before they use point: it stays untouched when the address leads
// nowhere, yet may be set beside a null result when the point holds no group record.
TDATA_AG* GroupRecord(THardwareList* hardware, const TAlarmGroupRow& row, TIOZarizeni** point = nullptr) {
  TRowPoint where = ResolveRowPoint(hardware, row.Address);
  if (!where) return nullptr;
  if (point) *point = where.Point;
  return where.Point->Data.As<TDATA_AG>();
}

void SetBit(uint32_t& set, int bit, bool on) {
  // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such a bit is
  // ignored. Within the range, switching bit 3 on turns 0x1 into 0x9.
  if (bit < 0 || bit >= 32) return;
  if (on)
    set |= 1u << bit;
  else
    set &= ~(1u << bit);
}

std::array<bool, AlarmGroupCount> Bits(uint32_t set) {
  std::array<bool, AlarmGroupCount> bits{};
  for (int i = 0; i < AlarmGroupCount; ++i) bits[static_cast<std::size_t>(i)] = (set >> i) & 1u;
  return bits;
}
}  // namespace

int PickZoneInput(TIOSetupState& state, bool repoint, int focused, int32_t input) {
  auto& zones = state.AlarmZones;
  int row = focused;
  // A focus outside the list, or on a row without a zone, adds a new zone even when repointing was
  // asked for, so the row used below has a zone in either case.
  if (!repoint || focused < 0 || focused >= static_cast<int>(zones.size()) || !zones[static_cast<std::size_t>(focused)].Zone) {
    zones.push_back({std::string(), std::make_unique<TAlarm_Zona>()});
    row = static_cast<int>(zones.size()) - 1;
  }
  // Taken only after push_back, which may move the rows and leave an earlier reference dangling.
  TAlarmZoneRow& z = zones[static_cast<std::size_t>(row)];
  z.Zone->ZoneIO = input;
  const TIOAddress a = TIOAddress::FromFileValue(input);
  z.Caption = a.IsNone() ? std::string() : GetHardwarePopis(state.Hardware, &a, kZoneCaption, "");
  state.Modified = true;
  return row;
}

TZoneShown ShowZone(const TAlarm_Zona& zone) {
  TZoneShown shown;
  // A type outside 0-3 is shown as 0, at once; the zone itself keeps its value.
  shown.TypeIndex = zone.ZoneType >= 0 && zone.ZoneType <= 3 ? zone.ZoneType : 0;
  shown.Groups = Bits(zone.AlarmGroups);
  return shown;
}

int EditZones(std::vector<TAlarmZoneRow>& zones, const TPointSelection& selection, TZoneControl sender,
              int typeCode, int groupIndex, bool checked) {
  int edited = 0;
  for (int i = 0; i < static_cast<int>(zones.size()); ++i) {
    TAlarm_Zona* zone = zones[static_cast<std::size_t>(i)].Zone.get();
    if (!selection.Takes(i) || zone == nullptr) continue;
    // Any sender other than Type is handled as a group check box, for which typeCode is ignored.
    if (sender == TZoneControl::Type)
      zone->ZoneType = typeCode;
    else
      SetBit(zone->AlarmGroups, groupIndex, checked);
    ++edited;
  }
  return edited;
}

TAlarmGroupShown ShowAlarmGroup(THardwareList* hardware, const TAlarmGroupRow& row) {
  TAlarmGroupShown shown;
  TIOZarizeni* point = nullptr;
  const TDATA_AG* g = GroupRecord(hardware, row, &point);
  // HasRecord is set only after this test, which is how the caller tells a missing record from one
  // with empty values.
  if (g == nullptr) return shown;
  shown.HasRecord = true;
  shown.CanLock = !g->Fixed;
  shown.Values.Name = point->Caption;
  // The order must match the indexes 0 to 3 that EditAlarmGroups reads from controls.Events.
  shown.Values.Events = {g->GuardOnEvent, g->GuardOffEvent, g->AlarmEvent, g->RestoreEvent};
  shown.Values.Loud = g->Vociferous;
  shown.Points = {g->GuardSignalPoint, g->AlarmSignalPoint, g->GuardOnPoint, g->GuardOffPoint, g->RestorePoint};
  return shown;
}

int EditAlarmGroups(THardwareList* hardware, std::vector<TAlarmGroupRow>& rows, const TPointSelection& selection,
                    TAlarmGroupControl sender, const TAlarmGroupControls& controls) {
  int edited = 0;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    if (!selection.Takes(i)) continue;
    TIOZarizeni* point = nullptr;
    TDATA_AG* g = GroupRecord(hardware, rows[static_cast<std::size_t>(i)], &point);
    if (g == nullptr) continue;
    // The focused row takes the name whichever control was the sender, so controls.Name must hold
    // that row's name even when only an event changed. The point and the row both store the
    // caption and are kept alike here.
    if (i == selection.Focused) {
      point->Caption = controls.Name;
      rows[static_cast<std::size_t>(i)].Caption = controls.Name;
    }
    switch (sender) {
      case TAlarmGroupControl::Name: break;
      case TAlarmGroupControl::GuardOnEvent: g->GuardOnEvent = controls.Events[0]; break;
      case TAlarmGroupControl::GuardOffEvent: g->GuardOffEvent = controls.Events[1]; break;
      case TAlarmGroupControl::AlarmEvent: g->AlarmEvent = controls.Events[2]; break;
      case TAlarmGroupControl::RestoreEvent: g->RestoreEvent = controls.Events[3]; break;
      case TAlarmGroupControl::Loud: g->Vociferous = controls.Loud; break;
    }
    // Reached for each selected row with a record, so a name change also marks and counts the rows
    // whose name stayed.
    point->Changed = true;
    ++edited;
  }
  return edited;
}

int32_t AlarmGroupCommandAddress(THardwareList* hardware, const TAlarmGroupRow& row) {
  TIOZarizeni* point = nullptr;
  // GroupRecord has to run first, as it sets the point that the second test reads.
  if (GroupRecord(hardware, row, &point) == nullptr || point->FBType != fbAG) return -1;
  return point->FBAddress;
}

bool AddAlarmUser(TUserList& users, const std::string& name) {
  // A full list is left as it is. Otherwise the user starts at level 1 with the default code from
  // TUser's constructor.
  if (users.size() >= MaxAlarmUsers) return false;
  users.push_back(std::make_unique<TUser>(name, 1));
  return true;
}

TUserShown ShowUser(const TUser& user) {
  TUserShown shown;
  shown.Values.Name = user.Name;
  shown.Values.Level = user.Level;
  shown.Values.PIN = user.PIN;
  shown.Values.Card = user.CardNumber;
  shown.Values.LoginEvent = user.LoginEvent;
  shown.Groups = Bits(user.AlarmGroups);
  shown.DefaultPIN = user.DefaultPIN();
  return shown;
}

bool UserPINAccepted(std::string_view pin) { return pin.size() <= MaxUserPINLength; }

bool UserCardAccepted(std::string_view card) {
  // The digits must come in pairs: "1A2" is refused, while an empty card passes and so can clear
  // the number.
  if (card.size() > MaxUserCardLength || card.size() % 2 != 0) return false;
  // The cast is needed because isxdigit is undefined for negative values, which a plain char may
  // hold.
  for (char c : card)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

int EditUsers(TUserList& users, const TPointSelection& selection, TUserControl sender, const TUserControls& controls) {
  // Both codes are checked before the loop, so a refused one changes no user at all.
  if (sender == TUserControl::PIN && !UserPINAccepted(controls.PIN)) return 0;
  if (sender == TUserControl::Card && !UserCardAccepted(controls.Card)) return 0;
  int edited = 0;
  for (int i = 0; i < static_cast<int>(users.size()); ++i) {
    TUser* u = users[static_cast<std::size_t>(i)].get();
    if (!selection.Takes(i) || u == nullptr) continue;
    switch (sender) {
      case TUserControl::Name:
        // This continues the for loop, not just the switch, so the other selected rows are not
        // counted and a name change returns 1 at most.
        if (i != selection.Focused) continue;
        u->Name = controls.Name;
        break;
      // Level is a single byte: 300 is stored as 255 and -5 as 0, where the cast alone would give
      // 44 and 251.
      case TUserControl::Level: u->Level = static_cast<uint8_t>(std::clamp(controls.Level, 0, 255)); break;
      case TUserControl::PIN: u->PIN = controls.PIN; break;
      case TUserControl::Card: u->CardNumber = controls.Card; break;
      case TUserControl::LoginEvent: u->LoginEvent = controls.LoginEvent; break;
      case TUserControl::Group: SetBit(u->AlarmGroups, controls.GroupIndex, controls.GroupChecked); break;
    }
    ++edited;
  }
  return edited;
}

TAlarmTiming ShowAlarmTiming(const TAlarm_Setup& s) {
  // The values are assigned by position, so this order must follow the members of TAlarmTiming.
  return {s.Length, s.Delay1, s.Delay2, s.CountOfFalseLogin, s.DelayDepart, s.ToAlarm};
}

void StoreAlarmTiming(TAlarm_Setup& s, const TAlarmTiming& t) {
  s.Length = t.Length;
  s.Delay1 = t.Delay1;
  s.Delay2 = t.Delay2;
  s.CountOfFalseLogin = t.CountOfFalseLogin;
  s.DelayDepart = t.DelayDepart;
  s.ToAlarm = static_cast<uint16_t>(t.ToAlarm);
}
