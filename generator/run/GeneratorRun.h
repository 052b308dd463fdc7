#pragma once
// One run of the controller program generator, from the start sequence to the end-of-run steps.
// With a link the run builds, uploads and writes back; without one it is the events manager's
// memory count.
#include <string>
#include <vector>

#include "generator/run/GeneratorRunState.h"

// The work folder of every run: the common application data folder + "/OXR/DEBUG"; empty when the
// base folder is unknown.
std::string GeneratorWorkDir();

// "OXR : <version>\n" then each argument followed by one blank, then "\n".
std::string MakeRunHeader(const std::string& version, const std::vector<std::string>& arguments);

// The generator's one entry point. Arguments in the system's order: the project settings file,
// the link (null: counting run), the progress window, the modules, then the inputs a caller may
// pass (null: loaded); the two group lists are accepted and not read. False when the run failed;
// a failed run uploads nothing and writes nothing back. While one run is in progress another
// returns false at once.
bool GenerujSouborProNahraniDoPLC(TMemIniFile* Project, TGeneratorLink* CommThread, TMessageTarget* ProgressWnd,
                                  THardwareList* hardware, TEventList* events, const TGroupList* lightingGroups,
                                  const TGroupList* binaryGroups, TTimeProgList* timePrograms,
                                  TTimeActionList* timeActions, TAlarmZoneList* alarmZones, TAlarm_Setup* alarmSetup,
                                  TGSMSetup* gsm, const TGeneratorOptions& options = {});
