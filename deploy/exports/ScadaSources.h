#pragma once
// What the two SCADA exports read of the project: the same sources for both files, so that they
// describe the same state (the addresses the generator has just assigned).
#include <string>
#include <string_view>
#include <vector>

#include "automation/Timeactions.h"
#include "automation/Timeprograms.h"
#include "automation/Udalosti.h"
#include "model/HardwareServices.h"

struct TScadaSources {
  const THardwareList* Hardware = nullptr;
  const TTimeProgList* TimePrograms = nullptr;
  const TTimeActionList* TimeActions = nullptr;
  const TEventList* Events = nullptr;  // null: the project does not export its events
  bool ExtendedInputs = false;         // "IMExtended"
  bool AllPoints = false;              // "ExportSelected" is 0
};

// The project's SETUP keys as the build run reads them: the export path and the three flags.
class TMemIniFile;
struct TScadaSettings {
  std::string ExportPath;
  bool ExtendedInputs = false;
  bool AllPoints = false;
  bool ExportEvents = false;
};
TScadaSettings ReadScadaSettings(const TMemIniFile& project);

// The kinds whose groups neither file exports (keys, cards, IR, voice, displays).
bool IsScadaExcludedKind(int kind);
// The number of bytes one point of the kind takes in its group's data (0: bit points).
int ScadaPointStep(int kind);
// "BOOL", "REAL" or "USINT" by kind.
std::string_view ScadaPointType(int kind);
// MakeIdentifier of the name, or empty when that holds no letter or digit ("***" names nothing).
std::string ScadaIdentifier(std::string_view name);
// A point's name: its SCADA name trimmed, else the caption fallback the file uses.
std::string TrimSpaces(std::string_view text);
