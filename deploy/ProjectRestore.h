#pragma once
// Restoring a project backup file (".piz") into a project folder below the projects folder, as the
// project picker's restore button does after its file dialog and name box.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "deploy/ProjectsFolder.h"
#include "platform/Archive.h"

class TMemIniFile;

// A project button of the picker: its caption and the project file it opens.
struct TPickerButton {
  std::string Caption;
  std::string ProjectFile;
};

enum class TRestoreAnswer { Yes, No, Cancel };
// Asked when the target project exists: Yes replaces its folder, No adds the backup's files over it.
using TRestoreQuestion = std::function<TRestoreAnswer()>;

struct TRestoreResult {
  enum class TOutcome { Restored, Cancelled, Refused, Failed };
  TOutcome Outcome = TOutcome::Failed;
  std::string ProjectFile;  // the restored project file, for the picker to select
  std::string Reason;       // why nothing was restored, naming the file, in English
  // The same for a translated text: the shared-text key of what went wrong, its English text and
  // the files and system reason it concerns (one a line).
  const char* MessageKey = nullptr;
  const char* MessageDefault = "";
  std::string Detail;
  bool Ok() const { return Outcome == TOutcome::Restored; }
};

// The steps of a restore as each begins, for a status line.
enum class TRestoreStep { Unpacking, Replacing, Renaming };

struct TRestoreOptions {
  // The most the backup may unpack to ("MainSetup" / "RestoreLimitMB" of the program's settings);
  // never more than the free space of the projects' file system either.
  uint64_t MaxUnpackedSize = TUnpackLimits::DefaultMaxTotalSize;
  std::function<void(TRestoreStep)> Progress;
};

// The settings' "MainSetup" / "RestoreLimitMB" in MiB (default 2048), in bytes; a value that is not
// a positive whole number gives the default.
uint64_t RestoreSizeLimit(const TMemIniFile* settings);

// The name box's proposal: the backup file's name without folder and extension.
std::string ProposedRestoreName(const std::string& backupFile);

// The project file a restore under typedName makes or replaces, and the question is asked when a
// button carries the project name or its folder holds files; for the picker to see whether it is
// the open project.
std::string RestoreTargetFile(const std::string& typedName, const std::vector<TPickerButton>& buttons);

// Restores the backup file as the project named typedName. The backup is checked first (it must
// unscramble into an archive that holds a project file and no entry outside its folder) and
// unpacked into a hidden folder beside the target (".<name>.restore<digits>", renamed to
// ".<name>.restored<digits>" once whole); only then is the target changed. A backup whose one
// project file has another name than the target's gives that file as the restored project. The
// work folder's copies are removed when it ends, whatever the outcome.
TRestoreResult RestoreProjectBackup(const std::string& backupFile, const std::string& typedName,
                                    const std::vector<TPickerButton>& buttons, const TRestoreQuestion& ask,
                                    const TRestoreOptions& options = {});

// At start: what a killed restore left below the projects folder. A whole staging folder whose
// target is missing takes its place; any other staging folder is removed. One log line each.
void FinishInterruptedRestores(const std::string& projectsFolder);
