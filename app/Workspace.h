#pragma once
// The project state the main window owns while a project is open. Code below app/ never sees this
// object; it takes the members it needs as parameters.
#include <memory>

#include "model/AccessLevel.h"
#include "lang/Fce_language.h"
#include "model/HardwareServices.h"
#include "platform/IniFile.h"

class TWorkspace {
 public:
  // The project file in memory; its file name is the project file's path, from which the side
  // files' names are formed. Null while no project is open.
  std::unique_ptr<TMemIniFile> ProjectIni;
  // The project's modules, kept with the bitmap of their IDs from opening to closing a project.
  THardwareList HardwareList;
  TModuleIDBitmap ModuleIDBitmap{};
  // The access level of the connection.
  TAccessLevel AccessLevel = alUser;
  // The program's one localisation object; null before the main window creates it.
  std::unique_ptr<TLanguage> Language;
  // The communication thread joins this object together with its type.
};
