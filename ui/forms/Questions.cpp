/*
 * Answers the questions of the windows with modal dialogs: message and input boxes that are handed
 * the language provider, and Qt's own file dialogs. Outside Tell, an empty caption is first
 * replaced by the title of the owner's window.
 */
#include "ui/forms/Questions.h"

#include <QFileDialog>
#include <QStringList>
#include <QWidget>

#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/Frm_InputBox.h"

namespace {

// The title is that of the top-level window, also when the owner is a control inside it. Without
// an owner an empty caption stays empty.
std::string CaptionFor(QWidget* owner, const std::string& caption) {
  if (!caption.empty() || !owner) return caption;
  return owner->window()->windowTitle().toStdString();
}

}  // namespace

// Any result other than mrYes counts as No.
bool TQtQuestions::Confirm(QWidget* owner, const std::string& text, const std::string& caption) {
  return ConfirmDialog(CaptionFor(owner, caption), text, mbYesNo, FLanguage, owner) == mrYes;
}

TModalResult TQtQuestions::Ask(QWidget* owner, const std::string& text, TMsgDlgButtons buttons,
                               const std::string& caption) {
  return ConfirmDialog(CaptionFor(owner, caption), text, buttons, FLanguage, owner);
}

void TQtQuestions::Tell(QWidget* owner, const std::string& text, bool error) {
  ShowMessageBox(owner, text, error, FLanguage);
}

bool TQtQuestions::AskText(QWidget* owner, const std::string& prompt, std::string& text, const std::string& caption) {
  return ShowInputBox(CaptionFor(owner, caption), prompt, text, {}, {}, FLanguage);
}

// Qt reports a cancelled dialog as an empty name or list. That becomes nullopt, so a returned pick
// holds at least one file and File() has something to return.
std::optional<TFilePick> TQtQuestions::PickFile(QWidget* owner, const TFileRequest& request) {
  const QString caption = QString::fromStdString(CaptionFor(owner, request.Caption));
  const QString start = QString::fromStdString(request.Start);
  const QString filters = QtFileFilter(request.Filter);
  QString chosenFilter;
  TFilePick pick;
  switch (request.Kind) {
    case TFilePickKind::Open: {
      const QString file = QFileDialog::getOpenFileName(owner, caption, start, filters, &chosenFilter);
      if (!file.isEmpty()) pick.Files.push_back(file.toStdString());
      break;
    }
    case TFilePickKind::OpenMany:
      for (const QString& file : QFileDialog::getOpenFileNames(owner, caption, start, filters, &chosenFilter))
        pick.Files.push_back(file.toStdString());
      break;
    case TFilePickKind::Save: {
      const QFileDialog::Options options =
          request.NoOverwriteQuestion ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options{};
      const QString file = QFileDialog::getSaveFileName(owner, caption, start, filters, &chosenFilter, options);
      if (!file.isEmpty()) pick.Files.push_back(file.toStdString());
      break;
    }
    // No filter is passed here, so chosenFilter stays empty.
    case TFilePickKind::Folder: {
      const QString folder = QFileDialog::getExistingDirectory(owner, caption, start);
      if (!folder.isEmpty()) pick.Files.push_back(folder.toStdString());
      break;
    }
  }
  if (pick.Files.empty()) return std::nullopt;
  // With "Text (*.txt);;All (*)" and "All (*)" chosen, the position is 1 and FilterIndex 2. A
  // filter not found gives -1 and thus 0, the value for none.
  if (!filters.isEmpty()) pick.FilterIndex = static_cast<int>(filters.split(QStringLiteral(";;")).indexOf(chosenFilter)) + 1;
  return pick;
}
