// The IO editor's keypad page: names and flags over automation/KeypadEdit, and the write of the
// display texts over online/KeypadTextWriter on a step runner.
#include <QBoxLayout>
#include <QFormLayout>
#include <QPainter>
#include <QSignalBlocker>

#include "automation/KeypadText.h"
#include "lang/Fce_language.h"
#include "link/Plccommthread.h"
#include "online/KeypadTextWriter.h"
#include "link/Synplccom.h"
#include "platform/Messages.h"
#include "ui/common/TimerStepScheduler.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"

using namespace iosetup_pages;

// The page must already be laid out: tsZum2 needs a box layout whose second item is the form with
// the language choice, and lvKEYList must exist. The controls made here are filled by
// lvKEYListChange and read back together by chKeyUseAlarmClick.
void TfrmIOSetup::BuildKeypadDetails() {
  NEW_CONTROL(grpKeySetup, tsZum2, "Keyboard setup");
  auto* column = new QVBoxLayout(grpKeySetup);
  auto* nameRow = new QHBoxLayout;
  NEW_CONTROL(edtKeyName, grpKeySetup);
  nameRow->addWidget(NewControl<QLabel>(grpKeySetup, "lblKeyName", "Keyboard name"));
  nameRow->addWidget(edtKeyName, 1);
  column->addLayout(nameRow);
  // The two beeps of the alarm are laid out below its box; they stay enabled whatever its state.
  auto* alarmOptions = new QVBoxLayout;
  alarmOptions->setContentsMargins(24, 0, 0, 0);
  // The member is set before the signal is connected. toggled also fires on setChecked from code,
  // so showing a keypad would count as an edit if chKeyUseAlarmClick did not test State.Updating.
  // One handler serves all the boxes because it reads the whole set each time.
  auto box = [&](QCheckBox*& member, const char* name, const char* text, QBoxLayout* into) {
    member = NewControl<QCheckBox>(grpKeySetup, name, text);
    into->addWidget(member);
    connect(member, &QCheckBox::toggled, this, [this] { chKeyUseAlarmClick(); });
  };
  box(chkKeyBeepOnKeyPress, "chkKeyBeepOnKeyPress", "Beep on key press", column);
  box(chKeyUseHeat, "chKeyUseHeat", "Use heats on key", column);
  box(chKeyUseAlarm, "chKeyUseAlarm", "Use alarm on key", column);
  // The sub-layout takes its place in the column here, so the two beep boxes put into it
  // afterwards still stand above the auto logout box.
  column->addLayout(alarmOptions);
  box(chkBeepOnLocking, "chkBeepOnLocking", "Use tone beep on locking zone alarm", alarmOptions);
  box(chkBeepOnArrivalDelayTime, "chkBeepOnArrivalDelayTime", "Use tone beep on delay on departure", alarmOptions);
  box(chkKeyAutoLogOut, "chkKeyAutoLogOut", "Use auto logout (30s)", column);
  NEW_CONTROL(btnKeyTextSave, grpKeySetup, "Actualize text in keyboard");
  btnKeyTextSave->setAutoDefault(true);
  column->addWidget(btnKeyTextSave, 0, Qt::AlignLeft);
  column->addStretch(1);
  // textEdited fires for typing but not for setText, so showing another keypad's name raises no
  // edit.
  connect(edtKeyName, &QLineEdit::textEdited, this, [this] { chKeyUseAlarmClick(); });
  connect(btnKeyTextSave, &QPushButton::clicked, this, [this] { btnKeyTextSaveClick(); });
  // Below the language choice, the editors taking the room beside the list.
  auto* page = static_cast<QBoxLayout*>(tsZum2->layout());
  // The box spans both columns of the form. If the second item holds some other layout, the cast
  // gives null and the box is not added to any layout.
  if (auto* form = qobject_cast<QFormLayout*>(page->itemAt(1)->layout())) form->addRow(grpKeySetup);
  // The spare room is shared 1 to 3: of 400 spare pixels the list gets 100 and the editors 300.
  page->setStretch(0, 1);
  page->setStretch(1, 3);
  lvKEYList->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(lvKEYList, &QTreeWidget::currentItemChanged, this, [this] { lvKEYListChange(true); });
}

