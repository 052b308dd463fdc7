/*
 * Shows the stored projects as a list and turns the user's choice into a modal result, while
 * delete, backup and restore run here with the dialog still open. FList holds the entries and the
 * selection; the list widget is a copy that Refill fills and that reports row changes back through
 * FList.Select. Setup fills both and runs again after a successful restore. Questions, messages
 * and file choices go through FQuestions. Before a delete or a restore over existing files,
 * CloseIfOpen deals with the project the main window has open.
 */
#include "app/Frm_openproject.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <filesystem>

#include "app/BusyStatus.h"
#include "app/BackupDialogFolder.h"
#include "common/Globals.h"
#include "common/SpecialFolders.h"
#include "deploy/ProjectRestore.h"
#include "deploy/Projectbackup.h"
#include "lang/Fce_language.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/Frm_InputBox.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// The context's Questions pointer is dereferenced here and kept as a reference, so it must not be
// null and has to outlive the dialog.
TfrmOpenProject::TfrmOpenProject(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmOpenProject", context.Language), FQuestions(*context.Questions) {
  setWindowTitle("Select-Open project");
  SetDesignedSize(610, 340);
  auto* layout = new QHBoxLayout(this);
  NEW_CONTROL(btngrpProjekty, this);
  btngrpProjekty->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(btngrpProjekty, 1);
  auto* buttons = new QVBoxLayout();
  NEW_CONTROL(btnOpenProject, this, "Open project");
  NEW_CONTROL(btnNewProject, this, "New project");
  NEW_CONTROL(btnLoadFromPLC, this, "Restore from controller");
  NEW_CONTROL(btnDeleteProject, this, "Delete project");
  NEW_CONTROL(btnBackupProject, this, "Backup project");
  NEW_CONTROL(btnRestoreBackupProject, this, "Restore project form Backup");
  for (QPushButton* b : {btnOpenProject, btnNewProject, btnLoadFromPLC}) buttons->addWidget(b);
  buttons->addSpacing(12);
  for (QPushButton* b : {btnDeleteProject, btnBackupProject, btnRestoreBackupProject}) buttons->addWidget(b);
  buttons->addStretch(1);
  NEW_CONTROL(lblStatus_NoLang, this);
  lblStatus_NoLang->setWordWrap(true);
  buttons->addWidget(lblStatus_NoLang);
  layout->addLayout(buttons);
  SetDefaultButton(btnOpenProject);
  // These three buttons end the dialog, and the caller tells them apart by result alone. None of
  // them uses mrCancel, which the close query below takes as a wish to leave.
  BindModalResult(btnOpenProject, mrOk);
  BindModalResult(btnNewProject, mrAbort);
  BindModalResult(btnLoadFromPLC, mrRetry);
  connect(btnDeleteProject, &QPushButton::clicked, this, [this] { btnDeleteProjectClick(); });
  connect(btnBackupProject, &QPushButton::clicked, this, [this] { btnBackupProjectClick(); });
  connect(btnRestoreBackupProject, &QPushButton::clicked, this, [this] { btnRestoreBackupProjectClick(); });
  // Keeps FList in step with the widget; row -1, meaning no current row, clears the selection
  // there.
  connect(btngrpProjekty, &QListWidget::currentRowChanged, this, [this](int row) { FList.Select(row); });
  connect(btngrpProjekty, &QListWidget::itemActivated, this, [this] {
    if (FList.HasProjects()) SetModalResult(mrOk);
  });
  // Enter in the list opens the highlighted project whichever button had the focus before.
  btngrpProjekty->installEventFilter(this);
  btnNewProject->setEnabled(!context.Switches.TradeFair);
  SetCloseBox(false);

  // The first picker has nothing behind it to go back to: closing it (close box or Escape) quits
  // the program, after asking; No keeps the picker.
  SetOnCloseQuery([this](TModalResult& result) {
    // FCloseBox is read when the dialog closes, so a SetCloseBox call after construction still
    // counts. With a close box, a cancel goes through without a question.
    if (FCloseBox || result != mrCancel) return true;
    return Ask(Text(GlobalKey("textMSG_QuitProgram"), "Quit the program?"), mbYesNo) == mrYes;
  });
}

std::string TfrmOpenProject::ChooseBackupTarget(const std::string& proposed) {
  const auto pick = FQuestions.PickFile(this, {TFilePickKind::Save, {}, BackupDialogStart(GlobalIni.get(), proposed),
                                               BackupFileFilter(Language())});
  const std::string chosen = pick ? pick->File() : std::string();
  // Runs after a cancel too, then with an empty string, which is also what the caller gets and
  // takes as "stop".
  RememberBackupDialogFolder(GlobalIni.get(), chosen);
  return chosen;
}

