#pragma once
// The project backup archive (backup.zip in the work folder BACKUP) and the project backup file
// (".piz": the full archive scrambled), as the backup commands of the main window and the project
// picker make them.
#include <ctime>
#include <functional>
#include <string>

class TGlobalTextProvider;

// Packs the project's folder into <common application data>/OXR/BACKUP/backup.zip after emptying
// that folder: full takes every file, otherwise the project file and its side files ("*.ox*", then
// "*.info"). Entries are named by their path below the project folder with "/". Returns the
// archive's path, or an empty text with the reason in *error (a missing project file, no common
// application data folder, a zip error); a missing project file leaves the folder untouched. The
// archive is readable by its owner only.
std::string CreateBackup(const std::string& projectFile, bool full, std::string* error = nullptr);

// The local time of now; tests give a fixed one.
using TBackupClock = std::function<std::tm()>;

// The main window's proposal: My Documents + "/" + project name + " yyyy-mm-dd hh-nn-ss.piz".
std::string ProposedBackupFile(const std::string& projectName, const TBackupClock& clock);
// The picker's proposal from a project button's caption: the part after its last "\" with its
// extension replaced by ".piz".
std::string ProposedPickerBackupName(const std::string& caption);

struct TBackupFileResult {
  bool Ok = false;
  std::string MessageKey;  // "textINFO_BackupOK" or "textINFO_BackupFALSE"
  std::string Reason;      // why it failed, for the message
};

// Writes the project backup file of the project into the chosen file: the full archive, scrambled,
// copied over the chosen file through a temporary file, so a failure leaves an old file whole. The
// file is 0600 (it holds the project's passwords), and the work folder's copies are removed after.
TBackupFileResult WriteProjectBackupFile(const std::string& projectFile, const std::string& chosenFile);

// The file dialogs' filter: "%s|*.piz" with the text of "extPIZ", "piz soubor|*.piz" without a
// language service.
std::string BackupFileFilter(TGlobalTextProvider* language);
