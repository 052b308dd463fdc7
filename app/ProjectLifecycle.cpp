/*
 * Creates, opens, saves and closes projects in the workspace and reloads their hardware and time
 * programs. Creating only writes files; OpenProject then loads a project file, closes the current
 * project, and fills the workspace with plans, hardware, project ID, time programs and the first
 * plan. Closing saves the project and plan settings before it drops them. Failed writes are
 * collected as messages in the result and do not stop opening or closing, so a caller has to look
 * at Ok and Messages.
 */
#include "app/ProjectLifecycle.h"

#include <unistd.h>

#include <filesystem>

#include "app/OpenProjectList.h"
#include "common/SecretFiles.h"
#include "common/TextProvider.h"
#include "app/PlanView.h"
#include "common/FileNames.h"
#include "deploy/FileUtilities.h"
#include "lang/Fce_language.h"
#include "model/HardwareFile.h"
#include "platform/FileIO.h"
#include "platform/Guid.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/ParallelFor.h"
#include "platform/Resources.h"
#include "plans/PlanFile.h"

namespace {
std::string SaveFailure(const TMemIniFile& ini, TGlobalTextProvider* language) {
  const std::string& why = ini.LastErrorText();
  return ini.FileName() + ": " +
         (why.empty() ? GlobalTextOr(language, GlobalKey("textMSG_CannotBeWritten"), "cannot be written") : why);
}

bool FolderWritable(const std::string& dir) { return access(dir.c_str(), W_OK) == 0; }
}  // namespace

// If the base "House" already has a project file, "House 2" is tried, then "House 3". A folder
// without project.oxrm counts as free.
std::string ProposedProjectName(const std::string& base) {
  const std::string root = ProjectsFolder();
  for (int n = 1;; ++n) {
    std::string name = n == 1 ? base : base + " " + std::to_string(n);
    if (!FileExists(root + name + "/project.oxrm")) return name;
  }
}

// Makes the folder if needed and writes three files: the project, empty settings for the first
// plan and its picture. A failed write takes back what this call created, so no half project stays
// behind.
TNewProject CreateNewProject(const std::string& typedName) {
  namespace fs = std::filesystem;
  TNewProject r;
  const std::string folderName = SanitizeFileName(typedName);
  if (folderName.empty()) {
    r.Outcome = TNewProjectOutcome::NameRefused;
    return r;
  }
  const std::string root = EnsureProjectsFolder();
  // Error joins the parts that are present as "subject: what: reason"; the separate fields let the
  // caller show the text in the user's language.
  auto fail = [&r](std::string subject, const char* key, const char* what, std::string reason) {
    r.Subject = std::move(subject);
    r.ErrorKey = key;
    r.ErrorDefault = what;
    r.Reason = std::move(reason);
    r.Error = (r.Subject.empty() ? "" : r.Subject + ": ") + what + (r.Reason.empty() ? "" : ": " + r.Reason);
  };
  if (root.empty()) {
    fail("", GlobalKey("textMSG_NoDocumentsFolder"), "The documents folder is unknown: no project can be created", "");
    return r;
  }
  const std::string dir = root + folderName;
  r.ProjectFile = dir + "/project.oxrm";
  // An existing project is not overwritten; ProjectFile names it for the caller.
  if (FileExists(r.ProjectFile)) {
    r.Outcome = TNewProjectOutcome::Exists;
    return r;
  }
  const bool madeFolder = !DirectoryExists(dir);
  if (madeFolder) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The folder is checked as well as the error code, since a plain file may already have that
    // name.
    if (ec || !DirectoryExists(dir)) {
      fail(dir, GlobalKey("textMSG_FolderNotCreated"), "the folder cannot be created",
           ec ? ec.message() : std::string("a file of that name is in the way"));
      return r;
    }
  }
  std::vector<std::string> made;
  auto write = [&](const std::string& path, std::string_view bytes) {
    // After the first failure the remaining writes do nothing, so Error keeps the first reason.
    if (!r.Error.empty()) return;
    const bool existed = FileExists(path);
    std::string why;
    if (!WriteFileAtomic(path, bytes, &why, HoldsSecrets(path) ? TFileAccess::OwnerOnly : TFileAccess::Keep)) {
      fail(path, GlobalKey("textMSG_FileNotWritten"), "the file cannot be written", why);
      return;
    }
    // Only files that were not there before are listed, so the clean-up below does not delete
    // files that were already in the folder.
    if (!existed) made.push_back(path);
  };
  const auto picture = GetResource("templates/TEMPLATE_PLAN_JPG");
  write(r.ProjectFile, kNewProjectText);
  write(dir + "/PLAN1.oxrp", "");
  write(dir + "/PLAN1.jpg", picture ? *picture : std::string_view());
  if (!r.Error.empty()) {
    for (const auto& f : made) unlink(f.c_str());
    std::error_code ec;
    if (madeFolder) fs::remove(dir, ec);  // only when this call made it and it is empty again
    r.ProjectFile.clear();
    return r;
  }
  r.Outcome = TNewProjectOutcome::Created;
  return r;
}

