/*
 * Compares addresses by their first two dotted fields and project IDs by their fixed-size bytes.
 */
#include "app/RemoteController.h"

#include <algorithm>
#include <array>

#include "link/IDInfo.h"
#include "platform/TextUtils.h"

namespace {
std::array<std::string, 2> FirstTwoFields(const std::string& address) {
  std::array<std::string, 2> fields;
  const auto first = address.find('.');
  fields[0] = Trim(address.substr(0, first));
  if (first != std::string::npos) {
    const auto second = address.find('.', first + 1);
    fields[1] = Trim(address.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
  }
  return fields;
}
}  // namespace

bool SameNetworkAddress(const std::string& local, const std::string& controller) {
  return FirstTwoFields(local) == FirstTwoFields(controller);
}

std::optional<std::string> ForeignProjectName(const TIDInfo& entry, const std::string& projectID) {
  std::array<uint8_t, TIDInfo::ProjectIDSize> expected{};
  // A longer ID is cut; a shorter one is padded with zero bytes, which the entry must hold too.
  std::copy_n(projectID.begin(), std::min(projectID.size(), expected.size()), expected.begin());
  if (std::equal(expected.begin(), expected.end(), entry.Bytes.begin() + TIDInfo::ProjectIDOffset)) return std::nullopt;
  return entry.Name();
}
