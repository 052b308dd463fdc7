#pragma once
// File steps the backup, restore and file-store code share: a copy that replaces its target only
// when it is whole, a private file, and the work folders under the common application data.
#include <string>
#include <string_view>
#include <vector>

// Copies the file to a temporary file beside the target and renames it over the target, so a
// failed copy leaves an existing target whole. The copy has the source's permissions, or 0600
// when ownerOnly (it holds secrets), also over an existing file that others could read.
bool CopyFileReplacing(const std::string& from, const std::string& to, std::string* error, bool ownerOnly = false);
// Writes the content through a temporary file with the permissions 0600, also over an existing file.
// Flushed before the rename unless `flush` is false, for a file in a work folder that is remade
// whenever it is needed.
bool WritePrivateFile(const std::string& path, std::string_view content, std::string* error, bool flush = true);
// For a folder that is filled whole and flushed once before it is put in place (FlushFolder): the
// file written or copied through a temporary beside it, without a flush of its own.
bool WriteFileUnflushed(const std::string& path, std::string_view content, std::string* error);
bool CopyFileUnflushed(const std::string& from, const std::string& to, std::string* error);
// Flushes every file and folder below the folder, and the folder itself (not the rest of its file
// system); false with a reason when a write did not reach the disk.
bool FlushFolder(const std::string& folder, std::string* error);
// The common application data + "/OXR/" + the folder + "/", or an empty text when the common
// application data folder is unknown.
std::string WorkFolder(std::string_view name);
