#pragma once
// Where the backup and restore file dialogs start: the folder the user last chose one in, kept in
// the global settings, else the user's documents folder; never the program's working folder.
#include <string>

class TMemIniFile;

// The folder, ending with "/"; a remembered folder that no longer exists gives the documents folder.
std::string BackupDialogFolder(const TMemIniFile* globalIni);
// Keeps the folder of a chosen backup file for the next dialog; an empty choice keeps the last one.
void RememberBackupDialogFolder(TMemIniFile* globalIni, const std::string& chosenFile);
// The proposed file name inside the start folder.
std::string BackupDialogStart(const TMemIniFile* globalIni, const std::string& proposedName);
