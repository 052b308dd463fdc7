#include "deploy/ProjectRestore.h"

#include <filesystem>

#include "common/FileOperations.h"
#include "common/ProjectArchive.h"
#include "common/SpecialFolders.h"
#include "common/Trash.h"
#include "deploy/DeployFiles.h"
#include "deploy/FileUtilities.h"
#include "platform/Archive.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace fs = std::filesystem;

namespace {
using TOutcome = TRestoreResult::TOutcome;

TRestoreResult Outcome(TOutcome outcome, std::string reason = {}) {
  TRestoreResult r;
  r.Outcome = outcome;
  r.Reason = std::move(reason);
  return r;
}

bool FolderHoldsFiles(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  return fs::directory_iterator(folder, ec) != fs::directory_iterator();
}

bool StrictlyInside(const fs::path& item, const fs::path& root) {
  std::error_code ec;
  fs::path a = fs::weakly_canonical(item, ec);
  if (ec) return false;
  fs::path b = fs::weakly_canonical(root, ec);
  if (ec) return false;
  fs::path rel = a.lexically_relative(b);
  return !rel.empty() && rel != "." && *rel.begin() != "..";
}

// The unscrambled archive must be one, hold a project file and nothing outside its folder.
bool CheckBackupArchive(const std::string& zip, std::string& reason) {
  std::vector<TZipEntryInfo> entries;
  std::string error;
  if (!ZipList(zip, entries, &error)) {
    reason = "it is not a project backup file (" + error + ")";
    return false;
  }
  bool hasProject = false;
  for (const TZipEntryInfo& e : entries) {
    std::optional<std::string> rel = SafeEntryPath(e.Name);
    if (!rel || (rel->empty() && !e.IsFolder)) {
      reason = "it holds an entry outside its folder: " + e.Name;
      return false;
    }
    if (!e.IsFolder && EndsWithText(*rel, ".oxrm")) hasProject = true;
  }
  if (!hasProject) {
    reason = "it holds no project file";
    return false;
  }
  return true;
}

void RemoveFolder(const std::string& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
}
}  // namespace

std::string ProposedRestoreName(const std::string& backupFile) {
  std::string name = ExtractFileName(backupFile);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

TRestoreResult RestoreProjectBackup(const std::string& backupFile, const std::string& typedName,
                                    const std::vector<TPickerButton>& buttons, const TRestoreQuestion& ask) {
  const std::string projectName = Trim(typedName);
  const std::string folderName = SanitizeFileName(typedName);
  if (folderName.empty()) return Outcome(TOutcome::Refused, "\"" + typedName + "\" cannot name a project folder");
  const std::string projects = ProjectsFolder();
  const std::string work = WorkFolder("BACKUP");
  if (projects.empty() || work.empty()) return Outcome(TOutcome::Refused, "the program's folders are not known");
  if (!ForceDirectories(projects)) return Outcome(TOutcome::Failed, "cannot create the folder " + projects);

  std::string targetFile = projects + folderName + "/project.oxrm";
  bool matched = false;
  for (const TPickerButton& b : buttons)
    if (b.Caption == projectName && !b.ProjectFile.empty()) {
      targetFile = b.ProjectFile;
      matched = true;
    }
  const fs::path targetFolder = fs::path(targetFile).parent_path();
  {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(targetFolder, ec);
    if (fs::exists(st) && !fs::is_directory(st))
      return Outcome(TOutcome::Refused, targetFolder.string() + " exists and is not a folder");
  }

  // The backup is checked in the work folder before the target is touched. It is read first: the
  // chosen file may be one of the work folder's own, which emptying the folder would delete.
  std::string backup;
  if (ReadWholeFile(backupFile, backup) != TReadResult::Ok)
    return Outcome(TOutcome::Refused, "cannot read " + backupFile);
  if (!ForceDirectories(work) || !mini_DeleteFile(work + "*.*", false))
    return Outcome(TOutcome::Failed, "cannot prepare the folder " + work);
  const std::string workPiz = work + "backup.piz";
  std::string error;
  if (!WriteFileAtomic(workPiz, backup, &error)) return Outcome(TOutcome::Failed, error);
  backup.clear();
  backup.shrink_to_fit();
  if (!ScrambleProjectArchive(workPiz)) return Outcome(TOutcome::Failed, "cannot unscramble " + backupFile);
  const std::string workZip = ChangeFileExt(workPiz, ".ZIP");
  std::string reason;
  if (!CheckBackupArchive(workZip, reason)) return Outcome(TOutcome::Refused, backupFile + ": " + reason);

  TRestoreAnswer answer = TRestoreAnswer::Yes;
  const bool exists = FolderHoldsFiles(targetFolder);
  if (matched || exists) {
    answer = ask ? ask() : TRestoreAnswer::Cancel;
    if (answer == TRestoreAnswer::Cancel) return Outcome(TOutcome::Cancelled);
    std::error_code ec;
    if (answer == TRestoreAnswer::Yes && fs::exists(fs::symlink_status(targetFolder, ec)) &&
        !StrictlyInside(targetFolder, projects))
      return Outcome(TOutcome::Refused, "the folder " + targetFolder.string() + " is not a project folder below " +
                                            projects + ", so it is not replaced");
  }

  if (!ForceDirectories(targetFolder.parent_path().string()))
    return Outcome(TOutcome::Failed, "cannot create the folder " + targetFolder.parent_path().string());
  const std::string staging = MakeHiddenSibling(targetFolder.string(), ".restore");
  if (staging.empty()) return Outcome(TOutcome::Failed, "cannot create a folder beside " + targetFolder.string());
  auto failStaged = [&](const std::string& why) {
    RemoveFolder(staging);
    return Outcome(TOutcome::Failed, backupFile + ": " + why);
  };
  if (!ZipExtract(workZip, staging, &error)) return failStaged(error);

  const std::string stagedFile = staging + "/" + ExtractFileName(targetFile);
  // Adding over an existing project keeps its own project file when the backup has none of that name.
  if (answer == TRestoreAnswer::No && !FileExists(stagedFile) && FileExists(targetFile) &&
      !CopyFileReplacing(targetFile, stagedFile, &error))
    return failStaged(error);
  TMemIniFile ini(stagedFile);
  if (ini.LoadFailed()) return failStaged("cannot read " + stagedFile);
  ini.WriteString("SETUP", "NAME", projectName);
  if (!ini.UpdateFile()) return failStaged(ini.LastErrorText());

  std::error_code ec;
  if (!fs::exists(fs::symlink_status(targetFolder, ec))) {
    fs::rename(staging, targetFolder, ec);
    if (ec) return failStaged("cannot rename the restored folder: " + ec.message());
  } else if (answer == TRestoreAnswer::Yes && FolderHoldsFiles(targetFolder)) {
    if (!MoveToTrash(targetFolder.string())) return failStaged("cannot move " + targetFolder.string() + " to the Trash");
    fs::rename(staging, targetFolder, ec);
    if (ec)
      return failStaged("the old folder is in the Trash, but the restored one cannot take its place: " + ec.message());
  } else {
    bool copied = mini_CopyFile(staging, targetFolder.string());
    RemoveFolder(staging);
    if (!copied) return Outcome(TOutcome::Failed, backupFile + ": not every file could be written into " + targetFolder.string());
  }
  TRestoreResult done = Outcome(TOutcome::Restored);
  done.ProjectFile = targetFile;
  return done;
}
