#pragma once
// Restoring a project backup file (".piz") into a project folder below the projects folder, as the
// project picker's restore button does after its file dialog and name box.
#include <functional>
#include <string>
#include <vector>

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

// <common documents>/OXR/Projects/, or an empty text when that folder is unknown.
std::string ProjectsFolder();
// The name box's proposal: the backup file's name without folder and extension.
std::string ProposedRestoreName(const std::string& backupFile);
// The project folder's name for a typed project name: trimmed, each of * ? \ ! / < > : " | and the
// control characters replaced by "_", trimmed again; an empty text when nothing usable is left
// (empty, "." or "..").
std::string RestoreFolderName(const std::string& typedName);

// Restores the backup file as the project named typedName. The backup is checked first (it must
// unscramble into an archive that holds a project file and no entry outside its folder) and
// unpacked into a hidden folder beside the target; only then is the target changed. The question is
// asked when a button carries the project name or the target folder already holds files.
TRestoreResult RestoreProjectBackup(const std::string& backupFile, const std::string& typedName,
                                    const std::vector<TPickerButton>& buttons, const TRestoreQuestion& ask);
