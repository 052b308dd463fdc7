#pragma once
// Files of the generator's work folder: the run starts from an empty folder and writes every one of
// them anew, so none needs its own flush to disk. Each is still written whole beside its place and
// renamed, so that a reader never sees half a file; the run flushes the folder once at its end.
// The earlier run's files are set aside in a sibling folder rather than deleted one by one: a file
// whose bytes this run would write again is moved back instead of being made anew, and what is left
// aside is removed at the run's end. The emptied sibling stays for the next run to swap with.
#include <string>
#include <string_view>

#include "platform/FileIO.h"

// Writes content to a temporary file beside path and renames it over path; false with a reason in
// *error. OwnerOnly files are made 0600 whatever the umask. The set-aside file of the same name is
// moved back when it holds these bytes already.
bool WriteWorkFolderFile(const std::string& path, std::string_view content, std::string* error = nullptr,
                         TFileAccess access = TFileAccess::Keep);
// The sibling folder that holds the earlier run's files: "<folder>.~previous".
std::string SetAsideFolder(const std::string& folder);
// Empties the folder by swapping it with its set-aside sibling (emptied first; a folder renamed to
// it when there is none, which leaves the folder to be made again); false when that cannot be done,
// and the caller empties the folder itself.
bool SetWorkFolderAside(const std::string& folder);
// Removes whatever this run did not take back from the set-aside sibling; the sibling stays.
void EmptySetAsideFolder(const std::string& folder);
// One flush of the folder's entries, so that the renames of the run's files reach the disk together.
void SyncWorkFolder(const std::string& folder);
