/*
 * Moves output groups between the project's INI object and plain lists, and rewrites list
 * positions in GSM actions as GUIDs. The group loaders and savers share one reader and one writer
 * that differ by section name; a missing INI object gives an empty list or no write.
 */
#include "automation/GenerationInputs.h"

#include "common/Functions.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"
#include "platform/IniFile.h"

namespace {
TGroupList ReadGroups(const TMemIniFile* ini, const char* section) {
  TGroupList list;
  if (!ini) return list;
  TIniList items;
  ReadIniSectionList(ini, section, items, true, true);
  list.reserve(items.size());
  for (TIniListItem& item : items) list.push_back(TGroupItem{std::move(item.Text), item.Id});
  return list;
}

// Null stands for a missing list, an index past its end or an empty entry, so callers need one
// test.
template <class List>
const std::string* GuidAt(const std::optional<List>& list, uint32_t index) {
  if (!list || index >= list->size() || !(*list)[index]) return nullptr;
  return &(*list)[index]->GUID;
}

void WriteGroups(TMemIniFile* ini, const char* section, const TGroupList& groups) {
  if (!ini) return;
  ini->EraseSection(section);
  for (std::size_t i = 0; i < groups.size(); ++i)
    ini->WriteString(section, std::to_string(i), std::to_string(groups[i].ID) + ";" + groups[i].Name);
}
}  // namespace

TGroupList LoadLightingGroups(const TMemIniFile* projectIni) { return ReadGroups(projectIni, "LightingGroup"); }
TGroupList LoadBinaryGroups(const TMemIniFile* projectIni) { return ReadGroups(projectIni, "BinarGroup"); }
void SaveLightingGroups(TMemIniFile* projectIni, const TGroupList& groups) {
  WriteGroups(projectIni, "LightingGroup", groups);
}
void SaveBinaryGroups(TMemIniFile* projectIni, const TGroupList& groups) { WriteGroups(projectIni, "BinarGroup", groups); }

std::vector<std::string> DamagedGroupEntries(const TMemIniFile* projectIni, const char* section) {
  std::vector<std::string> damaged;
  if (!projectIni) return damaged;
  for (const std::string& key : projectIni->ReadSection(section)) {
    const std::string value = projectIni->ReadString(section, key, "");
    // "5;Hall" passes, while "x;Hall" is reported because "x" is no number.
    if (!ParseInt(Trim(SeparateLeft(value, ";")))) damaged.push_back(SideFileEntry(section, key));
  }
  return damaged;
}

// Param1 of -1 marks an action as converted, so running this again leaves it alone.
void ResolveGsmReferences(TEventList* events, const TGSMSetup* gsm) {
  if (!events || !gsm) return;
  for (auto& ev : *events) {
    if (!ev) continue;
    for (auto& a : ev->Actions) {
      if (!a || a->Param1 == -1) continue;
      if (a->Code != et_SMS_SEND && a->Code != et_GSM_DIAL) continue;
      // Unsigned, so that the shift brings in no sign bits: 0x00020005 means phone entry 5 and SMS
      // entry 2.
      const uint32_t ref = static_cast<uint32_t>(a->Param1);
      const std::string* tel = GuidAt(gsm->TelNumbers, ref & 0xFFFF);
      if (a->Code == et_SMS_SEND) {
        const std::string* sms = GuidAt(gsm->SMSOut, ref >> 16);
        // Both references are set or neither: a message without its number, or a number without
        // its message, is cleared.
        a->TelNumberID = (tel && sms) ? *tel : "";
        a->SMSID = (tel && sms) ? *sms : "";
      } else {
        a->TelNumberID = tel ? *tel : "";
      }
      a->Param1 = -1;
    }
  }
}