// Shows the focused keypad in the editors. True means the list's own signal, which is ignored
// while State.Updating is set; false means a refresh after filling, which runs regardless and also
// sets the write button.
void TfrmIOSetup::lvKEYListChange(bool bySender) {
  if (!bySender) {
    // Called after the list is filled: why the write button may be off.
    btnKeyTextSave->setEnabled(FThread != nullptr && FLevel != alUser);
    // The hint appears only when the access level is what blocks the write. Without a link the
    // button is off and the tooltip stays empty.
    btnKeyTextSave->setToolTip(FThread && FLevel == alUser
                                   ? Q(Text(GlobalKey("textINFO_WriteNeedsLevel"),
                                            "Writing to the controller needs access level 1 or 2."))
                                   : QString());
  }
  if (bySender && State.Updating) return;
  // The rows are rebuilt in the order of State.KeypadModules, so a list row, a keypad row and a
  // module share one index. The Changed flags start again as false.
  FKeypadRows.clear();
  for (uint16_t id : State.KeypadModules) FKeypadRows.push_back({id, false});
  // With no current item the index is -1 and the editors keep what they show. The box is hidden
  // for an empty list before that return.
  const int focused = lvKEYList->indexOfTopLevelItem(lvKEYList->currentItem());
  grpKeySetup->setVisible(lvKEYList->topLevelItemCount() > 0);
  if (focused < 0 || focused >= static_cast<int>(FKeypadRows.size())) return;
  // The optional lets the guard last to the end of the method when the list called, and stay
  // untaken otherwise.
  std::optional<TUpdatingGuard> guard;
  if (bySender) guard.emplace(State);
  const TKeypadShown shown = ShowKeypad(State.Hardware, FKeypadRows[static_cast<std::size_t>(focused)].ModuleID);
  if (!shown.Found) return;
  // The boxes' own handlers must not write while the focused keypad is shown.
  const bool updating = State.Updating;
  // The former value is put back at the end rather than false, so a flag already set by the guard
  // or by a caller survives. Without the flag the first setChecked would store a half-filled set
  // of boxes.
  State.Updating = true;
  edtKeyName->setText(Q(shown.Name));
  chkKeyBeepOnKeyPress->setChecked(shown.Flags.BeepOnKeyPress);
  chKeyUseHeat->setChecked(shown.Flags.UseHeat);
  chKeyUseAlarm->setChecked(shown.Flags.UseAlarm);
  chkKeyAutoLogOut->setChecked(shown.Flags.AutoLogOut);
  chkBeepOnLocking->setChecked(shown.Flags.BeepOnLocking);
  chkBeepOnArrivalDelayTime->setChecked(shown.Flags.BeepOnArrivalDelay);
  State.Updating = updating;
}

// Handles any edit of the name or the boxes: reads all the controls and passes them with the
// list's selection to EditKeypads. An edit may therefore reach several keypads, not just the one
// shown.
void TfrmIOSetup::chKeyUseAlarmClick() {
  if (State.Updating) return;
  TUpdatingGuard guard(State);
  // Rows are rebuilt only when their number no longer fits the modules, since a rebuild would lose
  // the Changed flags of earlier edits.
  if (FKeypadRows.size() != State.KeypadModules.size()) {
    FKeypadRows.clear();
    for (uint16_t id : State.KeypadModules) FKeypadRows.push_back({id, false});
  }
  const TPointSelection selection = ListViewSelection(lvKEYList);
  // The values are positional and must follow the order in which TKeypadFlags declares its
  // members; two swapped boxes would still compile.
  const TKeypadFlags flags{chkKeyBeepOnKeyPress->isChecked(), chKeyUseHeat->isChecked(),
                           chKeyUseAlarm->isChecked(),        chkKeyAutoLogOut->isChecked(),
                           chkBeepOnLocking->isChecked(),     chkBeepOnArrivalDelayTime->isChecked()};
  // A result of 0 leaves State.Modified and the marks in the list as they were.
  if (EditKeypads(State.Hardware, FKeypadRows, selection, flags, S(edtKeyName->text())) == 0) return;
  State.Modified = true;
  // Both counts bound the loop, so a list shorter or longer than the rows is not indexed past its
  // end. The typed name goes into the focused row only; other changed rows just get the mark.
  for (int i = 0; i < static_cast<int>(FKeypadRows.size()) && i < lvKEYList->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = lvKEYList->topLevelItem(i);
    if (FKeypadRows[static_cast<std::size_t>(i)].Changed) item->setIcon(0, ChangedMarkIcon());
    if (i == selection.Focused) item->setText(0, edtKeyName->text());
  }
}

// Falls back to the default for no choice and for entry data that is missing, not a number or not
// positive, as toInt then gives 0 or less. Data of 1033 is returned as it stands.
int TfrmIOSetup::KeypadLanguage() const {
  if (cbbKeyLangList->currentIndex() < 0) return KeypadDefaultLanguage;
  const int lcid = cbbKeyLangList->currentData().toInt();
  return lcid > 0 ? lcid : KeypadDefaultLanguage;
}

// Refused during a write, and the scheduler passed in is then destroyed on return. The runner goes
// first because it was built on a reference to the old scheduler; the next write makes a new one.
void TfrmIOSetup::SetKeypadScheduler(std::unique_ptr<TStepScheduler> scheduler) {
  if (KeypadWriteRunning()) return;
  FKeypadRunner.reset();
  FKeypadScheduler = std::move(scheduler);
}

