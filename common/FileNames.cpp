/*
 * Checks that a name stays within its folder, and looks up a relative path one folder level at a
 * time while ignoring case, following every spelling that matches.
 */
#include "common/FileNames.h"

#include <algorithm>
#include <filesystem>

#include "platform/TextUtils.h"

namespace fs = std::filesystem;

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos;
}

namespace {
void CollectWithoutCase(const fs::path& at, const std::vector<std::string>& parts, std::size_t index,
                        std::vector<std::string>& out) {
  // All parts are matched, so the path is complete. A relative text without parts returns base
  // itself, with no check that it exists.
  if (index == parts.size()) {
    out.push_back(at.string());
    return;
  }
  const std::string& part = parts[index];
  std::vector<std::string> names;
  std::error_code ec;
  // A missing folder, or a file where a folder is needed, yields no names, so that branch ends
  // without a result.
  for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (SameText(name, part)) names.push_back(name);
  }
  // the exact spelling first, then the others in name order
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    if ((a == part) != (b == part)) return a == part;
    return a < b;
  });
  // Going depth first in sorted order puts everything under the exact spelling "Data" before
  // anything under "DATA".
  for (const std::string& name : names) CollectWithoutCase(at / name, parts, index + 1, out);
}
}  // namespace

std::vector<std::string> FindPathsWithoutCase(const std::string& base, std::string_view relative) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < relative.size()) {
    std::size_t slash = relative.find('/', start);
    std::string part(relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    start = slash == std::string_view::npos ? relative.size() : slash + 1;
    // Empty parts are dropped, so "a//b/" is searched as a, then b.
    if (!part.empty()) parts.push_back(part);
  }
  std::vector<std::string> out;
  CollectWithoutCase(fs::path(base), parts, 0, out);
  return out;
}
