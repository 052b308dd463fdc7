#pragma once
// printf-style formatting of one floating-point value without the C library's locale: the
// decimal separator is always a full stop.
#include <string>
#include <string_view>

// Supports "%%" and one conversion %[-+ 0][width][.precision](f|F|e|E|g|G); further conversions
// are copied as they stand.
std::string FormatFloat(std::string_view format, double value);
