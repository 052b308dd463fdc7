#pragma once
// Files of the generator's work folder: the run empties the folder and writes every one of them
// anew, so none needs its own flush to disk. Each is still written whole beside its place and
// renamed, so that a reader never sees half a file; the run flushes the folder once at its end.
#include <string>
#include <string_view>

#include "platform/FileIO.h"

// Writes content to a temporary file beside path and renames it over path; false with a reason in
// *error. OwnerOnly files are made 0600 whatever the umask.
bool WriteWorkFolderFile(const std::string& path, std::string_view content, std::string* error = nullptr,
                         TFileAccess access = TFileAccess::Keep);
// One flush of the folder's entries, so that the renames of the run's files reach the disk together.
void SyncWorkFolder(const std::string& folder);
