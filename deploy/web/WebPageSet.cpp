/*
 * Builds a complete web folder under a hidden name beside the real one and puts it in place by
 * renaming. MakeWebPageSet copies the fixed files and images, describes the pages to a TWebMaker
 * and lets it write them. TSetRun gathers failures and notes on the way, and the maker's own lists
 * are added at the end. A single failure discards the new folder and leaves the previous one in
 * use, while notes do not stop the swap. WebSetReport turns the outcome into text for the user.
 */
#include "deploy/web/WebPageSet.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <future>

#include "common/FileNames.h"
#include "common/FileOperations.h"
#include "deploy/DeployFiles.h"
#include "deploy/web/HeatingStateScripts.h"
#include "deploy/web/WebBody.h"
#include "deploy/web/WebText.h"
#include "plans/PlanPaths.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Resources.h"

namespace {
// Strips all trailing slashes but keeps a lone "/". The result can then be used as a name to
// rename and to build sibling names from.
std::string WithoutSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Copy and Write record an error and return, so one run lists all the files that went wrong
// instead of the first. Failures later block the swap; notes are just reported.
struct TSetRun {
  TWebSetResult Result;
  void Fail(std::string file, std::string reason) { Result.Failures.push_back({std::move(file), std::move(reason)}); }
  void Note(std::string file, std::string reason) { Result.Notes.push_back({std::move(file), std::move(reason)}); }
  void Copy(const std::string& from, const std::string& to) {
    // The failure is filed under the destination, and a general reason is used when the copy gives
    // none.
    std::string error;
    if (!CopyFileUnflushed(from, to, &error)) Fail(to, error.empty() ? "cannot be copied from " + from : error);
  }
  void Write(const std::string& path, std::string_view text) {
    std::string error;
    if (!WriteFileUnflushed(path, text, &error)) Fail(path, error.empty() ? "cannot be written" : error);
  }
};

// The library file shares the project file's name with the extension .oxril. Each section maps a
// Source in the project's IMGLIB folder to the Name it gets in the web folder.
void CopyImageLibrary(TSetRun& run, const TWebProject& project, const std::string& folder) {
  if (project.ProjectFile.empty()) return;
  const TMemIniFile library(ChangeFileExt(project.ProjectFile, ".oxril"));
  for (const std::string& section : library.ReadSections()) {
    const std::string source = library.ReadString(section, "Source", "");
    const std::string name = library.ReadString(section, "Name", "");
    if (source.empty() && name.empty()) continue;
    // Both names become parts of paths, so a name with a folder in it could read or write
    // elsewhere. Such an entry is skipped with a note and the set is still made.
    if (!IsPlainFileName(source) || !IsPlainFileName(name)) {
      run.Note(section, "the image library names \"" + source + "\" and \"" + name + "\" are not plain file names");
      continue;
    }
    const std::string from = project.ProjectDir + "IMGLIB/" + source;
    // A listed image that does not exist is passed over without a note.
    if (FileExists(from)) run.Copy(from, folder + "IMGLIB/" + name);
  }
}

// Replaces the folder by the staged one in two renames; the old one is deleted last, on a thread
// of its own when the caller takes its removal.
bool SwapIn(TSetRun& run, const std::string& staged, const std::string& folder, std::future<void>* oldSetRemoval) {
  const std::string target = WithoutSlash(folder);
  std::string old;
  if (DirectoryExists(target)) {
    // The sibling call reserves an unused name by making a folder. That folder is removed again at
    // once so that the rename can take over its name.
    old = MakeHiddenSibling(target, "-old");
    if (old.empty() || ::rmdir(old.c_str()) != 0 || std::rename(target.c_str(), old.c_str()) != 0) {
      run.Fail(target, "the previous web folder cannot be moved aside");
      return false;
    }
  }
  if (std::rename(staged.c_str(), target.c_str()) != 0) {
    // Undoes the first rename, so that the previous pages are back in place after a failed swap.
    if (!old.empty()) std::rename(old.c_str(), target.c_str());
    run.Fail(target, "the new web folder cannot be put in place");
    return false;
  }
  if (old.empty()) return true;
  // The path is captured by value because the thread may outlive this function. The future goes to
  // the caller since the destructor of a future from std::async waits for the thread, which would
  // make the removal blocking again.
  if (oldSetRemoval)
    *oldSetRemoval = std::async(std::launch::async, [old] { mini_DeleteFile(old, false); });
  else
    mini_DeleteFile(old, false);
  return true;
}
}  // namespace

