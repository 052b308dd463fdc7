#pragma once
// What the two week-program buttons of the IO editor ask of the time-program manager and what they
// take from its answer: the heating page's button opens it on the circuit's program, temperature
// programs only; the bottom bar's opens it on every kind with nothing preselected.
#include <cstdint>
#include <optional>
#include <string>

struct TWeekProgramRequest {
  std::string Preselected;               // GUID; empty: none
  std::optional<uint32_t> KindFilter;    // empty: every kind
};

TWeekProgramRequest WeekProgramRequest(bool fromHeatingPage, const std::string& selectedGuid);

// After OK: the GUID the week-program list selects when refilled: the program focused in the
// manager when it has the requested kind (never for every kind), else the one the request started
// with.
std::string WeekProgramAfterOk(const TWeekProgramRequest& request, const std::string& chosenGuid, uint32_t chosenKind);
