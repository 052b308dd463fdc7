#include "deploy/SaveConfigToController.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>

#include "automation/Timeactions.h"
#include "automation/Udalosti.h"
#include "common/FileCrc.h"
#include "deploy/DeployFiles.h"
#include "deploy/Fcefilesystem.h"
#include "deploy/FileStoreUpload.h"
#include "deploy/SaveConfigSummary.h"
#include "deploy/SoftwareControllerWeb.h"
#include "deploy/exports/ScadaDeclaration.h"
#include "deploy/exports/ScadaFiles.h"
#include "deploy/exports/ScadaPublication.h"
#include "deploy/web/WebPageSet.h"
#include "generator/run/CommThreadLink.h"
#include "generator/run/GeneratorRun.h"
#include "lang/Fce_language.h"
#include "link/Plccommthread.h"
#include "platform/DebugOut.h"
#include "platform/IniFile.h"
#include "platform/Log.h"

namespace {

// The link's notices from the thread that writes the plans' image are posted: a send would wait
// for the window thread, which makes the run's pages meanwhile and turns no messages.
class TPostingTarget final : public TMessageTarget {
 public:
  explicit TPostingTarget(TMessageTarget* to) : FTo(to) {}
  intptr_t Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
    FTo->Post(msg, wParam, lParam);
    return 0;
  }
  void Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) override { FTo->Post(msg, wParam, lParam); }

 private:
  TMessageTarget* FTo;
};

// The run's state between its steps.
class TSaveConfigRun {
 public:
  TSaveConfigRun(const TSaveConfigInput& in, const TSaveConfigHooks& hooks, TSaveConfigResult& result)
      : In(in), Hooks(hooks), R(result) {}

  // The steps between HALT and the final part; false when one failed or the run was cancelled.
  // The plans' image travelling beside them has arrived when this returns.
  bool Steps() {
    struct TJoin {
      TSaveConfigRun& Run;
      ~TJoin() { Run.WaitForPlans(); }
    } join{*this};
    if (!In.Thread->ChangePLCMode(false, false, false)) {
      Say("The controller did not take the HALT command; nothing was written.");
      return false;
    }
    Progress(kTextProgramming);
    if (Stop()) return false;
    // What the last run's copy for the software controller left goes while the program is built.
    if (In.CopyForSoftwareController)
      FLeftovers = std::async(std::launch::async, RemoveSoftwareControllerLeftovers, SoftwareControllerFolder());
    if (Hooks.BeforeGeneration) {
      std::string failure;
      if (!Hooks.BeforeGeneration(failure)) {
        Say(failure);
        return false;
      }
    }
    // The plans' image takes only the project's pictures, which the run does not change.
    if (In.WebAndFileStore)
      FPlans = std::async(std::launch::async, MakeFileStorePlansImage, In.ProjectIni->FileName()).share();
    R.Generated = Generate();
    if (Hooks.AfterGeneration) Hooks.AfterGeneration();
    // A failed build uploaded nothing: exports, pages and images would describe a program the
    // controller does not run.
    if (!R.Generated) return false;
    if (In.EditorProgressTexts) Progress(kTextSaveProjectToPLC);
    if (Stop() || !Export()) return false;
    if (In.WebAndFileStore) {
      if (Stop() || !MakeWeb()) return false;
      if (Stop()) return false;
      // The software controller's copy takes the finished web folder, so it is made while the
      // images travel to the controller.
      std::optional<TSoftwareControllerCopy> copy;
      if (In.CopyForSoftwareController) copy.emplace().Leftovers = &FLeftovers;
      const bool stored = WriteFileStore(copy ? &*copy : nullptr);
      if (copy && copy->Ran && !ReportCopy(*copy)) return false;
      if (!stored) return false;
      if (!copy || copy->Ran) return true;
    }
    if (In.CopyForSoftwareController) {
      if (Stop()) return false;
      TSoftwareControllerCopy copy;
      copy.Leftovers = &FLeftovers;
      copy.Make();
      return ReportCopy(copy);
    }
    return true;
  }

