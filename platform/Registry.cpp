/*
 * Maps registry-style keys onto sections of one INI file and turns its texts into checked
 * integers. Reads and KeyExists answer as if nothing were there when the file failed to load.
 * WriteInteger only changes FIni; UpdateFile must follow to save it.
 */
#include "platform/Registry.h"

#include <cstdlib>
#include <limits>

#include "platform/FileIO.h"
#include "platform/Numbers.h"

std::string RegistryFileName() {
  std::string base;
  // A variable that is set but empty counts as unset.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
    base = x;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.config";
  }
  return base + "/OXR/registry.ini";
}

TRegistry::TRegistry() : TRegistry(RegistryFileName()) {}

TRegistry::TRegistry(const std::string& fileName) : FIni(fileName) {}

bool TRegistry::KeyExists(std::string_view keyPath) const { return !LoadFailed() && FIni.SectionExists(keyPath); }

std::optional<int> TRegistry::ReadInteger(std::string_view keyPath, std::string_view name) const {
  if (LoadFailed() || !FIni.ValueExists(keyPath, name)) return std::nullopt;
  std::optional<long long> v = ParseInt(FIni.ReadString(keyPath, name, ""));
  // The text is parsed as long long first, so 3000000000 is found out of int range and gives no
  // value instead of a wrapped one.
  if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*v);
}

void TRegistry::WriteInteger(std::string_view keyPath, std::string_view name, int value) {
  FIni.WriteInteger(keyPath, name, value);
}

bool TRegistry::UpdateFile() {
  if (LoadFailed()) return false;
  ForceDirectories(ExtractFilePath(FIni.FileName()));
  return FIni.UpdateFile();
}
