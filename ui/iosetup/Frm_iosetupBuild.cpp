// The editor's "Save configuration to controller": the shared build run with what the editor
// holds (saved first; its groups and alarm timing to the generator), the editor disabled meanwhile.
#include <QApplication>
#include <QPointer>
#include <QSignalBlocker>

#include "common/Globals.h"
#include "deploy/SaveConfigSummary.h"
#include "deploy/SaveConfigToController.h"
#include "lang/Fce_language.h"
#include "ui/common/Frm_info.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/WindowOpeners.h"
#include "ui/iosetup/Frm_iosetup.h"

// Packs the editor's State into one input and a set of hooks, then hands both to
// SaveConfigToController and shows the summary of its result. The hooks save the project before
// generation, report progress in the info window, and refill the alarm page and the week programs
// afterwards. Several of them hold references to info, show and focused, which live on this stack
// frame, so the hooks must not be kept beyond the call.
void TfrmIOSetup::btnGenerujClick() {
  if (!FThread || !State.ProjectIni) return;
  auto show = [this](const std::string& text, bool error) { FQuestions.Tell(this, text, error); };
  TfrmInfo info(Language());
  QPointer<QWidget> focused;

  TSaveConfigInput in;
  in.ProjectIni = State.ProjectIni;
  in.Hardware = State.Hardware;
  in.Language = Language();
  in.Thread = FThread;
  in.LinkProgress = info.Target();
  in.GeneratorWnd = info.Target();
  in.LightingGroups = &State.LightingGroups;
  in.BinaryGroups = &State.BinaryGroups;
  in.AlarmSetup = &State.AlarmSetup;
  in.EditorProgressTexts = true;
  // False only when both switches are set: NoBackup without Debug still gives true.
  in.WebAndFileStore = !(FSwitches.NoBackup && FSwitches.Debug);
  in.CopyForSoftwareController = false;
  in.LogName = "TfrmIOSetup::btnGenerujClick";
  in.DebugMode = FSwitches.Debug;
  in.PlansUploaded = PlansUploaded;
  in.ProgramPath = ProgramPath;
  in.UseHardMap = UseHardMap != 0;

  TSaveConfigHooks hooks;
  hooks.ConfirmRemote = [this] {
    if (!ConfirmRemotePLC(FOpeners, "")) return false;
    // Disabled separately from the form: the setEnabled(true) in Finished does not bring back a
    // child that was disabled by itself, so the button is enabled again after the run returns.
    btnGeneruj->setEnabled(false);
    return true;
  };
  hooks.Started = [this, &focused] {
    // Read before the form is disabled, because disabling a widget takes the focus from it. The
    // QPointer turns null if that widget is deleted during the run.
    focused = QApplication::focusWidget();
    setEnabled(false);
  };
  hooks.Progress = [&info](const char* key) {
    info.ShowText(key);
    info.repaint();
  };
  hooks.Warning = [&info, &show](const std::string& text) {
    info.hide();
    show(text, false);
    info.show();
    info.repaint();
  };
  hooks.BeforeGeneration = [this](std::string&) {
    // A failed save has shown its files; the build must not run on what the editor does not hold.
    return SaveProject();
  };
  hooks.AfterGeneration = [this] {
    State.FillAlarmPages();
    FillAlarmPage();
  };
  hooks.Finished = [this, &info, &focused] {
    if (FThread) {
      State.FillWeekProgramCombo("");
      // Clearing and refilling change the combo's current index, and the blocker keeps those
      // passing changes from being taken for a choice.
      const QSignalBlocker block(cbbVytapeniTydeniProgram);
      cbbVytapeniTydeniProgram->clear();
      for (const auto& p : State.WeekPrograms) cbbVytapeniTydeniProgram->addItem(QString::fromStdString(p.Caption));
      cbbVytapeniTydeniProgram->setCurrentIndex(State.WeekProgramIndex);
    }
    info.hide();
    // The form has to be enabled before setFocus, as a disabled widget cannot take the focus.
    setEnabled(true);
    if (focused) focused->setFocus();
  };
  const TSaveConfigResult result = SaveConfigToController(in, hooks);
  btnGeneruj->setEnabled(true);
  const std::string summary = SaveConfigSummary(result, Language());
  if (!summary.empty()) show(summary, !result.Ok);
}