// Pairs a built-in resource with its path inside the web folder. A resource that is missing fails
// the whole set, and a path may use only subfolders that MakeWebPageSet creates beforehand.
const std::vector<TWebFixedFile>& WebFixedFiles() {
  static const std::vector<TWebFixedFile> files = {
      {"web/orvan", "orvan.css"},
      {"web/webscripts", "webscripts.js"},
      {"web/images/left", "images/left.png"},
      {"web/images/right", "images/right.png"},
      {"web/images/corner", "images/corner.png"},
      {"web/images/logo", "images/logo.png"},
      {"web/images/FAN_OFF", "images/FAN_OFF.png"},
      {"web/images/FAN_ON", "images/FAN_ON.png"},
      {"web/images/FLTB_OFF", "images/FLTB_OFF.png"},
      {"web/images/FLTB_ON", "images/FLTB_ON.png"},
      {"web/images/KEYB", "images/KEYB.png"},
      {"web/images/LAMP_OFF", "images/LAMP_OFF.png"},
      {"web/images/LAMP_ON", "images/LAMP_ON.png"},
      {"web/images/OUT_OFF", "images/OUT_OFF.png"},
      {"web/images/OUT_ON", "images/OUT_ON.png"},
      {"web/images/PIR_OFF", "images/PIR_OFF.png"},
      {"web/images/PIR_ON", "images/PIR_ON.png"},
      {"web/images/SMOKE", "images/SMOKE.png"},
      {"web/images/SWCH_OFF", "images/SWCH_OFF.png"},
      {"web/images/SWCH_ON", "images/SWCH_ON.png"},
      {"web/images/THERM", "images/THERM.png"},
      {"web/images/door_OFF", "images/door_OFF.png"},
      {"web/images/door_ON", "images/door_ON.png"},
  };
  return files;
}

