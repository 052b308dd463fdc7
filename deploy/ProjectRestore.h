#pragma once
// Restoring a project backup file (".piz") into a project folder below the projects folder, as the
// project picker's restore button does after its file dialog and name box.
#include <functional>
#include <string>
#include <vector>

#include "deploy/ProjectsFolder.h"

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
  std::string Reason;       // why nothing was restored, naming the file
  bool Ok() const { return Outcome == TOutcome::Restored; }
};

// The name box's proposal: the backup file's name without folder and extension.
std::string ProposedRestoreName(const std::string& backupFile);

// Restores the backup file as the project named typedName. The backup is checked first (it must
// unscramble into an archive that holds a project file and no entry outside its folder) and
// unpacked into a hidden folder beside the target; only then is the target changed. The question is
// asked when a button carries the project name or the target folder already holds files.
TRestoreResult RestoreProjectBackup(const std::string& backupFile, const std::string& typedName,
                                    const std::vector<TPickerButton>& buttons, const TRestoreQuestion& ask);
