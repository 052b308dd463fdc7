#pragma once
#include <string>

// 128 random bits as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string NewGuidText();
