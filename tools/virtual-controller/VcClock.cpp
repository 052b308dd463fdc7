/*
 * Setting the clock writes the given values into S and keeps the distance between the set time and
 * the computer's clock. Refreshing adds that distance to the present time and overwrites the same
 * bytes of S, but only for a running clock.
 */
#include "VcClock.h"

#include <algorithm>
#include <ctime>

#include "VcMemory.h"

namespace {
constexpr std::size_t kClockBytes = 6;

void PutClock(TVcMemory& m, int second, int minute, int hour, int weekday, int day, int month, int year) {
  // The remainder brings tm_year, which counts from 1900, into the century: 126 becomes 26.
  const int values[7] = {second, minute, hour, weekday, day, month, year % 100};
  for (int i = 0; i < 7; ++i) m.S[kClockBytes + static_cast<std::size_t>(i)] = static_cast<uint8_t>(values[i]);
}
}  // namespace

bool VcSetClock(TVcMemory& m, const uint8_t* d) {
  if (d[1] < 1 || d[1] > 12 || d[2] < 1 || d[2] > 31 || d[3] > 23 || d[4] > 59 || d[5] > 59 || d[6] > 6) return false;
  std::copy(d, d + m.Clock.size(), m.Clock.begin());
  std::tm t{};
  // The link sends the year within the century; years from 70 on are of the last one.
  t.tm_year = d[0] >= 70 ? d[0] : d[0] + 100;
  t.tm_mon = d[1] - 1;
  t.tm_mday = d[2];
  t.tm_hour = d[3];
  t.tm_min = d[4];
  t.tm_sec = d[5];
  // Lets mktime find out whether daylight saving applies on that date.
  t.tm_isdst = -1;
  const std::time_t set = std::mktime(&t);
  m.ClockOffset = set == static_cast<std::time_t>(-1) ? 0 : static_cast<int64_t>(set - std::time(nullptr));
  PutClock(m, d[5], d[4], d[3], d[6], d[2], d[1], d[0]);
  return true;
}

void VcRefreshClock(TVcMemory& m) {
  if (!m.ClockRunning) return;
  const std::time_t now = std::time(nullptr) + static_cast<std::time_t>(m.ClockOffset);
  std::tm t{};
  localtime_r(&now, &t);
  PutClock(m, t.tm_sec, t.tm_min, t.tm_hour, t.tm_wday, t.tm_mday, t.tm_mon + 1, t.tm_year);
}
