#include "platform/Registry.h"

#include <cstdlib>

#include "platform/FileIO.h"

std::string RegistryFileName() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && *config) {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  return JoinPath(base, "OXR/registry.ini");
}

TRegistry::TRegistry(std::string fileName) : FIni(std::move(fileName)) {}

std::string TRegistry::Section(std::string_view keyPath) {
  // "\Software\OXR\" and "Software/OXR" name the same key.
  std::string s(keyPath);
  for (char& c : s)
    if (c == '/') c = '\\';
  while (!s.empty() && s.front() == '\\') s.erase(s.begin());
  while (!s.empty() && s.back() == '\\') s.pop_back();
  return s;
}

bool TRegistry::KeyExists(std::string_view keyPath) const { return FIni.SectionExists(Section(keyPath)); }

bool TRegistry::ValueExists(std::string_view keyPath, std::string_view name) const {
  return FIni.ValueExists(Section(keyPath), name);
}

std::vector<std::string> TRegistry::ValueNames(std::string_view keyPath) const {
  return FIni.ReadSection(Section(keyPath));
}

int TRegistry::ReadInteger(std::string_view keyPath, std::string_view name, int def) const {
  return FIni.ReadInteger(Section(keyPath), name, def);
}

std::string TRegistry::ReadString(std::string_view keyPath, std::string_view name, std::string_view def) const {
  return FIni.ReadString(Section(keyPath), name, def);
}

void TRegistry::WriteInteger(std::string_view keyPath, std::string_view name, int value) {
  FIni.WriteInteger(Section(keyPath), name, value);
}

void TRegistry::WriteString(std::string_view keyPath, std::string_view name, std::string_view value) {
  FIni.WriteString(Section(keyPath), name, value);
}

void TRegistry::DeleteKey(std::string_view keyPath) { FIni.EraseSection(Section(keyPath)); }

bool TRegistry::Flush() {
  std::string folder = ExtractFilePath(FIni.FileName());
  if (!folder.empty() && !ForceDirectories(folder)) return false;
  return FIni.UpdateFile();
}