  void Say(std::string text) {
    if (!text.empty()) R.Messages.push_back(std::move(text));
  }

  // What runs beside the later steps is done before the caller hears that the run finished.
  void Settle() {
    if (FOldWeb.valid()) FOldWeb.wait();
  }

 private:
  std::string Text(const char* key, const char* def) { return GlobalTextOr(In.Language, key, def); }
  void Progress(const char* key) {
    if (Hooks.Progress) Hooks.Progress(key);
  }
  bool& PlansUploaded() { return In.PlansUploaded ? *In.PlansUploaded : FPlansUploadedHere; }

  // The plans' image goes into the controller on a second thread from the end of the program's
  // upload, while the project's files are written back and the exports and pages are made, as the
  // window thread does no link work until WriteFileStore.
  void StartPlans() {
    if (PlansUploaded() || !FPlans.valid() || FPlansWrite.valid()) return;
    TMessageTarget*& notices = In.Thread->Link.NotifyWnd;
    if (notices) {
      FNotices = notices;
      FPosted.emplace(notices);
      notices = &*FPosted;
    }
    FPlansWrite = std::async(std::launch::async, [this] {
      TPlansImageWrite write;
      try {
        write = WriteFileStorePlansImage(In.Thread, FPlans.get());
      } catch (const std::exception& e) {
        write.Ok = false;
        write.Notes.push_back(e.what());
      }
      return write;
    });
  }

  // Waits for the plans' image sent ahead and gives the link its own progress target back. The
  // image counts as in the controller once it is, also when a later step fails.
  void WaitForPlans() {
    if (FPlansWrite.valid()) {
      FAhead = FPlansWrite.get();
      if (FAhead->Written) PlansUploaded() = true;
    }
    if (FPosted) {
      In.Thread->Link.NotifyWnd = FNotices;
      FPosted.reset();
    }
  }

  bool Stop() {
    if (Hooks.Cancelled && Hooks.Cancelled()) R.Cancelled = true;
    return R.Cancelled;
  }

  bool Generate() {
    TCommThreadGeneratorLink link(*In.Thread);
    TGeneratorOptions options;
    options.ProgramPath = In.ProgramPath;
    options.Arguments = In.Arguments;
    options.DebugMode = In.DebugMode;
    options.UseHardMap = In.UseHardMap;
    std::vector<std::string> messages;
    options.Messages = &messages;
    if (In.WebAndFileStore) options.AfterUpload = [this] { StartPlans(); };
    const bool ok = GenerujSouborProNahraniDoPLC(In.ProjectIni, &link, In.GeneratorWnd, In.Hardware, nullptr,
                                                 In.LightingGroups, In.BinaryGroups, nullptr, nullptr, nullptr,
                                                 In.AlarmSetup, nullptr, options);
    if (!ok) Say(Text(GlobalKey("textMSG_GenerationFailed"), "The controller program was not built; nothing else was written:"));
    for (std::string& m : messages) Say(std::move(m));
    if (ok) R.Warnings = BuildWarnings(GeneratorWorkDir() + "/config.log");
    return ok;
  }

  const TTimeProgList* TimePrograms() {
    if (Hooks.ReloadTimePrograms) Hooks.ReloadTimePrograms();
    if (In.TimePrograms) return In.TimePrograms;
    if (!FOwnPrograms) FOwnPrograms = TimeProg_LoadAllFromFile(*In.ProjectIni, false);
    return FOwnPrograms.get();
  }

