#include "platform/LocaleNames.h"

#include <langinfo.h>
#include <locale.h>

std::array<std::string, 12> LongMonthNames(const char* locale) {
  std::array<std::string, 12> names;
  // The process's own LC_TIME when no name is given; a locale object otherwise, so the process's
  // locale is never switched under other threads.
  locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, locale && *locale ? locale : setlocale(LC_TIME, nullptr), nullptr);
  if (!loc) loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, "C", nullptr);
  for (int m = 0; m < 12; ++m) {
    // The name standing alone ("únor"), not the form a date uses ("února"), where the locale has both.
    const char* alone = nl_langinfo_l(static_cast<nl_item>(ALTMON_1 + m), loc);
    names[static_cast<size_t>(m)] = alone && *alone ? alone : nl_langinfo_l(static_cast<nl_item>(MON_1 + m), loc);
  }
  freelocale(loc);
  return names;
}
