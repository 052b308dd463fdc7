#pragma once
// Whether a controller address lies in this computer's network, and whether the connected
// controller holds the open project: the checks the main window makes before it acts on a
// controller or works with one.
#include <optional>
#include <string>

struct TIDInfo;

// True when the first two dotted fields of both addresses (blanks around them dropped) are equal.
bool SameNetworkAddress(const std::string& local, const std::string& controller);

// The controller's project name when its entry names another project than `projectID` (the first
// 20 characters compared byte for byte), nothing when they agree.
std::optional<std::string> ForeignProjectName(const TIDInfo& entry, const std::string& projectID);
