#pragma once
// Local wall-clock time: the stamps of log lines and of new records.
#include <ctime>
#include <string>

// Local wall-clock time of now.
std::tm LocalNow();
// Days since 30 December 1899 of a local date (the integer part of a desktop date-time value).
long long DayCountOf(const std::tm& local);
// "dd.mm.yyyy hh:nn:ss"
std::string DateTimeText(const std::tm& local);
