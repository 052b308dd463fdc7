#pragma once
// Program-wide switches and the settings file: set once at start-up, then only read.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/IniFile.h"

extern uint8_t NewLangMode;    // "/NEWLANG": the language service comes with its text editor
extern uint8_t DebugMode;      // "/DEBUG" or the key chord held at start
extern uint8_t HDMode;         // "/H&D": wider group lists in the device tools
extern uint8_t TradeFairMode;  // "/VELETRH" sets it, "/NOVELETRH" clears it

// The program settings file OXR.ini; null until start-up has opened it.
extern std::unique_ptr<TMemIniFile> GlobalIni;

// Common application data + "\OXR\OXR.ini" and + "\OXR\messages.log".
std::string GlobalIniPath();
std::string LogFilePath();
// Creates GlobalIni on GlobalIniPath(); a missing file gives an empty settings object.
TMemIniFile& OpenGlobalIni();
