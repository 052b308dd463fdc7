#pragma once
// The file an export of the on-line windows proposes: the project's name, made safe as a file
// name, in the documents folder.
#include <string>

class TMemIniFile;

std::string ProposedExportFile(const TMemIniFile* projectIni);
