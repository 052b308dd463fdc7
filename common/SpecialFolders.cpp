/*
 * Maps three folder identifiers to paths on Linux. FolderOf tries an environment variable of the
 * program first, then the XDG data or documents folder, which in turn fall back to fixed places
 * under HOME. GetSpecialDir gives the path without creating it, while GetSpecialFolderPath also
 * makes the directories and returns an empty string when there is no path or they cannot be made.
 * Nothing is cached, so a changed variable counts from the next call.
 */
#include "common/SpecialFolders.h"

#include <cstdlib>
#include <optional>

#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/TextUtils.h"

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// "/data//" becomes "/data", while a lone "/" is kept.
std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string Home() { return WithoutTrailingSeparator(Env("HOME")); }

// XDG allows only absolute paths in its variables; anything else is ignored.
std::string XdgVariable(const char* name) {
  std::string v = Env(name);
  return !v.empty() && v.front() == '/' ? v : std::string();
}

std::string XdgConfigHome() {
  std::string v = XdgVariable("XDG_CONFIG_HOME");
  return v.empty() ? Home() + "/.config" : v;
}

// The documents folder as xdg-user-dirs records it: XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string XdgDocumentsDir() {
  std::string v = XdgVariable("XDG_DOCUMENTS_DIR");
  if (!v.empty()) return v;
  std::string text;
  if (ReadWholeFile(XdgConfigHome() + "/user-dirs.dirs", text) == TReadResult::Ok) {
    for (const std::string& raw : SplitLines(text)) {
      std::string line = Trim(raw);
      const std::string key = "XDG_DOCUMENTS_DIR=";
      if (line.rfind(key, 0) != 0) continue;
      std::string value = line.substr(key.size());
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      // With HOME at /home/u, "$HOME/Papers" becomes /home/u/Papers: the five characters of $HOME
      // are cut and the rest is appended.
      if (value.rfind("$HOME", 0) == 0) value = Home() + value.substr(5);
      // An empty or relative value is passed over, and later lines are still tried before the
      // default.
      if (!value.empty() && value.front() == '/') return value;
    }
  }
  return Home() + "/Documents";
}

std::optional<std::string> FolderOf(int csidl) {
  const char* variable = nullptr;
  switch (csidl) {
    case CSIDL_COMMON_APPDATA: variable = "OXR_COMMON_APPDATA"; break;
    case CSIDL_COMMON_DOCUMENTS: variable = "OXR_COMMON_DOCUMENTS"; break;
    case CSIDL_PERSONAL: variable = "OXR_MY_DOCUMENTS"; break;
    default: return std::nullopt;
  }
  std::string path = Env(variable);
  if (path.empty()) {
    if (csidl == CSIDL_COMMON_APPDATA) {
      path = XdgDataHome();
    } else {
      // Common and personal documents share this folder unless their own variables tell them
      // apart.
      path = XdgDocumentsDir();
    }
  }
  if (path.empty() || path == "/") return std::nullopt;
  return WithoutTrailingSeparator(path);
}

void LogSpecialDirError(const char* text, int csidl) {
  if (LogFile().IsOpen()) LogError("GetSpecialDir", text, csidl);
}

}  // namespace

std::string XdgDataHome() {
  std::string v = XdgVariable("XDG_DATA_HOME");
  return v.empty() ? Home() + "/.local/share" : v;
}

std::string GetSpecialDir(int csidl) {
  DebugOut("{OXR} GetSpecialDir::start");
  std::optional<std::string> path = FolderOf(csidl);
  if (!path) {
    LogSpecialDirError("GetSpecialDir::SHGetSpecialFolderLocation", csidl);
    // Reached for an unknown identifier or a path of just "/"; the second lookup works from the
    // same inputs, so the caller normally gets an empty string.
    return GetSpecialFolderPath(csidl);
  }
  return *path;
}

std::string GetSpecialFolderPath(int csidl) {
  std::optional<std::string> path = FolderOf(csidl);
  if (path && ForceDirectories(*path)) return *path;
  if (LogFile().IsOpen()) LogMessage("GetSpecialFolderPath", "SHGetSpecialFolderPath");
  return {};
}