  bool Export() {
    TMemIniFile& ini = *In.ProjectIni;
    if (ini.ReadInteger("SETUP", "ExportForVisualization", 1) == 0) return true;
    const uint32_t oldPub = static_cast<uint32_t>(ini.ReadInteger("SETUP", "CRC_PUB", 0));
    const uint32_t oldExp = static_cast<uint32_t>(ini.ReadInteger("SETUP", "CRC_EXP", 0));
    const TScadaSettings settings = ReadScadaSettings(ini);
    const bool useCrc = ini.ReadInteger("SETUP", "UseCRCForExportFiles", 0) != 0;

    const std::unique_ptr<TTimeActionList> actions = TimeAct_LoadAllFromFile(ini);
    TEventList events;
    if (settings.ExportEvents) events = MasterEvent_LoadAllFromFile(ini.FileName(), false);
    TScadaSources sources;
    sources.Hardware = In.Hardware;
    sources.TimePrograms = TimePrograms();
    sources.TimeActions = actions.get();
    sources.Events = settings.ExportEvents ? &events : nullptr;
    sources.ExtendedInputs = settings.ExtendedInputs;
    sources.AllPoints = settings.AllPoints;
    sources.Texts = In.Language;

    const std::string work = GeneratorWorkDir();
    const std::string home = ScadaHomeFolder();
    // The two files read the same sources and each writes its own files, so they are made side by side.
    auto publication = std::async(std::launch::async,
                                  [&] { return ExportForReli_PUB(sources, work, settings.ExportPath, home); });
    const TScadaWriteResult declaration = ExportForReli_WAGO(sources, work, settings.ExportPath, home);
    const TScadaWriteResult published = publication.get();
    for (const TScadaWriteResult& w : {declaration, published}) {
      if (w.Ok) continue;
      Say(Text(GlobalKey("textMSG_ExportFailed"), "The SCADA export files were not written:"));
      for (const std::string& f : w.Failures) Say(f);
      return false;
    }
    R.Exported = true;
    FPublication = work + "/oxr.pub";
    if (useCrc) {
      const uint32_t exp = FileCrc(work + "/oxr.exp");
      const uint32_t pub = FileCrc(FPublication);
      if ((pub != oldPub || exp != oldExp) && Hooks.Warning)
        Hooks.Warning(Text(kTextExportFilesWarning, kExportFilesWarningDefault));
      ini.WriteInteger("SETUP", "CRC_PUB", static_cast<int32_t>(pub));
      ini.WriteInteger("SETUP", "CRC_EXP", static_cast<int32_t>(exp));
    }
    if (!ini.UpdateFile()) {
      Say(ini.FileName() + ": " + ini.LastErrorText());
      return false;
    }
    return true;
  }

  bool MakeWeb() {
    if (!In.EditorProgressTexts) Progress(kTextCreateWebPage);
    if (Hooks.BeforeWeb) {
      std::string failure;
      if (!Hooks.BeforeWeb(failure)) {
        Say(failure);
        return false;
      }
    }
    // The project's files stand as the file store will take them: their archive is packed while
    // the pages are made, as the pages write only the web folder and the archive only its own.
    FBackup = std::async(std::launch::async, MakeBuildBackup, In.ProjectIni->FileName());
    // The project file is saved for the last time by now.
    FProject = std::async(std::launch::async,
                          [file = In.ProjectIni->FileName()] { return std::make_unique<TMemIniFile>(file); });
    TWebProject project;
    project.ProjectIni = In.ProjectIni;
    project.ProjectFile = In.ProjectIni->FileName();
    project.ProjectDir = std::filesystem::path(project.ProjectFile).parent_path().string() + "/";
    project.Hardware = In.Hardware;
    // The generator has just placed the programs' blocks; the pages show those addresses.
    project.TimePrograms = TimePrograms();
    project.Language = In.Language;
    const TWebSetResult web = MakeWebPageSet(project, WorkFolder("WEB"), R.Exported ? FPublication : "", &FOldWeb);
    Say(WebSetReport(web, Text(GlobalKey("textMSG_MakeWebFailed"), "The web pages were not made; the previous pages stay in place:"),
                     Text(GlobalKey("textMSG_MakeWebNotes"), "The web pages were made, but:")));
    R.WebMade = web.Written;
    return web.Written;
  }

