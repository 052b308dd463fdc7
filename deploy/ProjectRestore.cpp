/*
 * Restores a project backup in stages, so that the target folder is touched only after the backup
 * has been read, unscrambled, checked and unpacked beside it. RestoreProjectBackup leads: it picks
 * the target through RestoreTargetFile, asks before an existing project is changed, fills a hidden
 * staging folder, writes the project name there and then renames or copies it into place. The
 * staging folder's name is the state shared with FinishInterruptedRestores, which reads the target
 * and the progress back from it after a kill. That start-up pass must therefore not run while a
 * restore is under way, as it would remove or rename its folder.
 */
#include "deploy/ProjectRestore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "common/FileOperations.h"
#include "common/ProjectArchive.h"
#include "common/SecretFiles.h"
#include "common/SpecialFolders.h"
#include "common/TextProvider.h"
#include "common/Trash.h"
#include "deploy/DeployFiles.h"
#include "deploy/FileUtilities.h"
#include "platform/Archive.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/TextUtils.h"

namespace fs = std::filesystem;

namespace {
using TOutcome = TRestoreResult::TOutcome;

// Both pointers are copied as they are into TRestoreResult, so they have to outlive every result.
// The string literals used below do.
struct TRestoreMessage {
  const char* Key;
  const char* Default;
};

// For outcomes that need no explanation, Restored and Cancelled; the message key stays null.
TRestoreResult Outcome(TOutcome outcome) {
  TRestoreResult r;
  r.Outcome = outcome;
  return r;
}

// The detail goes below a translated message, the reason is the complete English sentence. Both
// are filled here together so that no refusal or failure has only one of them.
TRestoreResult Outcome(TOutcome outcome, TRestoreMessage message, std::string detail, std::string reason) {
  TRestoreResult r = Outcome(outcome);
  r.MessageKey = message.Key;
  r.MessageDefault = message.Default;
  r.Detail = std::move(detail);
  r.Reason = std::move(reason);
  return r;
}

// A default text that ends in a colon is followed by the result's Detail. kNoFolders has no file
// to name, so it ends in a full stop and is used with an empty detail.
const TRestoreMessage kBadName{GlobalKey("textMSG_RestoreBadName"), "This name cannot name a project folder:"};
const TRestoreMessage kNoFolders{GlobalKey("textMSG_RestoreNoFolders"),
                                 "The program's folders are not known: nothing can be restored."};
const TRestoreMessage kFolderNotCreated{GlobalKey("textMSG_RestoreFolderNotCreated"), "This folder cannot be created:"};
const TRestoreMessage kTargetNotFolder{GlobalKey("textMSG_RestoreTargetNotFolder"),
                                       "The project folder's place is taken by something that is not a folder:"};
const TRestoreMessage kCannotRead{GlobalKey("textMSG_RestoreCannotRead"), "The backup file cannot be read:"};
const TRestoreMessage kWorkFolder{GlobalKey("textMSG_RestoreWorkFolder"), "The work folder cannot be prepared:"};
const TRestoreMessage kFailed{GlobalKey("textMSG_RestoreFailed"), "The backup could not be restored:"};
const TRestoreMessage kNotBackup{GlobalKey("textMSG_RestoreNotBackup"), "This is not a project backup file:"};
const TRestoreMessage kEntryOutside{GlobalKey("textMSG_RestoreEntryOutside"),
                                    "The backup holds an entry outside its folder, so it is not restored:"};
const TRestoreMessage kNoProjectFile{GlobalKey("textMSG_RestoreNoProjectFile"), "The backup holds no project file:"};
const TRestoreMessage kNotProjectFolder{
    GlobalKey("textMSG_RestoreNotProjectFolder"),
    "This folder is not a project folder below the projects folder, so it is not replaced:"};
const TRestoreMessage kSeveralProjects{
    GlobalKey("textMSG_RestoreSeveralProjects"),
    "The backup holds several project files and none of them is the project's file:"};
const TRestoreMessage kNoStaging{GlobalKey("textMSG_RestoreNoStaging"),
                                 "No folder for unpacking can be made beside this folder:"};
const TRestoreMessage kUnpackFailed{GlobalKey("textMSG_RestoreUnpackFailed"), "The backup cannot be unpacked:"};
const TRestoreMessage kProjectNotRead{GlobalKey("textMSG_RestoreProjectNotRead"),
                                      "The restored project file cannot be read:"};
const TRestoreMessage kNotTrashed{GlobalKey("textMSG_RestoreNotTrashed"),
                                  "The old project folder cannot be moved to the Trash:"};
// Kept apart from kNotTrashed because the user has to act differently: here the old project has
// already left its place and is to be looked for in the Trash.
const TRestoreMessage kOldInTrash{
    GlobalKey("textMSG_RestoreOldInTrash"),
    "The old project folder is in the Trash, but the restored one cannot take its place:"};
const TRestoreMessage kNotAllWritten{GlobalKey("textMSG_RestoreNotAllWritten"),
                                     "Not every file of the backup could be written into the project folder:"};

// One entry is enough, and a subfolder counts as well as a file. A folder that is missing or empty
// gives false, which lets a restore go ahead without the question.
bool FolderHoldsFiles(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  return fs::directory_iterator(folder, ec) != fs::directory_iterator();
}

// Links and ".." are resolved before the comparison, so a link below root that leads elsewhere
// does not count as inside. With root /p, the item /p/a gives "a" and passes, /p itself gives "."
// and /q gives "../q", which both fail. A path that cannot be resolved counts as outside.
bool StrictlyInside(const fs::path& item, const fs::path& root) {
  std::error_code ec;
  fs::path a = fs::weakly_canonical(item, ec);
  if (ec) return false;
  fs::path b = fs::weakly_canonical(root, ec);
  if (ec) return false;
  fs::path rel = a.lexically_relative(b);
  return !rel.empty() && rel != "." && *rel.begin() != "..";
}

// The unscrambled archive must be one, hold a project file and nothing outside its folder; its
// project files (relative paths) come back.
// Why not, when not: the message, what it names after the backup file, and the English reason.
bool CheckBackupArchive(const std::string& zip, std::vector<std::string>& projectFiles, TRestoreMessage& message,
                        std::string& detail, std::string& reason) {
  std::vector<TZipEntryInfo> entries;
  std::string error;
  if (!ZipList(zip, entries, &error)) {
    message = kNotBackup;
    detail = error;
    reason = "it is not a project backup file (" + error + ")";
    return false;
  }
  for (const TZipEntryInfo& e : entries) {
    // An empty relative path is the archive's own root: accepted as a folder entry, refused as a
    // file, which would have no name to be written under.
    std::optional<std::string> rel = SafeEntryPath(e.Name);
    if (!rel || (rel->empty() && !e.IsFolder)) {
      message = kEntryOutside;
      detail = e.Name;
      reason = "it holds an entry outside its folder: " + e.Name;
      return false;
    }
    // Project files in subfolders are collected too, with their path, so "sub/project.oxrm" does
    // not later match a target named "project.oxrm".
    if (!e.IsFolder && EndsWithText(*rel, ".oxrm")) projectFiles.push_back(*rel);
  }
  if (projectFiles.empty()) {
    message = kNoProjectFile;
    reason = "it holds no project file";
    return false;
  }
  return true;
}

// The rename itself reaches the disk, not only the files it moved.
void SyncFolder(const fs::path& folder) {
  // Failing to open or flush the folder is not reported: the restore has taken place by then, and
  // only its durability after a power loss is affected.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// These suffixes are written by RestoreProjectBackup and read by StagingTarget. If the two sides
// differ, the start-up pass no longer recognises the folders a killed restore left.
constexpr std::string_view kFilling = ".restore";
constexpr std::string_view kWhole = ".restored";

// ".<target>.restore<digits>" or ".<target>.restored<digits>": the target's name and whether whole.
std::optional<std::pair<std::string, bool>> StagingTarget(const std::string& name) {
  // For ".Home.restore12" the last character that is not a digit is at index 12, so head is
  // "Home.restore" and the result is "Home" with false. ".Home.restored12" gives "Home" with true.
  // A name without digits at the end, or with nothing before the suffix, is no staging folder and
  // is left alone.
  if (name.size() < 2 || name[0] != '.') return std::nullopt;
  const std::size_t digits = name.find_last_not_of("0123456789");
  if (digits == std::string::npos || digits + 1 == name.size()) return std::nullopt;
  const std::string head = name.substr(1, digits);
  for (auto [suffix, whole] : {std::pair{kWhole, true}, std::pair{kFilling, false}})
    if (head.size() > suffix.size() && head.ends_with(suffix))
      return std::pair{head.substr(0, head.size() - suffix.size()), whole};
  return std::nullopt;
}

// The error is dropped because the callers already have an outcome of their own to report.
void RemoveFolder(const std::string& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
}
}  // namespace

uint64_t RestoreSizeLimit(const TMemIniFile* settings) {
  const uint64_t fallback = TUnpackLimits::DefaultMaxTotalSize;
  if (!settings) return fallback;
  // Zero stands for a missing key here and falls back like a negative value. The widening to 64
  // bits comes before the shift: 2048 MiB is 2147483648 bytes, one more than a 32-bit int holds.
  const int mib = settings->ReadInteger("MainSetup", "RestoreLimitMB", 0);
  return mib > 0 ? uint64_t(mib) << 20 : fallback;
}

// Only the last extension goes, so "Home 1.2.piz" proposes "Home 1.2". A dot in first place is
// kept, as cutting there would leave an empty name.
std::string ProposedRestoreName(const std::string& backupFile) {
  std::string name = ExtractFileName(backupFile);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// A button whose caption equals the trimmed name wins over the folder built from the name, so its
// project may lie outside the projects folder. With several such buttons the last one counts. An
// empty result means that the name or the projects folder is unusable.
std::string RestoreTargetFile(const std::string& typedName, const std::vector<TPickerButton>& buttons) {
  const std::string folderName = SanitizeFileName(typedName);
  const std::string projects = ProjectsFolder();
  if (folderName.empty() || projects.empty()) return {};
  std::string targetFile = projects + folderName + "/project.oxrm";
  const std::string projectName = Trim(typedName);
  for (const TPickerButton& b : buttons)
    if (b.Caption == projectName && !b.ProjectFile.empty()) targetFile = b.ProjectFile;
  return targetFile;
}

TRestoreResult RestoreProjectBackup(const std::string& backupFile, const std::string& typedName,
                                    const std::vector<TPickerButton>& buttons, const TRestoreQuestion& ask,
                                    const TRestoreOptions& options) {
  const std::string projectName = Trim(typedName);
  const std::string folderName = SanitizeFileName(typedName);
  if (folderName.empty()) return Outcome(TOutcome::Refused, kBadName, "\"" + typedName + "\"",
                                            "\"" + typedName + "\" cannot name a project folder");
  const std::string projects = ProjectsFolder();
  const std::string work = WorkFolder("BACKUP");
  if (projects.empty() || work.empty()) return Outcome(TOutcome::Refused, kNoFolders, "", "the program's folders are not known");
  if (!ForceDirectories(projects)) return Outcome(TOutcome::Failed, kFolderNotCreated, projects, "cannot create the folder " + projects);
  auto step = [&](TRestoreStep s) {
    if (options.Progress) options.Progress(s);
  };

  std::string targetFile = RestoreTargetFile(typedName, buttons);
  bool matched = false;
  for (const TPickerButton& b : buttons)
    if (b.Caption == projectName && !b.ProjectFile.empty()) matched = true;
  const fs::path targetFolder = fs::path(targetFile).parent_path();
  {
    std::error_code ec;
    // symlink_status looks at the link itself, so a target that is a link is refused even when it
    // leads to a folder. Otherwise the rename or the move to the Trash would act on the link.
    fs::file_status st = fs::symlink_status(targetFolder, ec);
    if (fs::exists(st) && !fs::is_directory(st))
      return Outcome(TOutcome::Refused, kTargetNotFolder, targetFolder.string(),
                     targetFolder.string() + " exists and is not a folder");
  }

  // The backup is checked in the work folder before the target is touched. It is read first: the
  // chosen file may be one of the work folder's own, which emptying the folder would delete.
  std::string backup;
  if (ReadWholeFile(backupFile, backup) != TReadResult::Ok)
    return Outcome(TOutcome::Refused, kCannotRead, backupFile, "cannot read " + backupFile);
  // CreateBackup uses and empties the same work folder, so a backup and a restore must not run at
  // the same time.
  if (!ForceDirectories(work) || !mini_DeleteFile(work + "*.*", false))
    return Outcome(TOutcome::Failed, kWorkFolder, work, "cannot prepare the folder " + work);
  const std::string workZip = work + "backup.ZIP";
  // The work copy holds the project's secrets: it goes whatever the outcome. It is unscrambled as
  // it was read and not flushed, as nothing of it outlives the restore.
  struct TWorkCopy {
    // Set up before the file is written, so that a partly written copy is removed too. After a
    // successful unpacking the file is already gone and this second unlink does nothing.
    std::string Zip;
    ~TWorkCopy() { ::unlink(Zip.c_str()); }
  } copy{workZip};
  std::string error;
  // Works in place on the bytes in memory; the chosen backup file itself stays as it was.
  ScrambleArchiveBytes(backup.data(), backup.size());
  if (!WritePrivateFile(workZip, backup, &error, false))
    return Outcome(TOutcome::Failed, kFailed, backupFile + "\n" + error, error);
  backup.clear();
  backup.shrink_to_fit();
  std::vector<std::string> projectFiles;
  {
    TRestoreMessage message{};
    std::string detail, reason;
    if (!CheckBackupArchive(workZip, projectFiles, message, detail, reason))
      return Outcome(TOutcome::Refused, message, detail.empty() ? backupFile : backupFile + "\n" + detail,
                     backupFile + ": " + reason);
  }

  // Yes is also the value for a new target, where nobody is asked. keepsTarget is then false, and
  // the name check below applies in full.
  TRestoreAnswer answer = TRestoreAnswer::Yes;
  const bool exists = FolderHoldsFiles(targetFolder);
  if (matched || exists) {
    // Without a question callback an existing project counts as cancelled, so nothing is replaced
    // unasked.
    answer = ask ? ask() : TRestoreAnswer::Cancel;
    if (answer == TRestoreAnswer::Cancel) return Outcome(TOutcome::Cancelled);
    std::error_code ec;
    // Only Yes needs this test, because it moves the whole folder to the Trash. A button can point
    // to a project elsewhere, or to a file directly in the projects folder, whose parent would be
    // the folder of all projects. Adding with No is allowed there.
    if (answer == TRestoreAnswer::Yes && fs::exists(fs::symlink_status(targetFolder, ec)) &&
        !StrictlyInside(targetFolder, projects))
      return Outcome(TOutcome::Refused, kNotProjectFolder, targetFolder.string(),
                     "the folder " + targetFolder.string() + " is not a project folder below " +
                                            projects + ", so it is not replaced");
  }
  // The backup's one project file of another name is the project; a new, nearly empty one beside it
  // would be what the picker selects. Adding over a project keeps that project's file.
  const std::string targetName = ExtractFileName(targetFile);
  const bool keepsTarget = answer == TRestoreAnswer::No && FileExists(targetFile);
  // If the target is "project.oxrm" and the backup holds just "Old.oxrm", the restored project
  // becomes "Old.oxrm" in the target folder. CheckBackupArchive has refused a backup without
  // project files, so a count other than one means several, and none could be chosen.
  if (std::find(projectFiles.begin(), projectFiles.end(), targetName) == projectFiles.end() && !keepsTarget) {
    if (projectFiles.size() != 1)
      return Outcome(TOutcome::Refused, kSeveralProjects, backupFile + "\n" + targetName,
                     backupFile + ": it holds several project files and none of them is " + targetName);
    targetFile = (targetFolder / projectFiles.front()).string();
  }

  // Only the parent is created. The target has to stay missing, so that the rename below can put
  // the staging folder in its place.
  if (!ForceDirectories(targetFolder.parent_path().string()))
    return Outcome(TOutcome::Failed, kFolderNotCreated, targetFolder.parent_path().string(),
                   "cannot create the folder " + targetFolder.parent_path().string());
  // A sibling normally shares the target's file system, which a rename needs; unpacking in the
  // work folder could end on another one.
  std::string staging = MakeHiddenSibling(targetFolder.string(), kFilling);
  if (staging.empty())
    return Outcome(TOutcome::Failed, kNoStaging, targetFolder.string(), "cannot create a folder beside " + targetFolder.string());
  // Holds staging by reference, so it removes the right folder also after the rename to the whole
  // name. Failures from here until the folder is in place have to go through it, or the hidden
  // folder stays behind.
  auto failStaged = [&](const std::string& why, TRestoreMessage message = kFailed, std::string detail = {}) {
    RemoveFolder(staging);
    return Outcome(TOutcome::Failed, message, backupFile + "\n" + (detail.empty() ? why : detail),
                   backupFile + ": " + why);
  };
  step(TRestoreStep::Unpacking);
  TUnpackLimits limits;
  limits.MaxTotalSize = options.MaxUnpackedSize;
  limits.OwnerOnly = [](const std::string& path) { return HoldsSecrets(path); };
  limits.IntoNewFolder = true;  // the staging folder is the temporary
  if (!ZipExtract(workZip, staging, &error, limits)) return failStaged(error, kUnpackFailed);
  ::unlink(workZip.c_str());

  const std::string relativeFile = fs::path(targetFile).lexically_relative(targetFolder).string();
  const std::string stagedFile = staging + "/" + relativeFile;
  // Adding over a project whose file the backup lacks: the present file is copied into staging, so
  // that the name can be changed there and the final copy carries it back. If the backup has a
  // file of that path, that one is used.
  if (keepsTarget && !FileExists(stagedFile) && !CopyFileReplacing(targetFile, stagedFile, &error))
    return failStaged(error);
  TMemIniFile ini(stagedFile);
  if (ini.LoadFailed()) return failStaged("cannot read " + stagedFile, kProjectNotRead, stagedFile);
  ini.SetPrivate(true);
  // The typed name replaces the one stored in the backup. It is written while still in staging, so
  // a failure leaves the target unchanged.
  ini.WriteString("SETUP", "NAME", projectName);
  if (!ini.UpdateFile()) return failStaged(ini.LastErrorText());
  // Whole now: a start after a kill from here on puts it in place when the target is gone.
  {
    // The digits are carried over: ".Home.restore12" becomes ".Home.restored12". This must follow
    // the last change to the unpacked files, since the start-up pass takes a folder of this name
    // as complete.
    const std::string whole = ExtractFilePath(staging) + "." + targetFolder.filename().string() + std::string(kWhole) +
                              staging.substr(staging.find_last_not_of("0123456789") + 1);
    if (::rename(staging.c_str(), whole.c_str()) != 0) return failStaged("cannot mark the unpacked folder whole");
    staging = whole;
  }

  std::error_code ec;
  if (!fs::exists(fs::symlink_status(targetFolder, ec))) {
    step(TRestoreStep::Renaming);
    fs::rename(staging, targetFolder, ec);
    if (ec) return failStaged("cannot rename the restored folder: " + ec.message());
  } else if (answer == TRestoreAnswer::Yes && FolderHoldsFiles(targetFolder)) {
    step(TRestoreStep::Replacing);
    // The old folder goes to the Trash before the rename, which cannot replace a folder that holds
    // files. A kill between the two steps leaves no target but a whole staging folder, which
    // FinishInterruptedRestores then puts in place.
    if (!MoveToTrash(targetFolder.string())) return failStaged("cannot move " + targetFolder.string() + " to the Trash", kNotTrashed, targetFolder.string());
    step(TRestoreStep::Renaming);
    fs::rename(staging, targetFolder, ec);
    if (ec)
      return failStaged("the old folder is in the Trash, but the restored one cannot take its place: " + ec.message(),
                        kOldInTrash, targetFolder.string() + "\n" + ec.message());
  } else {
    // Reached with the answer No, or when the target is an existing empty folder. Files are
    // written one by one into the target, so unlike the branches above a failure can leave part of
    // them there.
    step(TRestoreStep::Replacing);
    bool copied = mini_CopyFile(staging, targetFolder.string());
    RemoveFolder(staging);
    if (!copied)
      return Outcome(TOutcome::Failed, kNotAllWritten, backupFile + "\n" + targetFolder.string(),
                     backupFile + ": not every file could be written into " + targetFolder.string());
  }
  SyncFolder(targetFolder.parent_path());
  TRestoreResult done = Outcome(TOutcome::Restored);
  done.ProjectFile = targetFile;
  return done;
}

namespace {
// Hidden folders are never entered, only tested as staging folders, and links are skipped. The
// visible ones are gathered first and walked after the loop, so the parent's listing is finished
// before the next level is read.
void FinishIn(const fs::path& folder, int depth) {
  std::error_code ec;
  std::vector<fs::path> below;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (!e.is_directory(ec) || e.is_symlink(ec)) continue;
    const std::string name = e.path().filename().string();
    if (name.empty() || name[0] != '.') {
      below.push_back(e.path());
      continue;
    }
    const auto staged = StagingTarget(name);
    if (!staged) continue;
    const fs::path target = folder / staged->first;
    // Both conditions count: a folder still being filled may lack files, and an existing target,
    // even a dangling link, is not overwritten. Anything else that bears a staging name is removed
    // below.
    if (staged->second && !fs::exists(fs::symlink_status(target, ec))) {
      fs::rename(e.path(), target, ec);
      LogMessage("FinishInterruptedRestores", ec ? "cannot put " + e.path().string() + " in place: " + ec.message()
                                                 : "the interrupted restore of " + target.string() + " is finished");
      continue;
    }
    LogMessage("FinishInterruptedRestores", "removes " + e.path().string() + ", left by an interrupted restore of " +
                                                target.string() + (staged->second ? ", which exists" : ""));
    fs::remove_all(e.path(), ec);
  }
  if (depth > 0)
    for (const fs::path& p : below) FinishIn(p, depth - 1);
}
}  // namespace

// The depth of 3 scans the projects folder and three levels beneath it, so a staging folder up to
// four levels down is found. An empty or missing projects folder is no error, as there is nothing
// to finish.
void FinishInterruptedRestores(const std::string& projectsFolder) {
  if (projectsFolder.empty() || !DirectoryExists(projectsFolder)) return;
  // A restore's target is a project folder, at most a few levels below the projects folder.
  FinishIn(fs::path(projectsFolder), 3);
}
