#pragma once
// Readers that the editors and the program generator share: the project's output groups, and the
// conversion of the old list-index form of GSM actions into GUID references.
#include <string>
#include <vector>

#include "automation/Udalosti.h"
#include "model/GsmRecords.h"

class TMemIniFile;

// One output group of the project file: its name and its number.
struct TGroupItem {
  std::string Name;
  int ID = 0;
};
using TGroupList = std::vector<TGroupItem>;

// The section "LightingGroup" / "BinarGroup", one item per key in file order, each value
// "id;name" (the whole value is both the name and the number text when it has no ";").
TGroupList LoadLightingGroups(const TMemIniFile* projectIni);
TGroupList LoadBinaryGroups(const TMemIniFile* projectIni);
// Rewrite the section in memory: key i (from 0) = "id;name" of the i-th item; the caller saves the file.
void SaveLightingGroups(TMemIniFile* projectIni, const TGroupList& groups);
void SaveBinaryGroups(TMemIniFile* projectIni, const TGroupList& groups);
// The keys of the section whose value has no number before its ";", as "[SECTION] KEY".
std::vector<std::string> DamagedGroupEntries(const TMemIniFile* projectIni, const char* section);

// Send-SMS and dial actions whose Param1 is not -1 hold the phone-number position in its low 16
// bits and (send-SMS only) the outgoing-SMS position in its high 16 bits; they get the GUIDs of those
// entries and Param1 -1. A position outside its list leaves the action referring to nothing.
void ResolveGsmReferences(TEventList* events, const TGSMSetup* gsm);
