#pragma once
// "Save configuration to controller": one run that turns the open project into the controller's
// program, its SCADA exports, web pages and file-store images, with the link held exclusively
// once for the whole run and the controller halted meanwhile. The main window's command and the
// IO editor's build button both call it, each with its own choices.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "automation/Alarm.h"
#include "automation/GenerationInputs.h"
#include "automation/Timeprograms.h"
#include "common/TextProvider.h"
#include "model/HardwareServices.h"
#include "platform/Messages.h"

class TMemIniFile;
class TLanguage;
class TPLCCommThread;

constexpr const char* kTextProgramming = GlobalKey("textINFO_Programming");
constexpr const char* kTextCreateWebPage = GlobalKey("textINFO_CreateWebPage");
constexpr const char* kTextExportFilesWarning = GlobalKey("txtExportFilesWarning");
constexpr const char* kExportFilesWarningDefault =
    "Došlo ke změně v exportu dat. Je nutné aktualizovat data ve Vašem visualizačním SW!";

// The controller's command words of the run: HALT before the first write, RUN after the last.
constexpr uint16_t kHaltCommandWord = 0x0001;
constexpr uint16_t kRunCommandWord = 0x00B9;

struct TSaveConfigHooks {
  // The remote-controller question; false ends the run before anything is sent. Empty: go on.
  std::function<bool()> ConfirmRemote;
  // The run has the link: the caller disables its window; Finished is called at the very end,
  // also when the access could not be had.
  std::function<void()> Started;
  std::function<void()> Finished;
  // The text of the next step, as a language key.
  std::function<void(const char* key)> Progress;
  // The export files changed: the caller shows the text (the run waits).
  std::function<void(const std::string& text)> Warning;
  // Asked between steps, never inside a write: true skips the remaining steps.
  std::function<bool()> Cancelled;
  // Before the generator (the IO editor saves what it shows); false, with a reason, ends the steps.
  std::function<bool(std::string& failure)> BeforeGeneration;
  // After the generator, whatever its result (the IO editor reloads its alarm pages).
  std::function<void()> AfterGeneration;
  // Reads the caller's time programs anew (the exports and web pages show them).
  std::function<void()> ReloadTimePrograms;
  // Before the web pages (the main window stores the shown plan); false, with a reason, ends the steps.
  std::function<bool(std::string& failure)> BeforeWeb;
};

struct TSaveConfigInput {
  TMemIniFile* ProjectIni = nullptr;
  THardwareList* Hardware = nullptr;
  TTimeProgList* TimePrograms = nullptr;  // the caller's, read again through ReloadTimePrograms
  TLanguage* Language = nullptr;
  TPLCCommThread* Thread = nullptr;  // null: not connected, nothing happens
  // The link's progress window during the run, and the window of the generator's usage messages.
  TMessageTarget* LinkProgress = nullptr;
  TMessageTarget* GeneratorWnd = nullptr;
  // The IO editor's own lists, handed to the generator; null: the generator loads them.
  const TGroupList* LightingGroups = nullptr;
  const TGroupList* BinaryGroups = nullptr;
  TAlarm_Setup* AlarmSetup = nullptr;
  // The IO editor: "textINFO_SaveProjectToPLC" right after the generator and none before the web
  // pages; the main window: "textINFO_CreateWebPage" and "textINFO_SaveProjectToPLC" before them.
  bool EditorProgressTexts = false;
  // Web pages and file-store images (the IO editor leaves them out under /NOBACKUP with /DEBUG).
  bool WebAndFileStore = true;
  // The copy into the software controller's web root (the main window's command makes it).
  bool CopyForSoftwareController = true;
  // Whether the plans image is in the controller already (set once it is).
  bool* PlansUploaded = nullptr;
  // The log lines' function name.
  std::string LogName = "TfrmMain::actSaveConfigToSYSExecute";
  std::string ProgramPath;
  std::vector<std::string> Arguments;
  bool DebugMode = false;
  bool UseHardMap = false;
};

// Refused: an output could not be written (an export path outside the home folder); nothing was sent.
enum class TSaveConfigOutcome { NotConnected, Declined, Busy, Ran, Refused };

struct TSaveConfigResult {
  TSaveConfigOutcome Outcome = TSaveConfigOutcome::NotConnected;
  // Every step went through.
  bool Ok = false;
  bool Generated = false;
  bool Exported = false;
  bool WebMade = false;
  bool FileStoreWritten = false;
  bool Cancelled = false;
  // What the user should read at the end, in the order it happened; empty when all went well.
  std::vector<std::string> Messages;
  // The program build's warnings ("[W]" lines of its log), for the user to read after the run.
  std::vector<std::string> Warnings;
};

TSaveConfigResult SaveConfigToController(const TSaveConfigInput& in, const TSaveConfigHooks& hooks);

// The summary of a run for a message box: the failed title and the run's messages a line each;
// empty when there is nothing to say.
std::string SaveConfigReport(const TSaveConfigResult& result, const std::string& failedTitle,
                             const std::string& notesTitle);
