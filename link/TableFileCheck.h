#pragma once
// The check an upload makes of a table file before it is sent: the file is read through the
// image's directory, not by length words alone, since a unit entry spans 60 bytes whatever its
// length word says.
#include <cstdint>
#include <string>
#include <string_view>

#include "link/PlcRecords.h"

// Where offset 0 of the image's directory lies, counted from the table file's first byte: the
// table area itself on extended CPUs, the program area on the others ('B' keeps its tables there).
int64_t DirectoryOriginInTableFile(const TPlcIdentification& id, bool extendedCpu);

// True when every entry the image's directory names (header words 13 and 14) lies inside the
// table file with its length, data and check word, and the check word is the 16-bit sum of the
// two length bytes and the data. origin: as DirectoryOriginInTableFile gives it. reason: the first
// finding.
bool TableFileSound(std::string_view image, std::string_view table, int64_t origin, std::string* reason = nullptr);
