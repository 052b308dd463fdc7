#pragma once
// File names taken from a project or an archive: whether one is a plain name inside its folder, and
// finding a file whose name a project written elsewhere spells in another case.
#include <string>
#include <string_view>
#include <vector>

// A plain file name: no separator of either kind, not empty, not "." or "..".
bool IsPlainFileName(std::string_view name);
// Every path below base whose "/"-separated parts match the relative text without ASCII case:
// the exact spelling first, then the others in name order.
std::vector<std::string> FindPathsWithoutCase(const std::string& base, std::string_view relative);