std::string TfrmOpenProject::ChooseBackupSource() {
  const auto pick =
      FQuestions.PickFile(this, {TFilePickKind::Open, {}, BackupDialogFolder(GlobalIni.get()), BackupFileFilter(Language())});
  const std::string chosen = pick ? pick->File() : std::string();
  RememberBackupDialogFolder(GlobalIni.get(), chosen);
  return chosen;
}

bool TfrmOpenProject::AskProjectName(std::string& name) {
  // name goes in as the proposal and comes back as the name the restore uses; false makes the
  // caller give up.
  return FQuestions.AskText(this, Text(GlobalKey("textMSG_ProjectCaption"), "popis projektu"), name);
}

void TfrmOpenProject::ShowMessage(const std::string& text, bool error) { FQuestions.Tell(this, text, error); }

TModalResult TfrmOpenProject::Ask(const std::string& text, TMsgDlgButtons buttons) {
  return FQuestions.Ask(this, text, buttons);
}

std::string TfrmOpenProject::Text(const char* key, const char* def) {
  return GlobalTextOr(Language(), key, def);
}

void TfrmOpenProject::ShowStatus(const std::string& text) { lblStatus_NoLang->setText(Q(text)); }

// True means the caller may go on: nothing is open, the file lies in another folder, or the open
// project has just been closed. False means it stays open and the user has been told, so callers
// simply stop.
bool TfrmOpenProject::CloseIfOpen(const std::string& file) {
  if (OpenProjectFile.empty() || file.empty()) return true;
  namespace fs = std::filesystem;
  std::error_code ec;
  // Folders are compared, not files, because a delete empties the whole folder: with a/x.oxrm
  // open, a target of a/y.oxrm counts as the same. The paths are made canonical so that two
  // spellings of one folder match, and the error_code form keeps a failed lookup from throwing.
  const fs::path open = fs::weakly_canonical(fs::path(OpenProjectFile).parent_path(), ec);
  const fs::path target = fs::weakly_canonical(fs::path(file).parent_path(), ec);
  if (open != target) return true;
  // Else saving or closing it later would write its files over the restored ones or into the
  // emptied folder.
  if (CloseOpenProject && CloseOpenProject()) {
    // Cleared so that a later delete or restore in the same showing does not try to close this
    // project again.
    OpenProjectFile.clear();
    return true;
  }
  // Reached when the closing was refused, and also when no CloseOpenProject function was set.
  ShowMessage(Text(GlobalKey("textMSG_OpenProjectStaysOpen"), "The open project stays open, so it is left as it is.") +
                  "\n" + OpenProjectFile,
              true);
  return false;
}

void TfrmOpenProject::SetCloseBox(bool closeBox) {
  FCloseBox = closeBox;
  // CustomizeWindowHint switches off the default title bar buttons, so the close button appears
  // only when its flag is added below.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (closeBox) flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
  // Qt hides a visible window when its flags change, so call this before the dialog is shown.
  setWindowFlags(flags);
}

void TfrmOpenProject::Setup(const std::string& lastProject) {
  FList.Setup(lastProject);
  Refill();
}

void TfrmOpenProject::Refill() {
  // Clearing and filling the widget can emit currentRowChanged, which would call FList.Select and
  // overwrite the selection that is about to be shown.
  QSignalBlocker block(btngrpProjekty);
  btngrpProjekty->clear();
  for (const auto& e : FList.Entries()) btngrpProjekty->addItem(Q(e.Caption));
  if (FList.SelectedIndex() >= 0) {
    btngrpProjekty->setCurrentRow(FList.SelectedIndex());
    // Show a few of the projects after the selected one too.
    const int ahead = std::min(FList.SelectedIndex() + 4, btngrpProjekty->count() - 1);
    // Scrolling ahead first and back to the current row second leaves both in view if the list is
    // tall enough. With 10 projects and row 7 selected, ahead is min(11, 9) = 9; with row 2 it is
    // 6.
    btngrpProjekty->scrollToItem(btngrpProjekty->item(ahead));
    btngrpProjekty->scrollToItem(btngrpProjekty->currentItem());
  }
  // These commands need an entry to work on. Restoring a backup does not, so its button is left
  // alone.
  for (QPushButton* b : {btnDeleteProject, btnOpenProject, btnBackupProject}) b->setEnabled(FList.HasProjects());
}

bool TfrmOpenProject::eventFilter(QObject* watched, QEvent* event) {
  if (watched == btngrpProjekty && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The keypad flag is masked out so that Enter on the number pad counts as well; Enter with
    // Ctrl, Shift or Alt goes on to the base class.
    if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      // The key is consumed even with nothing selected, so it cannot go on to trigger a default
      // button.
      if (FList.HasProjects() && FList.SelectedIndex() >= 0) SetModalResult(mrOk);
      return true;
    }
  }
  return TDialogForm::eventFilter(watched, event);
}

