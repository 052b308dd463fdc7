/*
 * One settings entry carries the folder from one dialog to the next: a chosen file's folder is
 * written there, and the next start path is built from it.
 */
#include "app/BackupDialogFolder.h"

#include "common/SpecialFolders.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace {
constexpr const char* kSection = "MainSetup";
constexpr const char* kKey = "BackupFolder";

// An empty folder stays empty, since adding the slash would turn it into the root; "/home/a"
// becomes "/home/a/", ready for a file name.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}
}  // namespace

std::string BackupDialogFolder(const TMemIniFile* globalIni) {
  if (globalIni) {
    const std::string last = globalIni->ReadString(kSection, kKey, "");
    if (!last.empty() && DirectoryExists(last)) return WithSlash(last);
  }
  return WithSlash(GetSpecialDir(CSIDL_PERSONAL));
}

void RememberBackupDialogFolder(TMemIniFile* globalIni, const std::string& chosenFile) {
  if (!globalIni || chosenFile.empty()) return;
  const std::string folder = ExtractFilePath(chosenFile);
  if (!folder.empty()) globalIni->WriteString(kSection, kKey, folder);
}

std::string BackupDialogStart(const TMemIniFile* globalIni, const std::string& proposedName) {
  return BackupDialogFolder(globalIni) + proposedName;
}
