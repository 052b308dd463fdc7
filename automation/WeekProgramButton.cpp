/*
 * Turns the pressed button into a request, which later settles the GUID selected after OK.
 */
#include "automation/WeekProgramButton.h"

#include "automation/Timeprograms.h"

TWeekProgramRequest WeekProgramRequest(bool fromHeatingPage, const std::string& selectedGuid) {
  if (!fromHeatingPage) return {};
  return {selectedGuid, static_cast<uint32_t>(tpTeplota)};
}

std::string WeekProgramAfterOk(const TWeekProgramRequest& request, const std::string& chosenGuid, uint32_t chosenKind) {
  // Without a kind filter the choice is ignored and the preselected GUID comes back.
  if (request.KindFilter && chosenKind == *request.KindFilter && !chosenGuid.empty()) return chosenGuid;
  return request.Preselected;
}
