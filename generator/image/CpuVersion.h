#pragma once
// The version of the program in a controller image file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Major digit x 256 + minor digit, from the ASCII digits at offsets 17 and 19 of the program
// information record (its offset in header word 2). 0 when the file cannot be read, the record
// lies beyond its end, or either character is not a digit.
uint16_t GetCPUVersion(const std::string& fileName);
// The same over the image's bytes; nothing where the file version gives 0 for a failure.
std::optional<uint16_t> CpuVersionOfImage(std::string_view image);
// As GetCPUVersion, over bytes already read.
uint16_t GetCPUVersionOfImage(std::string_view image);
