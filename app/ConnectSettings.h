#pragma once
// The connection dialog's settings in OXR.ini: what the dialog proposes when it opens and what it
// stores when it closes.
#include <cstdint>
#include <string>
#include <vector>

#include "model/AccessLevel.h"

class TMemIniFile;
class TRegistry;

enum class TConnectionType { OffLine, Controller, SoftwareController };

constexpr const char* kDefaultControllerAddress = "192.168.33.100";
constexpr uint16_t kDefaultControllerPort = 61682;
constexpr uint16_t kSoftwareControllerPort = 61666;

struct TConnectSettings {
  TConnectionType Type = TConnectionType::Controller;
  std::string Address = kDefaultControllerAddress;
  // The address history in file order (newest first).
  std::vector<std::string> History;
  // In clear while in memory; stored scrambled, only while SavePassword.
  std::string Password;
  bool SavePassword = false;
  std::string PortText = "61682";
  bool UsePort = false;
  TAccessLevel Level = alAdmin;
  int Lcid = 1033;
  bool CheckVersionWithStart = false;
};

// The machine's language where OXR.ini names none: the registry's "Software\OXR" value "lang",
// `fallback` (the main window's language) when the key, the value or an integer in it is missing.
int RegistryLanguage(const TRegistry& registry, int fallback = 1033);

// Reads connect, IPHistory and MainSetup; `defaultLcid` stands where connect/lang is missing. A
// stored password that cannot be decoded reads as empty.
TConnectSettings ReadConnectSettings(const TMemIniFile& ini, int defaultLcid);
// Writes what the dialog stores when it closes (not MainSetup/LastConnection, which the connect
// sequence sets). Without SavePassword the stored password is erased; while one is stored the file
// is saved readable by its owner only.
void WriteConnectSettings(TMemIniFile& ini, const TConnectSettings& settings);
// MainSetup/LastConnection as the confirmed dialog leaves it: 1 only for a controller connection.
void WriteLastConnection(TMemIniFile& ini, TConnectionType type);

// The UDP port of a controller connection: the port text while UsePort, else the default; a text
// that is not a port number also gives the default.
uint16_t ControllerPort(bool usePort, const std::string& portText);
// The software controller's port: the start script's OXR_CONTROLLER_PORT when it names one
// (1..65535), else 61666.
uint16_t SoftwareControllerPort(const char* environmentValue);
