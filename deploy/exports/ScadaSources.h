#pragma once
// What the two SCADA exports read of the project: the same sources for both files, so that they
// describe the same state (the addresses the generator has just assigned).
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "automation/Timeactions.h"
#include "automation/Timeprograms.h"
#include "automation/Udalosti.h"
#include "model/HardwareServices.h"

class TGlobalTextProvider;

struct TScadaSources {
  const THardwareList* Hardware = nullptr;
  const TTimeProgList* TimePrograms = nullptr;
  const TTimeActionList* TimeActions = nullptr;
  const TEventList* Events = nullptr;  // null: the project does not export its events
  bool ExtendedInputs = false;         // "IMExtended"
  bool AllPoints = false;              // "ExportSelected" is 0
  TGlobalTextProvider* Texts = nullptr;  // the reasons of a failed write; null: English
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

// The names of one file, each given once: a name met again (without case, as an IEC import
// compares them) gets "_2", "_3", ..., the first that is still free. The files are written in the
// project's order, so the same project always gives the same names.
class TScadaNames {
 public:
  // A source's own name (a point, a program's name, an action, an event); empty stays empty.
  std::string Base(const std::string& id);
  // A variable line's whole name; its source's Base name was taken already.
  std::string Line(const std::string& name);

 private:
  static std::string Unique(const std::string& id, std::unordered_set<std::string>& taken);
  std::unordered_set<std::string> FBases, FLines;
};
