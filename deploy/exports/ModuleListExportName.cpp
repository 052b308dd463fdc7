#include "deploy/exports/ModuleListExportName.h"

#include "deploy/FileUtilities.h"
#include "platform/IniFile.h"

std::string ModuleListExportName(const TMemIniFile* projectIni, const std::string& documents) {
  // The name is the project's own text: a "/" or ".." in it must not lead the file elsewhere.
  std::string name = SanitizeFileName(projectIni ? projectIni->ReadString("SETUP", "NAME", "modulelist") : "modulelist");
  if (name.empty()) name = "modulelist";
  return documents + "/" + name;
}
