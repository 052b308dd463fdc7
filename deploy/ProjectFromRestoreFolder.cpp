/*
 * Rebuilds a project folder out of an unpacked restore folder. The backup archive is unpacked
 * first, the project file is picked from it, then the web plans and library pictures are copied in
 * and the pictures renamed by the library file beside the project. A missing archive or project
 * file ends the work with an empty text, while trouble with single web files or pictures does not.
 */
#include "deploy/ProjectFromRestoreFolder.h"

#include <filesystem>
#include <vector>

#include "common/FileNames.h"
#include "common/FileOperations.h"
#include "common/SecretFiles.h"
#include "deploy/DeployFiles.h"
#include "platform/Archive.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {
std::string Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return {};
}

// Several folders can match when their names differ only in case, and each is copied into the same
// target. A failed copy is logged and the rest goes on.
void CopyWebFolder(const std::string& restoreFolder, const char* webFolder, const std::string& target) {
  for (const std::string& source : FindPathsWithoutCase(restoreFolder, webFolder))
    if (!mini_CopyFile(source, target))
      LogMessage("LoadProjectFromRestoreFolder", "not every file of " + source + " was copied");
}

// Library pictures travel under their web names; the project knows them by their file names.
void RenameLibraryPictures(const std::string& projectFile, const std::string& imageFolder) {
  TMemIniFile library(ChangeFileExt(projectFile, ".oxril"));
  for (const std::string& section : library.ReadSections()) {
    std::string name = library.ReadString(section, "Name", "");
    std::string source = library.ReadString(section, "Source", "");
    // Both names are joined to the folder's path below, so one with a folder part could move a
    // file outside it.
    if (!IsPlainFileName(name) || !IsPlainFileName(source)) {
      LogMessage("LoadProjectFromRestoreFolder", "skips the library picture of section " + section);
      continue;
    }
    if (name == source) continue;
    std::error_code ec;
    // A picture with Name "a1.png" and Source "Pump.png" is moved from the first to the second; an
    // existing "Pump.png" is replaced.
    fs::rename(imageFolder + name, imageFolder + source, ec);  // a picture that is not there stays missing
  }
}
}  // namespace

std::string LoadProjectFromRestoreFolder(const std::string& restoreFolder, std::string* error,
                                         const std::string& damage, uint64_t maxUnpackedSize) {
  if (restoreFolder.empty()) return Fail(error, "no restore folder");
  std::error_code ec;
  std::string archive;
  // The first match that is a regular file wins.
  for (const std::string& path : FindPathsWithoutCase(restoreFolder, "BACKUP/BACKUP.ZIP"))
    if (archive.empty() && fs::is_regular_file(path, ec)) archive = path;
  if (archive.empty() && !damage.empty())
    return Fail(error, "the controller's file store holds a damaged image (" + damage + "); no project backup could be read from it");
  if (archive.empty())
    return Fail(error, "the controller holds no project backup");
  // Taken from the archive's real path, so it fits however the controller spelled the BACKUP
  // folder.
  const std::string projectFolder = ExtractFilePath(archive) + "project/";
  std::string zipError;
  TUnpackLimits unpack;
  unpack.MaxTotalSize = maxUnpackedSize;
  unpack.OwnerOnly = [](const std::string& path) { return HoldsSecrets(path); };
  if (!ForceDirectories(projectFolder) || !ZipExtract(archive, projectFolder, &zipError, unpack))
    return Fail(error, "cannot unpack " + archive + ": " + zipError);

  std::vector<std::string> projects;
  FindFilesRecursive(projectFolder, "*.oxrm", &projects, "");
  std::string projectFile;
  // symlink_status does not follow links, so a link named like a project file is passed over. The
  // last regular file found wins.
  for (const std::string& p : projects)
    if (fs::is_regular_file(fs::symlink_status(p, ec))) projectFile = p;
  if (projectFile.empty()) return Fail(error, "the controller's backup holds no project file");

  CopyWebFolder(restoreFolder, "ROOT/WWW/PLANS", projectFolder);
  CopyWebFolder(restoreFolder, "ROOT/WWW/IMGLIB", projectFolder + "IMGLIB");
  // Must follow the copy of IMGLIB, since it renames the copies there.
  RenameLibraryPictures(projectFile, projectFolder + "IMGLIB/");
  // The copies and renames worked in the project's folder, so the file is looked for once more
  // before its path is handed out.
  if (!FileExists(projectFile)) return Fail(error, "the project file " + projectFile + " is missing");
  return projectFile;
}
