#pragma once
#include <string>

// "major.minor" of a program file's version, with ".release.build" when withBuild is set. Only
// the running program carries a version here (the one the build stamps in); every other file
// gives an empty text. The file and product versions are the same number.
std::string GetFileVersionText(const std::string& path, bool withBuild, bool fileVersion);
