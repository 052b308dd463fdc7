#pragma once
#include <string>
#include <string_view>

#include <cstdint>

enum class TReadResult { Ok, Missing, Failed, TooLarge };

// A file above maxSize bytes is not read (TooLarge), so that a huge or sparse file cannot exhaust memory.
TReadResult ReadWholeFile(const std::string& path, std::string& out, uint64_t maxSize = UINT64_MAX);

enum class TFileAccess {
  Keep,       // an existing file's permissions, else the usual ones under the umask
  OwnerOnly,  // 0600 whatever the umask: the file holds secrets
};
// The name of a temporary file beside path that only our writers make: the path, ".~oxr", the
// writing process's id, "-" and random digits, ".tmp".
std::string TemporaryBeside(const std::string& path);
// Whether a folder entry is such a temporary of the file baseName whose writer is no longer running.
bool IsStaleTemporaryOf(const std::string& baseName, std::string_view entry);

// Writes a temporary file beside the target, flushes it and renames it over the target, so a
// failure (a full disk) leaves the old file intact. Returns false with a reason in *error. A
// symbolic link is followed: its target is replaced and the link stays. Temporary files a killed
// save of the same file left behind (TemporaryBeside names of a process that is gone) are removed
// first, and the folder is flushed after the rename.
bool WriteFileAtomic(const std::string& path, std::string_view content, std::string* error = nullptr,
                     TFileAccess access = TFileAccess::Keep);
// Whether path is a regular file holding exactly these bytes (and, for OwnerOnly, readable by its
// owner alone), so that a save of unchanged text can leave it as it is.
bool FileHoldsExactly(const std::string& path, std::string_view content, TFileAccess access = TFileAccess::Keep);
// The file a path names once symbolic links at its end are followed (the path itself for anything
// else; a dangling link gives the file it would create).
std::string FollowLinks(const std::string& path);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Creates the folder and its parents; true when it exists afterwards.
bool ForceDirectories(const std::string& path);
std::string ExtractFilePath(std::string_view path);   // with the trailing "/"
std::string ExtractFileName(std::string_view path);
std::string ExtractFileExt(std::string_view path);    // with the ".", empty when none
std::string ChangeFileExt(std::string_view path, std::string_view ext);
// Joins a Windows folder text such as "\OXR\DEBUG\" onto a base folder with "/".
std::string JoinPath(std::string_view base, std::string_view winFolderText);
