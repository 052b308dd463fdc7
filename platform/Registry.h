#pragma once
// The current user's registry: one INI file, $XDG_CONFIG_HOME/OXR/registry.ini (default
// ~/.config/OXR/registry.ini), with one section per key path ("Software\OXR\frmMain"), key paths and
// value names compared without case.
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"

std::string RegistryFileName();

class TRegistry {
 public:
  explicit TRegistry(std::string fileName = RegistryFileName());

  bool KeyExists(std::string_view keyPath) const;
  bool ValueExists(std::string_view keyPath, std::string_view name) const;
  std::vector<std::string> ValueNames(std::string_view keyPath) const;
  int ReadInteger(std::string_view keyPath, std::string_view name, int def) const;
  std::string ReadString(std::string_view keyPath, std::string_view name, std::string_view def) const;
  void WriteInteger(std::string_view keyPath, std::string_view name, int value);
  void WriteString(std::string_view keyPath, std::string_view name, std::string_view value);
  void DeleteKey(std::string_view keyPath);

  // Writes the file back (creating its folder); false when it cannot be written.
  bool Flush();
  const std::string& FileName() const { return FIni.FileName(); }

 private:
  static std::string Section(std::string_view keyPath);
  TMemIniFile FIni;
};
