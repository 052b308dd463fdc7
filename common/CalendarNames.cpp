/*
 * Builds the lists of weekday and month names by walking constant tables of text keys paired with
 * English words and asking the text provider for each entry afresh on every call, so nothing is
 * cached between calls.
 */
#include "common/CalendarNames.h"

#include "common/TextProvider.h"

namespace {

struct TNameKey {
  const char* Key;
  const char* English;
};

// Monday is index 0 and Sunday 6, so a caller counting days from Sunday has to shift its index
// first. A row left out would still compile and leave null pointers in the last entry.
constexpr TNameKey kWeekdays[7] = {{GlobalKey("txtMonday"), "Monday"},     {GlobalKey("txtTuesday"), "Tuesday"},
                                   {GlobalKey("txtWednesday"), "Wednesday"}, {GlobalKey("txtThursday"), "Thursday"},
                                   {GlobalKey("txtFriday"), "Friday"},     {GlobalKey("txtSaturday"), "Saturday"},
                                   {GlobalKey("txtSunday"), "Sunday"}};
constexpr TNameKey kShortWeekdays[7] = {{GlobalKey("txtMondayShort"), "Mon"},   {GlobalKey("txtTuesdayShort"), "Tue"},
                                        {GlobalKey("txtWednesdayShort"), "Wed"}, {GlobalKey("txtThursdayShort"), "Thu"},
                                        {GlobalKey("txtFridayShort"), "Fri"},   {GlobalKey("txtSaturdayShort"), "Sat"},
                                        {GlobalKey("txtSundayShort"), "Sun"}};
constexpr TNameKey kMonths[12] = {
    {GlobalKey("txtJanuary"), "January"},   {GlobalKey("txtFebruary"), "February"}, {GlobalKey("txtMarch"), "March"},
    {GlobalKey("txtApril"), "April"},       {GlobalKey("txtMay"), "May"},           {GlobalKey("txtJune"), "June"},
    {GlobalKey("txtJuly"), "July"},         {GlobalKey("txtAugust"), "August"},     {GlobalKey("txtSeptember"), "September"},
    {GlobalKey("txtOctober"), "October"},   {GlobalKey("txtNovember"), "November"}, {GlobalKey("txtDecember"), "December"}};

// N is deduced from the table, so a table whose length differs from the caller's return type fails
// to compile.
template <std::size_t N>
std::array<std::string, N> Names(TGlobalTextProvider* language, const TNameKey (&keys)[N]) {
  std::array<std::string, N> names;
  for (std::size_t i = 0; i < N; ++i) names[i] = GlobalTextOr(language, keys[i].Key, keys[i].English);
  return names;
}

}  // namespace

std::array<std::string, 7> WeekdayNames(TGlobalTextProvider* language, bool shortForm) {
  return shortForm ? Names(language, kShortWeekdays) : Names(language, kWeekdays);
}

// Indexes start at zero: January is 0 and December 11, so month number 3 is read at index 2.
std::array<std::string, 12> MonthNames(TGlobalTextProvider* language) { return Names(language, kMonths); }
