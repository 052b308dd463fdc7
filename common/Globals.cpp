#include "common/Globals.h"

#include "common/SpecialFolders.h"
#include "platform/FileIO.h"

uint8_t NewLangMode = 0;
uint8_t DebugMode = 0;
uint8_t HDMode = 0;
uint8_t TradeFairMode = 0;

std::unique_ptr<TMemIniFile> GlobalIni;

std::string GlobalIniPath() { return JoinPath(GetSpecialDir(CSIDL_COMMON_APPDATA), "\\OXR\\OXR.ini"); }

std::string LogFilePath() { return JoinPath(GetSpecialDir(CSIDL_COMMON_APPDATA), "\\OXR\\messages.log"); }

TMemIniFile& OpenGlobalIni() {
  GlobalIni = std::make_unique<TMemIniFile>(GlobalIniPath());
  return *GlobalIni;
}
