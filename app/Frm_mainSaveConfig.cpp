// The main window's "Save configuration to controller": the headless run with the progress popup,
// the window disabled while it holds the link, and the summary of what did not go through.
#include "app/Frm_main.h"

#include "app/PlanView.h"
#include "app/ProjectLifecycle.h"
#include "common/Globals.h"
#include "deploy/SaveConfigToController.h"
#include "platform/TextUtils.h"
#include "ui/common/Frm_info.h"

void TfrmMain::actSaveConfigToSYSExecute() {
  if (!Ws.CommThread || !Ws.ProjectOpen()) return;
  QAction* command = Command("actSaveConfigToSYS");
  TfrmInfo info(Ws.Language.get());
  TSaveConfigInput in;
  in.ProjectIni = Ws.ProjectIni.get();
  in.Hardware = &Ws.HardwareList;
  in.TimePrograms = &Ws.TimePrograms;
  in.Language = Ws.Language.get();
  in.Thread = Ws.CommThread.get();
  in.LinkProgress = info.Target();
  in.GeneratorWnd = MainTarget();
  in.PlansUploaded = &Ws.PlansUploaded;
  in.Arguments = FArgs;
  in.DebugMode = DebugMode != 0;
  in.UseHardMap = UseHardMap != 0;

  TSaveConfigHooks hooks;
  hooks.ConfirmRemote = [this, command] {
    if (!ConfirmRemotePLC("")) return false;
    command->setEnabled(false);
    return true;
  };
  hooks.Started = [this] { setEnabled(false); };
  hooks.Progress = [&info](const char* key) {
    info.ShowText(key);
    info.repaint();
  };
  hooks.Warning = [this, &info](const std::string& text) {
    info.hide();
    ShowMessage(text, false);
    info.show();
    info.repaint();
  };
  hooks.ReloadTimePrograms = [this] { ReloadTimePrograms(Ws); };
  hooks.BeforeWeb = [this](std::string& failure) {
    std::vector<std::string> messages;
    if (!Ws.PlanIni || SavePlanIni(Ws, &messages)) return true;
    failure = JoinText(messages, "\n");
    return false;
  };
  hooks.Finished = [this, &info] {
    info.hide();
    setEnabled(true);
  };
  const TSaveConfigResult result = SaveConfigToController(in, hooks);
  command->setEnabled(true);
  const std::string report = SaveConfigReport(
      result,
      GlobalText(GlobalKey("textMSG_SaveConfigFailed"), "The configuration was not saved into the controller:"),
      GlobalText(GlobalKey("textMSG_SaveConfigNotes"), "The configuration was saved into the controller, but:"));
  if (!report.empty()) ShowMessage(report, !result.Ok);
}
