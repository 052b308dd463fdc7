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

// Send-SMS and dial actions whose Param1 is not -1 hold the phone-number position in its low 16
// bits and (send-SMS only) the outgoing-SMS position in its high 16 bits; they get the GUIDs of those
// entries and Param1 -1. A position outside its list leaves the action referring to nothing.
void ResolveGsmReferences(TEventList* events, const TGSMSetup* gsm);