bool TfrmIOSetup::KeypadWriteRunning() const { return FKeypadRunner && FKeypadRunner->Running(); }

// Runs its tests from cheap to final: link, no other write, focused row, module, access level, the
// user's consent, and the built image. Only then does the runner start; from there the method
// returns and the callbacks carry on.
void TfrmIOSetup::btnKeyTextSaveClick() {
  if (!FThread || KeypadWriteRunning()) return;
  const int focused = lvKEYList->indexOfTopLevelItem(lvKEYList->currentItem());
  if (focused < 0 || focused >= static_cast<int>(State.KeypadModules.size())) return;
  THardware_Module* keypad = FindKeypad(State.Hardware, State.KeypadModules[static_cast<std::size_t>(focused)]);
  if (keypad == nullptr) return;
  // Writing into the installation is a configurator's or administrator's command, asked first.
  if (FLevel == alUser) return;
  const std::string question =
      Text(GlobalKey("textMSG_KeypadTextWriteConfirm"), "Write the display texts into this keypad?") + "\n" +
      keypad->Caption;
  if (!FQuestions.Confirm(this, question)) return;
  // Built before anything is sent, so that a bad keypad text file leaves the controller running.
  TKeypadTextImage image{};
  std::string error;
  // With no language loaded the builder is not called and error stays empty. A failure here leaves
  // by the same KeypadWriteEnded as a finished run, so it is reported in one place.
  if (!Language() || !KeypadText_BuildImage(*keypad, KeypadLanguage(), *Language(), image, &error)) {
    KeypadWriteEnded({TKeypadTextWriter::Failed(error), false});
    return;
  }
  // Scheduler and runner are made on first use and kept for later writes; one given through
  // SetKeypadScheduler is used instead of the timer.
  if (!FKeypadScheduler) FKeypadScheduler = std::make_unique<TTimerStepScheduler>();
  if (!FKeypadRunner) FKeypadRunner = std::make_unique<TStepRunner>(*FKeypadScheduler);
  FKeypadInfo = std::make_unique<TfrmInfo>(Language());
  FKeypadInfo->ShowText(TKeypadTextWriter::ProgressTextKey);
  // The wording is kept apart because each progress call rewrites the label. Appending to the
  // label itself would pile up the counters.
  const QString progressText = FKeypadInfo->lInfo->text();
  // Cancel cuts the wait short; the run then switches the controller back to RUN and lets the link go.
  auto* cancel = NewControl<QPushButton>(FKeypadInfo.get(), "btnKeyTextCancel",
                                         Q(Text(GlobalKey("btnKeyTextCancel"), "Cancel")));
  FKeypadInfo->layout()->addWidget(cancel);
  cancel->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (FKeypadRunner) FKeypadRunner->Cancel();
  });
  // The page is locked so that the keypad cannot be edited or changed for another during the run.
  // KeypadWriteEnded unlocks it, so every way out after this point must lead there.
  tsZum2->setEnabled(false);
  const TKeypadTarget target{static_cast<uint16_t>(keypad->BusAddress), keypad->MasterIndex, keypad->Line};
  FKeypadRunner->Start(
      std::make_unique<TKeypadTextWriter>(*FThread, target, image),
      [this](const TStepResult& result) { KeypadWriteEnded(result); },
      [this, progressText](const TStepOperation& op) {
        // The window may already be gone when a progress call arrives. At position 3 of 12 the
        // label gets a second line reading "3 / 12".
        if (!FKeypadInfo) return;
        FKeypadInfo->lInfo->setText(progressText + QStringLiteral("\n%1 / %2").arg(op.ProgressPosition()).arg(op.ProgressMax()));
        FKeypadInfo->WndProc(TMessage{WM_TIMECHANGE, 0, 0});
      });
}

// Closes the progress window and unlocks the page before any return, so no outcome can leave the
// page disabled. Both steps do no harm when the image failed and no window was opened.
void TfrmIOSetup::KeypadWriteEnded(const TStepResult& result) {
  FKeypadInfo.reset();
  tsZum2->setEnabled(true);
  // A run that could not have the link sent nothing and says nothing.
  if (result.NothingSent()) return;
  const bool succeeded = result.Succeeded();
  std::string key = TKeypadTextWriter::SucceededKey;
  // A failed outcome brings its own key; an outcome without failure that still did not succeed
  // gets the general FailedKey; otherwise the success key set above stands.
  if (!result.Outcome)
    key = result.Outcome.Failure().Key;
  else if (!succeeded)
    key = TKeypadTextWriter::FailedKey;
  const std::string text = Text(key.c_str(), key.c_str());
  FQuestions.Tell(this, text, !succeeded);
}
