/*
 * Gives new GSM records a GUID and finds phone numbers and outgoing SMS by it; without newIdentity
 * the GUID stays empty for the reader to fill.
 */
#include "model/GsmRecords.h"

#include "platform/Guid.h"

TSMS::TSMS(bool newIdentity) {
  if (newIdentity) GUID = NewGuidText();
}

TTelNumber::TTelNumber(bool newIdentity) {
  if (newIdentity) GUID = NewGuidText();
}

TActiveSMS::TActiveSMS(bool newIdentity) {
  if (newIdentity) GUID = NewGuidText();
}

namespace {
template <typename List>
int FindByGuid(std::string_view guid, const List* list) {
  if (!list) return -1;
  for (size_t i = 0; i < list->size(); ++i) {
    const auto& rec = (*list)[i];
    if (rec && rec->GUID == guid) return static_cast<int>(i);
  }
  return -1;
}
}  // namespace

int TGSMSetup::FindTelNumber(std::string_view guid, const TTelNumberList* list) const {
  // A list passed in wins over TelNumbers; if both are missing, list stays null and the search
  // returns -1.
  if (!list && TelNumbers) list = &*TelNumbers;
  return FindByGuid(guid, list);
}

int TGSMSetup::FindOutgoingSMS(std::string_view guid, const TSMSList* list) const {
  if (!list && SMSOut) list = &*SMSOut;
  return FindByGuid(guid, list);
}
