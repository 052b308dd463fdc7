#pragma once
// The current user's registry ("Software\OXR\..."): the INI file $XDG_CONFIG_HOME/OXR/registry.ini
// with one section per key path, values kept as decimal texts.
#include <optional>
#include <string>
#include <string_view>

#include "platform/IniFile.h"

std::string RegistryFileName();

class TRegistry {
 public:
  TRegistry();                                  // the user's file
  explicit TRegistry(const std::string& fileName);
  // The file exists but could not be read: keys cannot be opened, nothing is saved over it.
  bool LoadFailed() const { return FIni.LoadFailed(); }
  bool KeyExists(std::string_view keyPath) const;
  // Empty when the value is missing or is not an integer.
  std::optional<int> ReadInteger(std::string_view keyPath, std::string_view name) const;
  void WriteInteger(std::string_view keyPath, std::string_view name, int value);
  // Writes the file atomically (creating its folder); false when that fails.
  bool UpdateFile();

 private:
  TMemIniFile FIni;
};
