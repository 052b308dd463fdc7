/*
 * Packs a project's folder into an archive in the work folder and, for a backup file, scrambles
 * that archive into the place the user chose. CreateBackup makes the plain archive and leaves its
 * removal to the caller, which WriteProjectBackupFile does on each way out. The work folder is
 * emptied at each run, so an archive's path is good only until the next backup or restore. The
 * remaining functions propose file names and the dialog's filter.
 */
#include "deploy/Projectbackup.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/FileOperations.h"
#include "common/ProjectArchive.h"
#include "common/SpecialFolders.h"
#include "common/TextProvider.h"
#include "deploy/DeployFiles.h"
#include "platform/Archive.h"
#include "platform/FileIO.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {
// Gives false so that a caller can report and return in one statement; a null error pointer is
// accepted.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

// Without full only the "*.ox*" and "*.info" files are taken, which leaves out pictures and other
// material of the project.
std::vector<TZipSource> SelectFiles(const std::string& projectFolder, bool full) {
  std::vector<std::string> found;
  if (full) {
    FindFilesRecursive(projectFolder, "*.*", &found, "");
  } else {
    FindFilesRecursive(projectFolder, "*.ox*", &found, "");
    FindFilesRecursive(projectFolder, "*.info", &found, "");
  }
  std::vector<TZipSource> files;
  const fs::path root = fs::path(projectFolder).lexically_normal();
  for (const std::string& path : found) {
    std::error_code ec;
    // The link itself is examined, so links are left out and nothing from outside the folder gets
    // in through them.
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) continue;
    // Entry names are relative to the project folder: "/p/Home/img/a.png" is stored as
    // "img/a.png". This lets a restore unpack them under another folder name.
    std::string name = fs::path(path).lexically_normal().lexically_relative(root).generic_string();
    files.push_back(TZipSource{name, path});
  }
  return files;
}
}  // namespace

// An empty result means failure, with the reason in error if one was passed.
std::string CreateBackup(const std::string& projectFile, bool full, std::string* error) {
  if (projectFile.empty() || !FileExists(projectFile)) {
    LogMessage("CreateBackup", "file not exists");
    Fail(error, "the project file does not exist: " + projectFile);
    return {};
  }
  const std::string folder = WorkFolder("BACKUP");
  if (folder.empty()) {
    Fail(error, "the common application data folder is not known");
    return {};
  }
  if (!ForceDirectories(folder)) {
    Fail(error, "cannot create the folder " + folder);
    return {};
  }
  if (!mini_DeleteFile(folder + "*.*", false)) {
    Fail(error, "cannot empty the folder " + folder);
    return {};
  }
  std::error_code ec;
  // Made absolute first, because a bare "project.oxrm" has an empty parent path and would name no
  // folder to search.
  const std::string projectFolder = fs::absolute(fs::path(projectFile), ec).parent_path().string();
  const std::string archive = folder + "backup.zip";
  std::string zipError;
  if (!ZipCreate(archive, SelectFiles(projectFolder, full), &zipError)) {
    Fail(error, zipError);
    return {};
  }
  // It holds the project's passwords.
  fs::permissions(archive, fs::perms::owner_read | fs::perms::owner_write, ec);
  return archive;
}

std::string ProposedBackupFile(const std::string& projectName, const TBackupClock& clock) {
  std::tm now = clock ? clock() : std::tm{};
  char stamp[96];
  // tm counts years from 1900 and months from 0, hence the two additions: tm_mon 0 is printed as
  // "01".
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d-%02d-%02d", now.tm_year + 1900, now.tm_mon + 1,
                now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
  // A project name may hold "/", which would make the proposal a path into a subfolder.
  std::string name = projectName;
  std::replace(name.begin(), name.end(), '/', '_');
  return GetSpecialDir(CSIDL_PERSONAL) + "/" + name + " " + stamp + ".piz";
}

// Both kinds of slash end a folder part, so "Plant\Hall.oxrm" and "Plant/Hall.oxrm" both propose
// "Hall.piz".
std::string ProposedPickerBackupName(const std::string& caption) {
  const std::size_t cut = caption.find_last_of("\\/");
  std::string name = cut == std::string::npos ? caption : caption.substr(cut + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name + ".piz";
}

TBackupFileResult WriteProjectBackupFile(const std::string& projectFile, const std::string& chosenFile) {
  TBackupFileResult result;
  // Set to the failure text at the start, so that each early return carries it; only the last step
  // changes it.
  result.MessageKey = GlobalKey("textINFO_BackupFALSE");
  std::string error;
  const std::string archive = CreateBackup(projectFile, true, &error);
  if (archive.empty()) {
    result.Reason = error;
    return result;
  }
  // The work copy is as secret as the project; it goes once the chosen file is written or not.
  struct TWorkCopy {
    // Declared after CreateBackup has succeeded, so there is a file to remove. The error is
    // ignored, as the result depends on the chosen file alone.
    std::string Zip;
    ~TWorkCopy() {
      std::error_code ignored;
      fs::remove(Zip, ignored);
    }
  } copy{archive};
  // Scrambled straight into a temporary file beside the chosen one, flushed and renamed over it.
  if (!ScrambleProjectArchiveTo(archive, chosenFile)) {
    result.Reason = "cannot write the backup file " + chosenFile;
    return result;
  }
  result.Ok = true;
  result.MessageKey = GlobalKey("textINFO_BackupOK");
  return result;
}

// The visible text and the pattern are separated by "|"; only the text is translated.
std::string BackupFileFilter(TGlobalTextProvider* language) {
  return GlobalTextOr(language, "extPIZ", "piz soubor") + "|*.piz";
}
