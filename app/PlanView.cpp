/*
 * Switches the workspace from one plan to another and carries out the plan commands on the
 * project. Both forms of ShowPlan first leave the shown plan, which deselects its object and saves
 * its settings, and then hand the new plan's files to ShowPlanFiles, which replaces settings,
 * picture and objects in the workspace. PlanIniText holds the settings text as last read or
 * written, and comparing with it decides whether a save is needed. Deleting and duplicating go
 * through ShowPlan too, and change the project's "PLANS" section in memory without writing the
 * project file.
 */
#include "app/PlanView.h"

#include <algorithm>
#include <chrono>

#include "common/TextProvider.h"
#include "lang/Fce_language.h"
#include "plans/PlanCommands.h"
#include "plans/PlanFile.h"
#include "plans/PlanPaths.h"
#include "platform/DebugOut.h"
#include "platform/IniFile.h"

namespace {
std::vector<std::pair<std::string, std::string>> PlanList(const TWorkspace& ws) {
  std::vector<std::pair<std::string, std::string>> list;
  for (const auto& p : ws.Plans) list.emplace_back(p.Key, p.Caption);
  return list;
}
}  // namespace

// The context points into the workspace and must not outlive it.
TPlanRenderContext PlanRenderContext(const TWorkspace& ws) {
  return {&ws.PlanGraphics, &ws.HardwareList, ws.PlanDesignMode};
}

bool SavePlanIni(TWorkspace& ws, std::vector<std::string>* messages) {
  // Having nothing to write counts as success. A file that failed to load is left alone, since
  // saving would put an empty plan over it.
  if (!ws.PlanIni || ws.PlanIni->LoadFailed() || ws.PlanIni->GetText() == ws.PlanIniText) return true;
  if (!ws.PlanIni->UpdateFile()) {
    const std::string& why = ws.PlanIni->LastErrorText();
    if (messages)
      messages->push_back(ws.PlanIni->FileName() + ": " +
                          (why.empty() ? GlobalTextOr(ws.Language.get(), GlobalKey("textMSG_CannotBeWritten"),
                                                      "cannot be written")
                                       : why));
    return false;
  }
  // Updated only after a successful write, so after a failure the text still differs and the next
  // call tries again.
  ws.PlanIniText = ws.PlanIni->GetText();
  return true;
}

void RenderAllPlanObjects(TWorkspace& ws) {
  const TPlanRenderContext context = PlanRenderContext(ws);
  for (const auto& o : ws.PlanObjects.Items()) RenderPlanObject(o.get(), false, nullptr, context);
  if (ws.SelectedObject) {
    TMyOXR_Image* selected = ws.SelectedObject;
    // The selection is emptied first, so that SelectPlanObject sees a change from no object to
    // this one and not a repeated selection.
    ws.SelectedObject = nullptr;
    SelectPlanObject(ws.SelectedObject, selected, &ws.PlanObjects, context);
  }
}

// The three pointers refer to objects that Clear() frees, so they are emptied with them. A drag
// held by TPlanPanel is not touched here; its EndDrag lets that go.
void ReleasePlanObjects(TWorkspace& ws) {
  ws.SelectedObject = nullptr;
  ws.ObjectUnderMouse = nullptr;
  ws.PopupObject = nullptr;
  ws.PlanObjects.Clear();
}

namespace {
// files: the plan's, read after the shown plan's settings were written, or when none was shown.
void ShowPlanFiles(TWorkspace& ws, int index, TPlanFiles files, std::vector<std::string>* messages) {
  const auto start = std::chrono::steady_clock::now();
  DebugOut("{OXR} [PROFILER] START     TfrmMain::btngrpPlansButtonClicked");
  const TPlanRenderContext context = PlanRenderContext(ws);
  ws.CurrentPlanKey = files.Key;
  ws.ShownPlanIndex = index;
  // This frees the former plan's settings, so they must have been saved before.
  ws.PlanIni = std::move(files.Ini);
  if (ws.PlanIni->LoadFailed() && messages)
    messages->push_back(ws.PlanIni->FileName() + ": " + ws.PlanIni->LoadErrorText() + " " +
                        GlobalTextOr(ws.Language.get(), GlobalKey("textMSG_PlanShownEmpty"),
                                     "The plan is shown empty and the file is not written."));
  // The text right after loading is the base for SavePlanIni: a later difference means the plan
  // was changed.
  ws.PlanIniText = ws.PlanIni->GetText();
  TPlanPicture& picture = files.Picture;
  ws.CurrentPlanKey = picture.ShownKey;
  if (!picture.Error.empty() && messages) messages->push_back(picture.Error);
  ws.PlanPicture = std::move(picture.Image);
  // The old objects go before the new ones move in, so that no selection or hover pointer is left
  // on a freed object.
  ReleasePlanObjects(ws);
  if (files.ObjectsRead) {
    ws.PlanObjects = std::move(files.Objects);
    if (messages) messages->insert(messages->end(), files.ObjectMessages.begin(), files.ObjectMessages.end());
  } else {
    ReadPlanObjects(*ws.PlanIni, ws.PlanObjects, ws.PlanGraphics, ws.Language.get(), messages);
  }
  for (const auto& o : ws.PlanObjects.Items()) RenderPlanObject(o.get(), false, nullptr, context);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  DebugOut("{OXR} [PROFILER] endtime   TfrmMain::btngrpPlansButtonClicked   " + std::to_string(seconds));
}

// Deselects the shown plan's object and writes its settings file when it was changed.
void LeaveShownPlan(TWorkspace& ws, std::vector<std::string>* messages) {
  SelectPlanObject(ws.SelectedObject, nullptr, &ws.PlanObjects, PlanRenderContext(ws));
  // A failed write is reported in messages but does not stop the change of plan.
  SavePlanIni(ws, messages);
}
}  // namespace

