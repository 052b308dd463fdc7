#pragma once
// The virtual controller's default program and table as a firmware folder's base program, the
// fixture for image acquisition and update (the maker's base program cannot be shipped).
#include <string>

inline constexpr const char* kVcFirmwareImageName = "ORVAN_CPU_E2.58R";
inline constexpr const char* kVcFirmwareTableName = "ORVAN_CPU_E2.qdl";

// Writes `folder`/ORVAN_CPU_E2.58R and `folder`/ORVAN_CPU_E2.qdl (creating the folder) as a
// download of the default program would give them, with the characters `major` and `minor` as
// the version digits of the program information record. The image is as long as the header's
// size words say (word 6 + 16 x word 8); a header that leaves them 0 gets an image that reaches to
// the end of the table directory and its words say so. The table file is word 38 bytes long.
bool WriteVcFirmwareFiles(const std::string& folder, char major, char minor, std::string* error = nullptr);
