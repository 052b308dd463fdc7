#pragma once
// Files of resources/ embedded at build time, named by their path below resources/ without the
// extension ("lang/LANG_1029").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::optional<std::string_view> GetResource(std::string_view name);
std::vector<std::string> ResourceNames();