bool ShowPlan(TWorkspace& ws, int index, std::vector<std::string>* messages) {
  if (index < 0 || index >= int(ws.Plans.size())) return false;
  // Saved before the files are read, so showing the same plan again reads its latest settings.
  LeaveShownPlan(ws, messages);
  ShowPlanFiles(ws, index, ReadPlanFiles(ws.ProjectDir, ws.Plans[index].Key, PlainPlanArea(ws.ProjectIni.get())),
                messages);
  return true;
}

bool ShowPlan(TWorkspace& ws, int index, TPlanFiles files, std::vector<std::string>* messages) {
  // An index outside the list also goes this way, and the other form refuses it.
  if (index < 0 || index >= int(ws.Plans.size()) || !files.Ini || files.Key != ws.Plans[index].Key)
    return ShowPlan(ws, index, messages);
  LeaveShownPlan(ws, messages);
  ShowPlanFiles(ws, index, std::move(files), messages);
  return true;
}

bool DeletePlan(TWorkspace& ws, int index, std::vector<std::string>& messages) {
  ws.PlansUploaded = false;
  if (index < 0 || index >= int(ws.Plans.size()) || ws.Plans.size() < 2 || !ws.ProjectIni) return false;
  // Copied, because the entry is erased before the key is used.
  const std::string key = ws.Plans[index].Key;
  ws.Plans.erase(ws.Plans.begin() + index);
  // Of three plans, deleting index 2 shows index 1, and deleting index 0 shows the new index 0.
  // The files are deleted only afterwards: ShowPlan may still save the settings of the plan being
  // deleted, which would bring its file back.
  ShowPlan(ws, std::max(index - 1, 0), &messages);
  DeletePlanFiles(ws.ProjectDir, key, messages);
  ws.ProjectIni->DeleteKey("PLANS", key);
  return true;
}

bool DuplicatePlan(TWorkspace& ws, int index, std::vector<std::string>& messages) {
  if (index < 0 || index >= int(ws.Plans.size()) || !ws.ProjectIni) return false;
  // Copied, because push_back may move the entries in memory.
  const std::string from = ws.Plans[index].Key;
  const std::string key = NextPlanKey(*ws.ProjectIni);
  ws.Plans.push_back({key, "palnxxx"});
  DuplicatePlanFiles(ws.ProjectDir, from, key, messages);
  ws.ProjectIni->WriteString("PLANS", key, "palnxxx");
  ShowPlan(ws, int(ws.Plans.size()) - 1, &messages);
  return true;
}

void ReorderPlans(TWorkspace& ws, int from, int to) {
  if (!ws.ProjectIni || from < 0 || to < 0 || from >= int(ws.Plans.size()) || to >= int(ws.Plans.size())) return;
  TPlanEntry moved = ws.Plans[from];
  ws.Plans.erase(ws.Plans.begin() + from);
  // The target index counts in the list without the moved plan: A, B, C, D with from 0 and to 2
  // becomes B, C, A, D.
  ws.Plans.insert(ws.Plans.begin() + to, std::move(moved));
  if (ws.ShownPlanIndex == from) ws.ShownPlanIndex = to;
  RewritePlansSection(*ws.ProjectIni, PlanList(ws));
}

void ClearAllObjects(TWorkspace& ws) {
  // Changes the settings in memory; SavePlanIni writes them later.
  if (ws.PlanIni) ClearAllPlanObjects(*ws.PlanIni);
  ReleasePlanObjects(ws);
}
