/*
 * Reads the system clock as broken-down local time and turns such a time into a day number or a
 * fixed-width text.
 */
#include "platform/LocalTime.h"

#include <chrono>
#include <cstdio>

std::tm LocalNow() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

long long DayCountOf(const std::tm& local) {
  using namespace std::chrono;
  // A std::tm counts years from 1900 and months from 0, hence the offsets; 1 January 1900 comes
  // out as day 2.
  year_month_day ymd{year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                     day(static_cast<unsigned>(local.tm_mday))};
  constexpr sys_days kDesktopEpoch = sys_days(year(1899) / December / 30);
  return (sys_days(ymd) - kDesktopEpoch).count();
}

std::string DateTimeText(const std::tm& local) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02i.%02i.%04i %02i:%02i:%02i", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  return buf;
}
