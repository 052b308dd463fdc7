#pragma once
// The project state the main window owns while a project is open. Code below app/ never sees this
// object; it takes the members it needs as parameters.
#include <memory>
#include <string>
#include <vector>

#include "automation/Timeprograms.h"
#include "lang/Fce_language.h"
#include "model/AccessLevel.h"
#include "model/HardwareServices.h"
#include "platform/IniFile.h"

// One plan button: its key in the project file's "PLANS" and its caption.
struct TPlanEntry {
  std::string Key;
  std::string Caption;
};

class TWorkspace {
 public:
  // The open project's file and its folder (with the trailing "/"); empty while none is open.
  std::string ProjectFile;
  std::string ProjectDir;
  // The name typed for a new project, written into SETUP/NAME on its first opening.
  std::string ProjectName;
  // The project's GUID text, SETUP/PROJECTID; empty while no project is open.
  std::string ProjectID;
  // The project file in memory; its file name is the project file's path, from which the side
  // files' names are formed. Null while no project is open.
  std::unique_ptr<TMemIniFile> ProjectIni;
  // The shown plan's settings file; null while no plan is shown.
  std::unique_ptr<TMemIniFile> PlanIni;
  std::string CurrentPlanKey;
  std::vector<TPlanEntry> Plans;
  // The project's modules, kept with the bitmap of their IDs from opening to closing a project.
  THardwareList HardwareList;
  TModuleIDBitmap ModuleIDBitmap{};
  TTimeProgList TimePrograms;
  // The window caption (SETUP/NAME) and the origin shown in status panel 2.
  std::string Caption;
  std::string OriginText;
  bool NewProjectCreated = false;
  bool ProjectFromController = false;
  // The plans image went into the controller with the last build run.
  bool PlansUploaded = false;
  // The project's folder cannot be written: it opens, but saving reports it.
  bool ReadOnly = false;
  // The access level of the connection.
  TAccessLevel AccessLevel = alUser;
  // The program's one localisation object; null before the main window creates it.
  std::unique_ptr<TLanguage> Language;
  // The communication thread joins this object together with its type.

  bool ProjectOpen() const { return ProjectIni != nullptr; }
};