void TfrmOpenProject::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  if (btngrpProjekty->hasFocus() && text.size() == 1 && text[0].isPrint() && text[0] != ' ') {
    // FList picks the row first and the widget follows; its row signal then selects the same index
    // once more. A key that matches no caption is consumed too and leaves the selection as it was.
    if (FList.SelectByKey(text[0].toLatin1()) >= 0) {
      btngrpProjekty->setCurrentRow(FList.SelectedIndex());
      btngrpProjekty->scrollToItem(btngrpProjekty->currentItem());
    }
    return;
  }
  TDialogForm::keyPressEvent(event);
}

void TfrmOpenProject::btnDeleteProjectClick() {
  if (FList.SelectedFile().empty()) return;
  // An empty result for a selected project means its folder is the projects folder itself or lies
  // outside it, so emptying it is refused.
  const std::vector<std::string> files = FList.FilesToDelete();
  if (files.empty()) {
    ShowMessage(Text(GlobalKey("textMSG_DeleteNotAllowed"), "This project's folder cannot be deleted:") + "\n" +
                    FList.SelectedFile(),
                true);
    return;
  }
  // The question names every project the folder holds: they all go together.
  std::string text = Text(GlobalKey("textMSG_DeleteProjectConfirm"), "smazat?");
  for (const auto& f : files) text += "\n" + f;
  if (Ask(text, mbYesNo) != mrYes) return;
  // Asked only after the user has confirmed, and before any file is removed, so answering No never
  // closes the open project.
  if (!CloseIfOpen(FList.SelectedFile())) return;
  if (!FList.DeleteSelected())
    ShowMessage(Text(GlobalKey("textMSG_DeleteNotEmptied"), "The project folder could not be emptied:") + "\n" +
                    FList.LastProject(),
                true);
  // DeleteSelected has read the projects again whether or not it succeeded, so the widget is
  // refilled in both cases.
  Refill();
}

void TfrmOpenProject::btnBackupProjectClick() {
  if (FList.SelectedFile().empty()) return;
  const std::string target = ChooseBackupTarget(ProposedPickerBackupName(FList.SelectedCaption()));
  if (target.empty()) return;
  // Declared outside the inner block because the result is needed after it; the block ends the
  // busy status before the message box opens.
  TBackupFileResult r;
  {
    TBusyStatus busy([this](const std::string& t) { ShowStatus(t); },
                     Text(GlobalKey("textINFO_BackupRunning"), "Backing up the project..."));
    r = WriteProjectBackupFile(FList.SelectedFile(), target);
  }
  // The message key doubles as the default text. The reason is added only on failure.
  std::string text = Text(r.MessageKey.c_str(), r.MessageKey.c_str());
  if (!r.Ok && !r.Reason.empty()) text += "\n" + r.Reason;
  ShowMessage(text, !r.Ok);
}

void TfrmOpenProject::btnRestoreBackupProjectClick() {
  const std::string source = ChooseBackupSource();
  if (source.empty()) return;
  std::string name = ProposedRestoreName(source);
  if (!AskProjectName(name)) return;
  std::vector<TPickerButton> buttons;
  // The same name and entries go to RestoreTargetFile and to RestoreProjectBackup, so the folder
  // checked by CloseIfOpen is worked out from what the restore itself receives.
  for (const auto& e : FList.Entries()) buttons.push_back({e.Caption, e.File});
  // The open project is closed only once the user has said to replace it or add to it, before
  // anything of it is written; when it stays open nothing is restored.
  const std::string target = RestoreTargetFile(name, buttons);
  TRestoreOptions options;
  options.MaxUnpackedSize = MaxRestoreSize;
  TRestoreResult r;
  {
    TBusyStatus busy([this](const std::string& t) { ShowStatus(t); },
                     Text(GlobalKey("textINFO_RestoreRunning"), "Restoring the project..."));
    // The restore calls this function when it needs an answer about an existing project. Anything
    // but Yes or No cancels, and so does an open project that stays open, even after a Yes.
    r = RestoreProjectBackup(source, name, buttons, [&] {
      TRestoreAnswer answer = TRestoreAnswer::Cancel;
      switch (Ask(Text(GlobalKey("textMSG_DeleteExistProjectConfirm"), "smazat?"), mbYesNoCancel)) {
        case mrYes: answer = TRestoreAnswer::Yes; break;
        case mrNo: answer = TRestoreAnswer::No; break;
        default: return TRestoreAnswer::Cancel;
      }
      return CloseIfOpen(target) ? answer : TRestoreAnswer::Cancel;
    }, options);
  }
  if (r.Outcome == TRestoreResult::TOutcome::Cancelled) return;  // also when the open project stayed open
  if (!r.Ok()) {
    // A result with a message key is shown as translated text with its detail on a new line;
    // without a key, Reason is the whole message.
    ShowMessage(r.MessageKey ? Text(r.MessageKey, r.MessageDefault) + (r.Detail.empty() ? "" : "\n" + r.Detail)
                             : r.Reason,
                true);
    return;
  }
  // Reads the folder again so that the restored project is listed, and preselects it by its path.
  Setup(r.ProjectFile);
}