  struct TSoftwareControllerCopy {
    const std::future<void>* Leftovers = nullptr;
    bool Ran = false;
    bool Ok = false;
    std::vector<std::string> Failures;
    void Make() {
      DebugOut("{OXR} Copy for VirtuPLC");
      Ran = true;
      if (Leftovers && Leftovers->valid()) Leftovers->wait();
      try {
        // The root it replaces is removed by the next run while its program is built.
        Ok = CopyWebForSoftwareController(WorkFolder("WEB"), SoftwareControllerFolder(), Failures, true);
      } catch (const std::exception& e) {
        Failures.push_back(e.what());
      }
    }
  };

  bool ReportCopy(TSoftwareControllerCopy& copy) {
    if (copy.Ok) return true;
    Say(Text(GlobalKey("textMSG_VirtuPLCCopyFailed"), "The web pages were not copied for the software controller:"));
    for (std::string& f : copy.Failures) Say(std::move(f));
    return false;
  }

  // `copy`, when given, is made while the images travel (it has not run when the images could not
  // be built).
  bool WriteFileStore(TSoftwareControllerCopy* copy) {
    if (!In.EditorProgressTexts) Progress(kTextSaveProjectToPLC);
    // The store's own step texts reach the same progress as the run's.
    TDirectMessageTarget steps([this](const TMessage& m) {
      if (m.Msg == WM_FILESTORE_PROGRESS) Progress(reinterpret_cast<const char*>(m.LParam));
      return intptr_t{0};
    });
    std::optional<TBuildBackup> made;
    if (FBackup.valid()) made = FBackup.get();
    std::unique_ptr<TMemIniFile> project;
    if (FProject.valid()) project = FProject.get();
    // The images are built while the plans' image still travels; the upload waits for it before
    // its own link work.
    auto ahead = [this](std::vector<std::string>& notes) {
      if (FPlansWrite.valid() && FPlansWrite.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        Progress(kTextPlansUpdate);
      WaitForPlans();
      if (!FAhead || FAhead->Ok) return true;
      for (std::string& n : FAhead->Notes) notes.push_back(std::move(n));
      return false;
    };
    TFileStoreMadeBefore before;
    before.Backup = made ? &*made : nullptr;
    before.Project = project.get();
    before.LinkWorkAhead = ahead;
    if (FPlans.valid()) {
      try {
        // Shared with the thread that may still be sending it.
        before.Plans = &FPlans.get();
      } catch (const std::exception&) {
        // That thread met the same and tells of it.
        std::vector<std::string> notes;
        if (!FPlansWrite.valid() || ahead(notes)) throw;
        Say(Text(GlobalKey("textMSG_FileStoreFailed"), "The project was not saved into the controller's file store:"));
        for (std::string& n : notes) Say(std::move(n));
        return false;
      }
    }
    const TKPXUploadResult store =
        MakeAndWriteAllKPXFile(In.ProjectIni->FileName(), In.Thread, &steps, PlansUploaded(), before,
                               copy ? std::function<void()>([copy] { copy->Make(); }) : std::function<void()>());
    if (!store.Ok) Say(Text(GlobalKey("textMSG_FileStoreFailed"), "The project was not saved into the controller's file store:"));
    for (const std::string& n : store.Notes) Say(n);
    R.FileStoreWritten = store.Ok && store.Supported;
    return store.Ok;
  }

  const TSaveConfigInput& In;
  const TSaveConfigHooks& Hooks;
  TSaveConfigResult& R;
  std::unique_ptr<TTimeProgList> FOwnPrograms;
  std::string FPublication;
  bool FPlansUploadedHere = false;
  // The link's own progress target while the plans' image travels, and the one it posts through.
  TMessageTarget* FNotices = nullptr;
  std::optional<TPostingTarget> FPosted;
  std::optional<TPlansImageWrite> FAhead;
  // Declared last, so that a run that ends early waits for these before anything else goes.
  std::future<void> FLeftovers;
  std::future<TBuildBackup> FBackup;
  std::future<std::unique_ptr<TMemIniFile>> FProject;
  std::shared_future<TFileStorePlansImage> FPlans;
  std::future<TPlansImageWrite> FPlansWrite;
  std::future<void> FOldWeb;  // the replaced web folder's deletion, beside the upload
};

// Every output the run would write where a check can tell beforehand that it cannot: a run that
// stopped after the upload would leave the controller with the new program and the old pages.
std::vector<std::string> OutputProblems(const TSaveConfigInput& in) {
  std::vector<std::string> problems;
  auto folder = [&](const std::string& path, const char* what) {
    if (path.empty()) problems.push_back(std::string(what) + ": the work folder is unknown");
  };
  folder(GeneratorWorkDir(), "oxr.exp, oxr.pub");
  if (in.WebAndFileStore) folder(WorkFolder("WEB"), "WEB");
  if (in.CopyForSoftwareController) folder(SoftwareControllerFolder(), "VirtuPLC");
  if (in.ProjectIni->ReadInteger("SETUP", "ExportForVisualization", 1) != 0) {
    const std::string problem = ScadaExportPathProblem(ReadScadaSettings(*in.ProjectIni).ExportPath, ScadaHomeFolder(),
                                                       in.Language);
    if (!problem.empty()) problems.push_back(problem);
  }
  return problems;
}

void Log(const TSaveConfigInput& in, const char* text) {
  if (LogFile().IsOpen()) LogMessage(in.LogName, text);
}

}  // namespace

