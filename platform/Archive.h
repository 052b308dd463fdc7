#pragma once
// Zip archives: made from files under the names they get in the archive, listed, and extracted into
// a folder. Extraction refuses an archive with any entry that would land outside the target folder
// ("..", absolute paths, drive letters), or that would be written through a symbolic link already
// inside the target folder; then nothing is written.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TZipSource {
  std::string Name;  // inside the archive, "/" separated
  std::string Path;  // the file on disk
};

struct TZipEntryInfo {
  std::string Name;
  uint64_t Size = 0;
  bool IsFolder = false;
};

// Writes a new archive (replacing an existing one only when the whole archive was written).
bool ZipCreate(const std::string& zipPath, const std::vector<TZipSource>& files, std::string* error = nullptr);
// Every file below the folder, named by its path relative to the folder.
bool ZipFolder(const std::string& zipPath, const std::string& folder, std::string* error = nullptr);
bool ZipList(const std::string& zipPath, std::vector<TZipEntryInfo>& entries, std::string* error = nullptr);
bool ZipExtract(const std::string& zipPath, const std::string& targetFolder, std::string* error = nullptr);
// The entry name as a relative path below the target ("" for the target itself), nothing when it
// would leave the target.
std::optional<std::string> SafeEntryPath(const std::string& entryName);
// For the second entry of a name already written: the path with " (2)", " (3)", ... before the
// extension of its last part, the first one `taken` does not claim.
std::string FreshEntryPath(const std::string& path, const std::function<bool(const std::string&)>& taken);
