#pragma once
// What a window of the program works with, handed to its constructor where the program creates
// it (app/WindowContext.h makes it from the open project). A window takes nothing from globals
// that this carries, so a test builds a context rather than setting and clearing them.
#include "model/AccessLevel.h"
#include "model/HardwareServices.h"

class TLanguage;
class TMemIniFile;
class TPLCCommThread;
class TQuestions;
struct TWindowOpeners;

// The start-up switches a window acts on.
struct TProgramSwitches {
  bool NewLang = false;        // the language service comes with its text editor
  bool Debug = false;
  bool HD = false;             // wider group lists in the device tools
  bool TradeFair = false;
  bool NoBackup = false;
  bool EnableFlashCU = false;  // firmware of the bus masters may be loaded
  bool ShowCommDebug = false;  // link diagnostics during live refresh
};

struct TWindowContext {
  TLanguage* Language = nullptr;
  // The open project; null while none is open.
  TMemIniFile* ProjectIni = nullptr;
  THardwareList* Hardware = nullptr;
  // The link to the controller; null off line, or where the program chose to leave it out.
  TPLCCommThread* CommThread = nullptr;
  TAccessLevel AccessLevel = alUser;
  // The other areas' large windows; null: none is available.
  TWindowOpeners* Openers = nullptr;
  // Never null in a context the program or a test made.
  TQuestions* Questions = nullptr;
  TProgramSwitches Switches;
};