TWebSetResult MakeWebPageSet(const TWebProject& project, const std::string& webFolder,
                             const std::string& publicationFile, std::future<void>* oldSetRemoval) {
  TSetRun run;
  const std::string target = WithoutSlash(webFolder);
  if (target.empty() || !project.ProjectIni) {
    run.Fail(webFolder, "no web folder or no project");
    return run.Result;
  }
  // The parent must exist first, because the new folder is made beside the target. Lying in the
  // same parent also lets a plain rename put it in place.
  ForceDirectories(ExtractFilePath(target));
  const std::string staged = MakeHiddenSibling(target, "-new");
  if (staged.empty()) {
    run.Fail(target, "no new folder can be made beside the web folder");
    return run.Result;
  }
  const std::string W = staged + "/";
  for (const char* sub : {"images", "IMGLIB", "plans"})
    if (!ForceDirectories(W + sub)) run.Fail(W + sub, "the folder cannot be created");

  // A publication file that is not given or does not exist is no failure; the set is made without
  // it.
  if (!publicationFile.empty() && FileExists(publicationFile)) run.Copy(publicationFile, W + "oxr.pub");
  for (const TWebFixedFile& file : WebFixedFiles()) {
    const auto data = GetResource(file.Resource);
    if (!data)
      run.Fail(W + file.File, "the program carries no such file");
    else
      run.Write(W + file.File, *data);
  }
  CopyImageLibrary(run, project, W);

  const TMemIniFile& ini = *project.ProjectIni;
  // The image is used only if its name is plain and the file lies in the project folder. Otherwise
  // the menu image is switched off below, whatever the project setting says.
  std::string companyImage = ini.ReadString("WWW", "CompanyImageFile", "err.bmp");
  bool companyImageFound = false;
  if (IsPlainFileName(companyImage) && FileExists(project.ProjectDir + companyImage)) {
    run.Copy(project.ProjectDir + companyImage, W + "images/" + companyImage);
    companyImageFound = true;
  }

  TWebMaker maker(W);
  // The template callback below holds a reference to these words, so they must live until WriteAll
  // has returned.
  const THeatingStateWords words = ReadHeatingStateWords(project);
  run.Write(W + "orvanfce.js", WithCrLf(MakeHeatingStateSharedScript(words)));

  if (ini.ReadInteger("HRES", "CreateUser", 0) != 0) {
    maker.UserLinksInMenu = true;
    const char* defaults[3] = {kMakerWebHost, "", ""};
    const char* captions[3] = {"ORVAN", "", ""};
    // Reads LINK1 to LINK3 for the targets and LINK1C to LINK3C for the captions. Only the first
    // link has defaults that are not empty.
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i + 1);
      maker.Links[static_cast<size_t>(i)].Href = ini.ReadString("HRES", "LINK" + n, defaults[i]);
      maker.Links[static_cast<size_t>(i)].Text = ini.ReadString("HRES", "LINK" + n + "C", captions[i]);
    }
  }
  maker.CompanyInMenu = ini.ReadInteger("WWW", "CompanyInMenu", 1) != 0;
  maker.CompanyImageInMenu = ini.ReadInteger("WWW", "CompanyIMGInMenu", 1) != 0;
  maker.CompanyHref = ini.ReadString("WWW", "CompanyHREF", "");
  maker.CompanyName = ini.ReadString("WWW", "CompanyName", "");
  maker.Title = ini.ReadString("SETUP", "NAME", "");
  if (companyImageFound)
    maker.CompanyImage = companyImage;
  else
    maker.CompanyImageInMenu = false;

  for (const std::string& key : ini.ReadSection("PLANS")) {
    // The key names both the plan file and its page, so it is checked before a path is built from
    // it. A rejected plan costs one note and not the set.
    if (!IsPlainFileName(key + ".oxrp")) {
      run.Note(key, "the plan key is not a plain file name; the plan has no page");
      continue;
    }
    const std::string caption = ini.ReadString("PLANS", key, "");
    TWebPage& page = maker.AddPage(key, caption, caption, "");
    const TMemIniFile plan(PlanFilePath(project.ProjectDir, key, kPlanFileExtension));
    page.WithoutMenuAndTitle = plan.ReadInteger("SETUP", "WithOutMenuAndTitle", 0) != 0;
    page.OpenInNewWindow = plan.ReadInteger("SETUP", "OpenInNewWindow", 0) != 0;
    page.ImageFromPlan = plan.ReadInteger("SETUP", "ImageFromPlan", 0) != 0;
    page.ImageFromPlanName = plan.ReadString("SETUP", "ImageFromPlanName", "");
    page.BkColor = plan.ReadInteger("SETUP", "BkColor", 0xFFFFFF);
    page.OnlyColor = plan.ReadInteger("SETUP", "OnlyColor", 0) != 0;
    if (page.OpenInNewWindow) page.Target = "_blank";
  }
  // This page and the two after it are made unless the project sets their switch to 0, whereas the
  // user links above need theirs turned on.
  if (ini.ReadInteger("HRES", "CreateEvents", 1) != 0) {
    const std::string t = WebGlobalText(project, "web_events", "user events");
    // The separator flag is stored above the low eight bits, next to the page kind. It belongs to
    // this page, so a set without user events does not get it here.
    maker.AddPage("userevents", t, t, "").Kind = (wmSeparator << 8) | wpUserEvents;
  }
  if (ini.ReadInteger("HRES", "CreateAlarm", 1) != 0) {
    const std::string t = WebFormText(project, "frmIOSetup", "tsAlarm");
    maker.AddPage("alarms", t, t, "").Kind = wpAlarms;
  }
  if (ini.ReadInteger("HRES", "CreateHeating", 1) != 0) {
    const std::string t = WebFormText(project, "frmIOSetup", "tsVytapeni");
    maker.AddPage("heats", t, t, "").Kind = wpHeating;
  }

  // The callbacks must be set before WriteAll calls on them. They refer to the project and the
  // words by reference, and the body callback may run for several plan pages at once.
  maker.OnHead = WritePageHead;
  maker.OnBody = [&project](TWebMaker& m, TWebPage& p) { WritePageBody(m, p, project); };
  maker.OnTemplates = [&words](TWebMaker& m, TWebPage& p) { WriteHeatingStateTemplate(m, p, words); };
  // A plan page reads only the project, its hardware, time programs and its own plan file, so the
  // plan pages are made side by side; the others take texts from the language, which adds what it
  // lacks. A page that shows another plan's picture finds it only once that plan's page has copied
  // it, so with one of those the pages are made one after another as listed.
  bool picturesShared = false;
  for (const auto& page : maker.Pages()) picturesShared = picturesShared || page->ImageFromPlan;
  std::function<bool(const TWebPage&)> beside;
  // Left empty when pictures are shared, which tells WriteAll that no page may be made beside
  // another.
  if (!picturesShared) beside = [](const TWebPage& page) { return page.PageKind() == wpPlan; };
  // An exception becomes a failure entry instead of leaving the function, so the cleanup below
  // still removes the half-made folder.
  try {
    maker.WriteAll(beside);
  } catch (const std::exception& e) {
    run.Fail(W, e.what());
  } catch (...) {
    run.Fail(W, "the pages could not be written");
  }
  for (const TWebFileFailure& f : maker.Failures()) run.Result.Failures.push_back(f);
  for (const TWebFileFailure& n : maker.Notes()) run.Result.Notes.push_back(n);

  // Name the files where they belong, not in the folder that was to replace it.
  for (auto* list : {&run.Result.Failures, &run.Result.Notes})
    for (TWebFileFailure& f : *list)
      if (f.File.rfind(staged, 0) == 0) f.File = target + f.File.substr(staged.size());
  // This comes after the maker's failures are merged, so a single bad page is enough to drop the
  // new folder. The folder in use has not been touched up to this point.
  if (!run.Result.Failures.empty()) {
    mini_DeleteFile(staged, false);
    return run.Result;
  }
  ::chmod(staged.c_str(), 0755);  // the fresh folder is private; the set it becomes is not
  // Its files are written plainly and flushed here at once, so the swap puts in a complete set.
  if (std::string error; !FlushFolder(staged, &error)) {
    run.Fail(target, error);
    mini_DeleteFile(staged, false);
    return run.Result;
  }
  run.Result.Written = SwapIn(run, staged, target, oldSetRemoval);
  // After a failed swap the new folder still has its hidden name, so it is deleted here and not
  // left beside the target.
  if (!run.Result.Written) mini_DeleteFile(staged, false);
  return run.Result;
}

// Lists the notes of a written set or the failures of one that was not, one per line as "file:
// reason". A written set without notes gives an empty text, while a failed one returns at least
// its title.
std::string WebSetReport(const TWebSetResult& result, const std::string& failedTitle, const std::string& notesTitle) {
  const auto& list = result.Written ? result.Notes : result.Failures;
  if (list.empty() && result.Written) return {};
  std::string text = result.Written ? notesTitle : failedTitle;
  for (const TWebFileFailure& f : list) text += "\n" + f.File + ": " + f.Reason;
  return text;
}
