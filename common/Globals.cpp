/*
 * Holds the program-wide switches with their start values and the one settings object that the
 * rest of the program shares. The settings and log paths are built anew on each call from the
 * common application data folder.
 */
#include "common/Globals.h"

#include "common/SpecialFolders.h"
#include "platform/FileIO.h"

uint8_t NewLangMode = 0;
uint8_t DebugMode = 0;
uint8_t HDMode = 0;
uint8_t TradeFairMode = 0;
uint8_t NoSplashScreen = 0;
uint8_t NoBackup = 0;
uint8_t NoSysButton = 0;
uint8_t EnableFlashCU = 0;
uint8_t PavrelMode = 0;
uint8_t ShowCommDebug = 0;
uint8_t UseHardMap = 0;
int32_t RefreshIntervalMs = 100;
std::map<int32_t, std::vector<uint16_t>> SelectIOUnitFilter;
std::string SelectIOTextFilter;

std::unique_ptr<TMemIniFile> GlobalIni;

std::string GlobalIniPath() { return JoinPath(GetSpecialDir(CSIDL_COMMON_APPDATA), "\\OXR\\OXR.ini"); }

std::string LogFilePath() { return JoinPath(GetSpecialDir(CSIDL_COMMON_APPDATA), "\\OXR\\messages.log"); }

TMemIniFile& OpenGlobalIni() {
  // A further call destroys the previous object, so references to it become invalid.
  GlobalIni = std::make_unique<TMemIniFile>(GlobalIniPath());
  return *GlobalIni;
}
