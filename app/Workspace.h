#pragma once
// The project state the main window owns while a project is open. Code below app/ never sees this
// object; it takes the members it needs as parameters.
#include <memory>

#include "model/AccessLevel.h"
#include "platform/IniFile.h"

class TWorkspace {
 public:
  // The project file in memory; its file name is the project file's path, from which the side
  // files' names are formed. Null while no project is open.
  std::unique_ptr<TMemIniFile> ProjectIni;
  // The access level of the connection.
  TAccessLevel AccessLevel = alUser;
  // The module list with its module-ID bitmap, the communication thread and the localisation
  // object join this object together with their types.
};
