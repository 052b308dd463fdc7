/*
 * Holds what the SCADA exports share: the project settings, the facts about each point kind and
 * the naming rules. A raw name becomes an identifier in ScadaIdentifier and is then numbered by
 * TScadaNames, which keeps separate sets for source names and line names.
 */
#include "deploy/exports/ScadaSources.h"

#include <cctype>

#include "common/Functions.h"
#include "model/IOTypes.h"
#include "platform/IniFile.h"

TScadaSettings ReadScadaSettings(const TMemIniFile& project) {
  TScadaSettings s;
  s.ExportPath = project.ReadString("SETUP", "VisualExportPath", "");
  s.ExtendedInputs = project.ReadInteger("SETUP", "IMExtended", 1) != 0;
  // The key means "selected points only", so the flag is its inverse; without the key only
  // selected points are exported.
  s.AllPoints = project.ReadInteger("SETUP", "ExportSelected", 1) == 0;
  s.ExportEvents = project.ReadInteger("SETUP", "ExportEventsMap", 0) != 0;
  return s;
}

bool IsScadaExcludedKind(int kind) {
  switch (kind) {
    case ikKEY:
    case ikCARD:
    case ikIRIN:
    case ikVOICEIN:
    case ikDISP:
    case ikIROUT:
    case ikVOICEOUT: return true;
    default: return false;
  }
}

int ScadaPointStep(int kind) {
  switch (kind) {
    case ikAI:
    case ikTHERM:
    case ikAI2:
    case ikAO: return 4;
    default: return 0;
  }
}

std::string_view ScadaPointType(int kind) {
  switch (kind) {
    case ikAI:
    case ikTHERM:
    case ikAI2:
    case ikAO: return "REAL";
    case ikLIN: return "USINT";
    default: return "BOOL";
  }
}

std::string TrimSpaces(std::string_view text) {
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const size_t e = text.find_last_not_of(' ');
  return std::string(text.substr(b, e - b + 1));
}

std::string ScadaIdentifier(std::string_view name) {
  std::string id = MakeIdentifier(name);
  for (char c : id)
    if (c != '_') return id;
  return {};
}

std::string TScadaNames::Unique(const std::string& id, std::unordered_set<std::string>& taken) {
  if (id.empty()) return id;
  // Only the comparison key is upper-cased; the returned name keeps its case. The unsigned char
  // cast is needed because toupper is undefined for negative values.
  auto key = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  if (taken.insert(key(id)).second) return id;
  // Numbered names are reserved too: "Pump", "PUMP", "Pump_2" come out as "Pump", "PUMP_2",
  // "Pump_2_2".
  for (int n = 2;; ++n) {
    std::string candidate = id + "_" + std::to_string(n);
    if (taken.insert(key(candidate)).second) return candidate;
  }
}

std::string TScadaNames::Base(const std::string& id) { return Unique(id, FBases); }

std::string TScadaNames::Line(const std::string& name) { return Unique(name, FLines); }
