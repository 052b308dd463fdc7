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
  std::string Path;  // the file on disk; empty: the entry holds Data
  std::string Data;
  bool Stored = false;  // kept uncompressed (a package's "mimetype" must be)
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

// What an extraction may unpack: a damaged or hostile archive (a "zip bomb") stops at these instead
// of filling the memory or the disk.
struct TUnpackLimits {
  static constexpr uint64_t DefaultMaxTotalSize = uint64_t(2) << 30;
  uint64_t MaxTotalSize = DefaultMaxTotalSize;  // the whole archive's unpacked bytes
  uint64_t MaxRatio = 1000;                     // an entry's unpacked bytes to its packed ones
  // Files it names are written 0600 whatever the umask (they hold secrets); others 0644.
  std::function<bool(const std::string& relativePath)> OwnerOnly;
  // The target is a new, empty folder of the caller's, which it removes whole on a failure: the
  // entries are written straight under their names, without a temporary file each.
  bool IntoNewFolder = false;
};
// Streams each entry into a temporary file beside its place and renames it there, with one flush
// of the file system at the end (into a new folder: see `IntoNewFolder`). Besides the limits, the total never exceeds the free space of the
// target's file system. A failure names the entry; a file already in place stays, a partial one goes.
bool ZipExtract(const std::string& zipPath, const std::string& targetFolder, std::string* error = nullptr,
                const TUnpackLimits& limits = {});
// The entry name as a relative path below the target ("" for the target itself), nothing when it
// would leave the target.
std::optional<std::string> SafeEntryPath(const std::string& entryName);
// For the second entry of a name already written: the path with " (2)", " (3)", ... before the
// extension of its last part, the first one `taken` does not claim.
std::string FreshEntryPath(const std::string& path, const std::function<bool(const std::string&)>& taken);