// Replaces the open project by the given one. Ok can be false although the new project is open,
// for example when the old one could not be saved.
TLifecycleResult OpenProject(TWorkspace& ws, const std::string& projectFile, TMemIniFile* globalIni) {
  TLifecycleResult r;
  TProfiler profile("TfrmMain::actProjectOpenExecute");
  const bool existed = FileExists(projectFile);
  // Loaded before the current project is closed, so a file that cannot be read leaves the
  // workspace as it is.
  auto candidate = std::make_unique<TMemIniFile>(projectFile);
  if (candidate->LoadFailed() || (!existed && DirectoryExists(projectFile))) {
    r.Fail(projectFile + ": " +
           GlobalTextOr(ws.Language.get(), GlobalKey("textMSG_ProjectNotRead"), "the project file cannot be read"));
    return r;
  }
  TLifecycleResult closed = CloseProject(ws);
  r.Messages = std::move(closed.Messages);
  // The close's messages and result are carried over: a failed save of the old project is
  // reported, but the opening goes on.
  r.Ok = closed.Ok;

  ws.ProjectFile = projectFile;
  ws.ProjectDir = ExtractFilePath(projectFile);
  ws.ProjectIni = std::move(candidate);
  ws.ProjectIni->SetPrivate(true);  // it keeps the user levels' passwords
  ws.PlansUploaded = false;
  // A file that does not exist yet needs only a writable folder; an existing one must be writable
  // itself.
  ws.ReadOnly = !FolderWritable(ws.ProjectDir) || (existed && access(projectFile.c_str(), W_OK) != 0);
  if (ws.ReadOnly) 
    r.Messages.push_back(ws.ProjectDir + ": " +
                         GlobalTextOr(ws.Language.get(), GlobalKey("textMSG_ProjectReadOnly"),
                                      "the project can be opened but not saved here"));
  // A project read from the controller is not remembered as the last project.
  if (globalIni && !ws.ProjectFromController) {
    globalIni->WriteString("MainSetup", "LastProject", projectFile);
    if (!globalIni->UpdateFile()) r.Fail(SaveFailure(*globalIni, ws.Language.get()));
  }
  TMemIniFile& ini = *ws.ProjectIni;
  if (ws.NewProjectCreated) ini.WriteString("SETUP", "NAME", ws.ProjectName);

  ws.Plans.clear();
  // A key written without "=" shows the key itself; "K=" shows an empty caption.
  for (const auto& line : ini.ReadSectionValues("PLANS")) {
    const size_t eq = line.find('=');
    // Split at the first "=" only: "PLAN1=A=B" gives the key PLAN1 and the caption "A=B".
    TPlanEntry plan{line.substr(0, eq), eq == std::string::npos ? line : line.substr(eq + 1)};
    if (!IsPlainFileName(plan.Key)) continue;  // a key naming another folder would open a file outside the project
    ws.Plans.push_back(std::move(plan));
  }

  // The first plan's picture is decoded while the hardware loads and its objects are read: neither
  // needs the other, and the picture's side touches only its own file and the plan's settings,
  // which both sides only read. The objects are read after the hardware on this thread, which alone
  // uses the language and the plan graphics; a third thread would slow the other two more than it
  // gives, as each fresh thread's heap grows under the same lock.
  THardwareLoadNotes notes;
  std::unique_ptr<THardwareList> loaded;
  TPlanFiles firstPlan;
  const std::string firstKey = ws.Plans.empty() ? std::string() : ws.Plans.front().Key;
  // Read here, before the two sides start, because both use these settings.
  if (!firstKey.empty()) firstPlan = ReadPlanSettings(ws.ProjectDir, firstKey);
  // Stays valid during the parallel work, as firstPlan keeps the settings until they are handed to
  // ShowPlan.
  const TMemIniFile* firstPlanIni = firstPlan.Ini.get();
  const std::string projectDir = ws.ProjectDir;
  const QSize plainArea = PlainPlanArea(&ini);
  // A variable of its own, so that the picture's side does not write into firstPlan while the
  // other side fills its objects.
  TPlanPicture firstPicture;
  // Both functions write to local variables here, and the lines below move the results, so both
  // must have finished when this returns.
  RunBeside(
      [&firstPicture, firstPlanIni, &firstKey, &projectDir, plainArea] {
        if (firstPlanIni) firstPicture = LoadPlanPicture(projectDir, firstKey, *firstPlanIni, plainArea);
      },
      [&] {
        loaded = HW_LoadAll(&ini, &ws.ModuleIDBitmap, true, &notes, ws.Language.get());
        if (!firstPlanIni) return;
        ReadPlanObjects(*firstPlanIni, firstPlan.Objects, ws.PlanGraphics, ws.Language.get(),
                        &firstPlan.ObjectMessages);
        firstPlan.ObjectsRead = true;
      });
  firstPlan.Picture = std::move(firstPicture);
  // When nothing was loaded, the list stays as CloseProject left it.
  if (loaded) ws.HardwareList = std::move(*loaded);
  for (auto& n : notes) r.Messages.push_back(projectFile + ": " + n);
  ws.Caption = ini.ReadString("SETUP", "NAME", "OXR");
  // A new project file, or one with at most one hardware entry, gets this setting and is written
  // at once; in a read-only project it stays in memory.
  if (!existed || ws.HardwareList.size() <= 1) {
    ini.WriteInteger("SETUP", "UseE2Struct", 1);
    if (!ws.ReadOnly && !ini.UpdateFile()) r.Fail(SaveFailure(ini, ws.Language.get()));
  }
  ws.OriginText = ws.ProjectFromController ? " {CPU}" : " {HDD}";
  ws.ProjectID = ini.ReadString("SETUP", "PROJECTID", "");
  if (ws.ProjectID.empty()) {
    // The new ID is only put into the settings in memory; the next save or CloseProject writes it.
    ws.ProjectID = NewGuidText();
    ini.WriteString("SETUP", "PROJECTID", ws.ProjectID);
  }
  ReloadTimePrograms(ws);
  // firstPlan is used as read ahead because its key matches plan 0. In a project without plans,
  // index 0 is outside the list and nothing is shown.
  ShowPlan(ws, 0, std::move(firstPlan), &r.Messages);
  return r;
}

