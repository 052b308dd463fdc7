/*
 * Reports a version only for the executable that is now running, which it recognises by comparing
 * canonical paths with /proc/self/exe. The number itself comes from a macro given at build time,
 * split into four parts and joined again as text.
 */
#include "common/FileVersion.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

#ifndef OXR_VERSION_TEXT
#error "the build gives the program version as OXR_VERSION_TEXT"
#endif

namespace {

// "0.1.0" -> {0, 1, 0, 0}: the parts CMake's project version gives, missing ones 0.
std::array<unsigned, 4> VersionParts(std::string_view text) {
  std::array<unsigned, 4> parts{};
  for (unsigned& part : parts) {
    if (text.empty()) break;
    // The end pointer stops at the first unused character, so "0.1.0" leaves ".1.0" for the
    // separator check below.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), part);
    if (ec != std::errc()) part = 0;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (!text.empty() && text.front() == '.') text.remove_prefix(1);
  }
  return parts;
}

bool IsRunningProgram(const std::string& path) {
  std::error_code ec;
  if (path.empty()) return false;
  auto self = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) return false;
  // Links are resolved on both sides, so a link to the program matches too.
  auto file = std::filesystem::canonical(path, ec);
  return !ec && file == self;
}

}  // namespace

std::string GetFileVersionText(const std::string& path, bool withBuild, bool fileVersion) {
  (void)fileVersion;
  if (!IsRunningProgram(path)) return {};
  auto v = VersionParts(OXR_VERSION_TEXT);
  std::string text = std::to_string(v[0]) + "." + std::to_string(v[1]);
  if (withBuild) text += "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
  return text;
}