TSaveConfigResult SaveConfigToController(const TSaveConfigInput& in, const TSaveConfigHooks& hooks) {
  TSaveConfigResult result;
  Log(in, "make program - START");
  if (in.Thread == nullptr || in.ProjectIni == nullptr) return result;
  if (std::vector<std::string> problems = OutputProblems(in); !problems.empty()) {
    result.Outcome = TSaveConfigOutcome::Refused;
    result.Messages.push_back(GlobalTextOr(in.Language, GlobalKey("textMSG_OutputsRefused"),
                                           "Nothing was sent to the controller; these outputs cannot be written:"));
    for (std::string& p : problems) result.Messages.push_back(std::move(p));
    if (hooks.Finished) hooks.Finished();
    return result;
  }
  if (hooks.ConfirmRemote && !hooks.ConfirmRemote()) {
    result.Outcome = TSaveConfigOutcome::Declined;
    return result;
  }
  bool taken = false;
  if (const TStatus access = in.Thread->StartCommunicate(taken); !access) {
    result.Outcome = TSaveConfigOutcome::Busy;
    result.Messages.push_back(access.Failure().Message(in.Language));
    if (hooks.Finished) hooks.Finished();
    return result;
  }
  result.Outcome = TSaveConfigOutcome::Ran;
  // Set only while the thread is parked, as the polling loop reads it.
  in.Thread->Link.NotifyWnd = in.LinkProgress;
  if (hooks.Started) hooks.Started();
  TSaveConfigRun run(in, hooks, result);
  bool ok = false;
  try {
    ok = run.Steps();
  } catch (const std::exception& e) {
    run.Say(e.what());
  } catch (...) {
    run.Say("unknown error");
  }
  DebugOut("{OXR} __finally");
  const bool running = in.Thread->ChangePLCMode(true, false, true).Ok();
  // After a failure its own message says what happened; a refused RUN alone is news.
  if (!running && ok)
    run.Say(GlobalTextOr(in.Language, GlobalKey("textMSG_PLCModeFailed"), "The controller did not take the command.") + " RUN");
  in.Thread->Link.NotifyWnd = nullptr;
  in.Thread->FinishCommunicate(taken);
  run.Settle();
  result.Ok = ok && running && !result.Cancelled;
  if (hooks.ReloadTimePrograms) hooks.ReloadTimePrograms();
  if (hooks.Finished) hooks.Finished();
  Log(in, "make program - FINALLY");
  return result;
}

std::string SaveConfigReport(const TSaveConfigResult& result, const std::string& failedTitle,
                             const std::string& notesTitle) {
  if (result.Messages.empty()) return {};
  std::string text = result.Ok ? notesTitle : failedTitle;
  for (const std::string& m : result.Messages) text += "\n" + m;
  return text;
}
