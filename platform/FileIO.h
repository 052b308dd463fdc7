#pragma once
#include <string>
#include <string_view>

enum class TReadResult { Ok, Missing, Failed };

TReadResult ReadWholeFile(const std::string& path, std::string& out);
// Writes a temporary file beside the target, flushes it and renames it over the target, so a
// failure (a full disk) leaves the old file intact. Returns false with a reason in *error.
bool WriteFileAtomic(const std::string& path, std::string_view content, std::string* error = nullptr);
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
