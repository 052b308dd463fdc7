#pragma once
// The version of the program in a controller image file.
#include <cstdint>
#include <string>

// Major digit x 256 + minor digit, from the ASCII digits at offsets 17 and 19 of the program
// information record (its offset in header word 2). 0 when the file cannot be read, the record
// lies beyond its end, or either character is not a digit.
uint16_t GetCPUVersion(const std::string& fileName);
