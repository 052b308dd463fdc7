#pragma once
// The file name the IO editor proposes for the module list export: the project's name made safe
// for a file name, in the user's documents folder.
#include <string>

class TMemIniFile;

// documents + "/" + the sanitised SETUP/NAME, "modulelist" when there is none or nothing of it is
// left; no extension (the export adds it).
std::string ModuleListExportName(const TMemIniFile* projectIni, const std::string& documents);