// Empties the workspace even when a write fails; the failure is only reported.
// ProjectFromController, NewProjectCreated and ProjectName are left alone, because OpenProject
// still reads them after calling this.
TLifecycleResult CloseProject(TWorkspace& ws) {
  TLifecycleResult r;
  ReleasePlanObjects(ws);
  ws.PlanPicture = QImage();
  ws.Plans.clear();
  ws.ShownPlanIndex = -1;
  ws.CurrentPlanKey.clear();
  HW_FreeAll(&ws.HardwareList);
  if (ws.ProjectIni) {
    // Makes sure that the saved file has an ID, also when none was set while the project was open.
    if (ws.ProjectID.empty()) ws.ProjectID = NewGuidText();
    ws.ProjectIni->WriteString("SETUP", "PROJECTID", ws.ProjectID);
    if (!ws.ProjectIni->UpdateFile()) r.Fail(SaveFailure(*ws.ProjectIni, ws.Language.get()));
  }
  // Has to come before PlanIni is reset, or changes to the shown plan would be lost.
  if (!SavePlanIni(ws, &r.Messages)) r.Ok = false;
  ws.ProjectIni.reset();
  ws.PlanIni.reset();
  ws.ProjectID.clear();
  ws.ProjectFile.clear();
  ws.ProjectDir.clear();
  ws.Caption.clear();
  ws.TimePrograms.clear();
  ws.ReadOnly = false;
  return r;
}

TLifecycleResult SaveProject(TWorkspace& ws) {
  TLifecycleResult r;
  // The project file is still written when the plan's settings could not be, so one failure does
  // not hold back the other.
  if (!SavePlanIni(ws, &r.Messages)) r.Ok = false;
  if (ws.ProjectIni && !ws.ProjectIni->UpdateFile()) r.Fail(SaveFailure(*ws.ProjectIni, ws.Language.get()));
  return r;
}

// Loads the hardware anew from the settings in memory, including changes not yet saved. The plan
// objects' pictures are not redrawn here.
void ReloadHardwareList(TWorkspace& ws, std::vector<std::string>* messages) {
  HW_FreeAll(&ws.HardwareList);
  // Emptied together with the list, so that HW_LoadAll starts from a clear bitmap.
  ws.ModuleIDBitmap = {};
  if (!ws.ProjectIni) return;
  THardwareLoadNotes notes;
  auto loaded = HW_LoadAll(ws.ProjectIni.get(), &ws.ModuleIDBitmap, true, &notes, ws.Language.get());
  if (loaded) ws.HardwareList = std::move(*loaded);
  if (messages)
    for (auto& n : notes) messages->push_back(ws.ProjectFile + ": " + n);
}

void ReloadTimePrograms(TWorkspace& ws) {
  ws.TimePrograms.clear();
  // The loader is given the file's name and not the settings in memory, so changes should be
  // written with UpdateFile before this is called. Without an open project the list stays empty.
  if (ws.ProjectIni) TimeProg_LoadAllCaption(ws.ProjectIni->FileName(), &ws.TimePrograms, "", false);
}
