#pragma once
// Names the user's locale gives to months, in UTF-8.
#include <array>
#include <string>

// The twelve long month names, January first, of the named locale ("" the user's, as the program
// runs with it; a locale that is not there gives the C names).
std::array<std::string, 12> LongMonthNames(const char* locale = "");
