#pragma once
// Program-wide switches and the settings file: set once at start-up, then only read.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/IniFile.h"

extern uint8_t NewLangMode;    // "/NEWLANG": the language service comes with its text editor
extern uint8_t DebugMode;      // "/DEBUG" or the key chord held at start
extern uint8_t HDMode;         // "/H&D": wider group lists in the device tools
extern uint8_t TradeFairMode;  // "/VELETRH" sets it, "/NOVELETRH" clears it
extern uint8_t NoSplashScreen;  // "/NOSPLASHSCREEN": no pause on the splash window
extern uint8_t NoBackup;        // "/NOBACKUP"
extern uint8_t NoSysButton;     // "/NOSYSBUTTON": generator option
extern uint8_t EnableFlashCU;   // "/ENABLEFLASHCU": the firmware-update button of the connection dialog
extern uint8_t PavrelMode;      // "/PAVREL": controller family option of the generator
extern uint8_t ShowCommDebug;   // "/SHOWCOMMDEBUG": link diagnostics during live refresh
extern uint8_t UseHardMap;      // "/USEHARDMAP": build option of the controller program
// "/CTO <ms>": the least time between two live refreshes of the main window.
extern int32_t RefreshIntervalMs;
// The module IDs the user unticked in the IO picker's unit filter, kept from one use to the next
// of the same kind (by the picker's group-type filter); a picker of another kind offers them.
extern std::map<int32_t, std::vector<uint16_t>> SelectIOUnitFilter;
// The IO picker's text filter as it was last closed with, kept the same way.
extern std::string SelectIOTextFilter;

// The program settings file OXR.ini; null until start-up has opened it.
extern std::unique_ptr<TMemIniFile> GlobalIni;

// Common application data + "\OXR\OXR.ini" and + "\OXR\messages.log".
std::string GlobalIniPath();
std::string LogFilePath();
// Creates GlobalIni on GlobalIniPath(); a missing file gives an empty settings object.
TMemIniFile& OpenGlobalIni();
