/*
 * Joins the documents folder and the project's name, with "modulelist" standing in when there is
 * no name.
 */
#include "ui/online/ExportFileName.h"

#include "common/SpecialFolders.h"
#include "deploy/FileUtilities.h"
#include "platform/IniFile.h"

std::string ProposedExportFile(const TMemIniFile* projectIni) {
  std::string name = SanitizeFileName(projectIni ? projectIni->ReadString("SETUP", "NAME", "modulelist") : "modulelist");
  if (name.empty()) name = "modulelist";
  std::string folder = GetSpecialDir(CSIDL_PERSONAL);
  // An empty folder gets no slash, so the bare name is proposed, not a path at the root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name;
}
