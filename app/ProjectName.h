#pragma once
// A project's name for the picker, read from its file's [SETUP] section alone: the reading stops
// where that section ends, so a large project costs no more than a small one whose section comes
// first.
#include <string>

// SETUP/NAME of the project file, read as the whole file would be read; defaultName when the
// file cannot be read or has no such key.
std::string ReadProjectName(const std::string& projectFile, const std::string& defaultName);
