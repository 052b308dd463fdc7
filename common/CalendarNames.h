#pragma once
// Weekday and month names as the windows show them: the shared texts of the language files, not the
// desktop's locale, so that a window speaks the language its other texts are in.
#include <array>
#include <string>

class TGlobalTextProvider;

// Monday first, Sunday last; the short forms are the week-check lists' ("Po", "Mon").
std::array<std::string, 7> WeekdayNames(TGlobalTextProvider* language, bool shortForm);
// January first.
std::array<std::string, 12> MonthNames(TGlobalTextProvider* language);
