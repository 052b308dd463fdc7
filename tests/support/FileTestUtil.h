#pragma once
// Small file helpers shared by the tests.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

inline void PutFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string GetFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry of a folder by name: a file's bytes, "<dir>" for a folder.
inline std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    files[e.path().filename().string()] =
        std::filesystem::is_regular_file(e.path()) ? GetFile(e.path().string()) : "<dir>";
  return files;
}
