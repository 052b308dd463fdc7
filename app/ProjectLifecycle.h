#pragma once
// Creating, opening, closing and saving a project, without a window. Each step says what went
// wrong in words for the user (file and reason) and never writes over a file it could not read.
#include <string>
#include <vector>

#include "app/PlanView.h"
#include "app/Workspace.h"

class TMemIniFile;

struct TLifecycleResult {
  bool Ok = true;
  // For the user, one text per problem: the file and the reason.
  std::vector<std::string> Messages;
  void Fail(std::string text) {
    Ok = false;
    Messages.push_back(std::move(text));
  }
};

// The bytes of a new project file.
inline constexpr const char* kNewProjectText = "[SETUP]\r\n\r\n[PLANS]\r\nPLAN1=plan1\r\n";

// The first of "project", "project 2", "project 3", ... (the base in the window's language) whose
// folder holds no project file yet.
std::string ProposedProjectName(const std::string& base = "project");

enum class TNewProjectOutcome { Created, NameRefused, Exists, Failed };
struct TNewProject {
  TNewProjectOutcome Outcome = TNewProjectOutcome::Failed;
  std::string ProjectFile;
  // A failure in English ("<subject>: <what>: <reason>"), and its parts for a translated text: the
  // folder or file, the shared-text key of what went wrong and the system's reason.
  std::string Error;
  std::string Subject;
  const char* ErrorKey = nullptr;
  const char* ErrorDefault = "";
  std::string Reason;
};
// Makes Projects/<folder>/ with project.oxrm, an empty PLAN1.oxrp and PLAN1.jpg. A name that leaves
// no folder name is refused, an existing project is never replaced (the name is asked again), and
// a failure removes only what this call made.
TNewProject CreateNewProject(const std::string& typedName);

// Opens the project file into the workspace: reads it first (an unreadable file is refused and the
// open project stays), then closes the open project and fills the workspace. The global settings
// get "MainSetup"/"LastProject" unless the project came from the controller.
TLifecycleResult OpenProject(TWorkspace& ws, const std::string& projectFile, TMemIniFile* globalIni);

// Writes the project ID and the project and plan files back and empties the workspace; the INI
// objects are gone afterwards whatever failed.
TLifecycleResult CloseProject(TWorkspace& ws);

// Writes the shown plan's settings file and the project file.
TLifecycleResult SaveProject(TWorkspace& ws);

// Refills the workspace's time programs from the project's side file.
void ReloadTimePrograms(TWorkspace& ws);

// Frees the workspace's hardware list and loads it again, sorted, from the project INI (the ID
// bitmap refilled), after a window that edits the hardware has closed. Notes go to messages.
void ReloadHardwareList(TWorkspace& ws, std::vector<std::string>* messages);
