#include "automation/GenerationInputs.h"

#include "common/Functions.h"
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

template <class List>
const std::string* GuidAt(const std::optional<List>& list, uint32_t index) {
  if (!list || index >= list->size() || !(*list)[index]) return nullptr;
  return &(*list)[index]->GUID;
}
}  // namespace

TGroupList LoadLightingGroups(const TMemIniFile* projectIni) { return ReadGroups(projectIni, "LightingGroup"); }
TGroupList LoadBinaryGroups(const TMemIniFile* projectIni) { return ReadGroups(projectIni, "BinarGroup"); }

void ResolveGsmReferences(TEventList* events, const TGSMSetup* gsm) {
  if (!events || !gsm) return;
  for (auto& ev : *events) {
    if (!ev) continue;
    for (auto& a : ev->Actions) {
      if (!a || a->Param1 == -1) continue;
      if (a->Code != et_SMS_SEND && a->Code != et_GSM_DIAL) continue;
      const uint32_t ref = static_cast<uint32_t>(a->Param1);
      const std::string* tel = GuidAt(gsm->TelNumbers, ref & 0xFFFF);
      if (a->Code == et_SMS_SEND) {
        const std::string* sms = GuidAt(gsm->SMSOut, ref >> 16);
        a->TelNumberID = (tel && sms) ? *tel : "";
        a->SMSID = (tel && sms) ? *sms : "";
      } else {
        a->TelNumberID = tel ? *tel : "";
      }
      a->Param1 = -1;
    }
  }
}
