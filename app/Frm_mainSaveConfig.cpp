// The main window's "Save configuration to controller": the headless run with the progress popup,
// the window disabled while it holds the link, and the summary of what did not go through.
#include "app/Frm_main.h"

#include <QApplication>
#include <QLayout>
#include <QPushButton>

#include "app/MainCommands.h"
#include "app/PlanView.h"
#include "app/ProjectLifecycle.h"
#include "app/Startup.h"
#include "common/Globals.h"
#include "deploy/SaveConfigSummary.h"
#include "deploy/SaveConfigToController.h"
#include "platform/TextUtils.h"
#include "ui/common/Frm_info.h"
#include "ui/forms/Frm_Form.h"

void TfrmMain::actSaveConfigToSYSExecute() {
  if (!Ws.CommThread || !Ws.ProjectOpen()) return;
  QAction* command = Command("actSaveConfigToSYS");
  TfrmInfo info(Ws.Language.get());
  // Cancel is heard while the link waits; the run stops between its steps and still ends with RUN
  // and the link given back.
  bool cancelled = false;
  auto* cancel = NewControl<QPushButton>(&info, "btnSaveConfigCancel",
                                         QString::fromStdString(GlobalText(GlobalKey("btnSaveConfigCancel"), "Cancel")));
  info.layout()->addWidget(cancel);
  connect(cancel, &QPushButton::clicked, &info, [&cancelled, cancel] {
    cancelled = true;
    cancel->setEnabled(false);
  });
  TSaveConfigInput in;
  in.ProjectIni = Ws.ProjectIni.get();
  in.Hardware = &Ws.HardwareList;
  in.TimePrograms = &Ws.TimePrograms;
  in.Language = Ws.Language.get();
  in.Thread = Ws.CommThread.get();
  in.LinkProgress = info.Target();
  in.GeneratorWnd = MainTarget();
  in.PlansUploaded = &Ws.PlansUploaded;
  in.ProgramPath = ProgramPath();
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
  hooks.Cancelled = [&cancelled] {
    // The run keeps this thread and its link waits turn no event loop: between its steps the
    // popup's Cancel gets its click (the window itself is disabled meanwhile).
    QApplication::processEvents();
    return cancelled;
  };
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
  // The connection may have ended meanwhile: the command follows the rules as they stand now.
  for (const auto& rule : AccessRules({Ws.AccessLevel, Ws.CommThread != nullptr, TradeFairMode != 0}))
    if (rule.Control == "actSaveConfigToSYS") command->setEnabled(rule.Value);
  const std::string summary = SaveConfigSummary(result, Ws.Language.get());
  if (!summary.empty()) ShowMessage(summary, !result.Ok);
}
