/*
 * Looks up embedded files by a linear walk over a table defined elsewhere and bounded by
 * kEntryCount. GetResource returns a view straight into the table's data, without copying.
 */
#include "platform/Resources.h"

#include <cstddef>

namespace oxr::embedded {
struct Entry {
  const char* name;
  const char* data;
  std::size_t size;
};
extern const Entry kEntries[];
extern const std::size_t kEntryCount;
}  // namespace oxr::embedded

// The name must match exactly, including case; the first match wins.
std::optional<std::string_view> GetResource(std::string_view name) {
  for (std::size_t i = 0; i < oxr::embedded::kEntryCount; ++i)
    if (name == oxr::embedded::kEntries[i].name)
      return std::string_view(oxr::embedded::kEntries[i].data, oxr::embedded::kEntries[i].size);
  return std::nullopt;
}

std::vector<std::string> ResourceNames() {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < oxr::embedded::kEntryCount; ++i) names.emplace_back(oxr::embedded::kEntries[i].name);
  return names;
}
