#pragma once
// The project from a controller's file store, once its files are unpacked into a restore folder.
#include <cstdint>
#include <string>

#include "platform/Archive.h"

// Unpacks <restore>/BACKUP/BACKUP.ZIP into <restore>/BACKUP/project/, takes the last project file
// found there, copies the web plans (ROOT/WWW/PLANS/) into the project folder and the web image
// library (ROOT/WWW/IMGLIB/) into its IMGLIB/, and gives each library picture back its "Source"
// name. Names from the controller are matched without case. Returns the project file, or an empty
// text (no archive, an archive refused or without a project file) with the reason in *error. A
// read-back that stopped at a damaged image passes its reason as `damage`: without an archive the
// reason then says the file store holds a damaged image, not that it holds no backup. The archive
// may unpack to at most maxUnpackedSize bytes (the same setting as a restore's).
std::string LoadProjectFromRestoreFolder(const std::string& restoreFolder, std::string* error = nullptr,
                                         const std::string& damage = std::string(),
                                         uint64_t maxUnpackedSize = TUnpackLimits::DefaultMaxTotalSize);
