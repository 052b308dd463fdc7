#pragma once
// The common message and question dialogs with translated buttons.
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/forms/Frm_Form.h"
#include "common/TextProvider.h"

// Where a message box's text wraps: at about this many average characters, or two thirds of the
// screen's width when that is narrower.
constexpr int kMessageWrapChars = 70;

// The text with a break opportunity (a zero-width space) after each longestRun characters without
// a blank, and after path and name separators in such runs, so that a label can wrap it.
QString WithLineBreaks(const QString& text, int longestRun = 40);

// A message dialog: the label "Message", the icon "Image" and one button per requested kind, named
// "Yes", "No", "OK", "Cancel", ... Each button closes it with its modal result; Escape and the
// close box give mrCancel.
class TfrmMessageDialog : public TDialogForm {
  Q_OBJECT

 public:
  TfrmMessageDialog(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, QWidget* owner = nullptr);
  QLabel* Message = nullptr;
  QLabel* Image = nullptr;
  std::vector<QPushButton*> Buttons;
  QPushButton* Button(TModalResult modalResult) const;
};

// Builds the dialog with Yes, No and Cancel captions from "btnYES", "btnNO", "btnCANCEL" of the
// language (the standard captions without one); the caller shows it modally.
std::unique_ptr<TfrmMessageDialog> CreateTranslatedMessageDialog(const std::string& message, TMsgDlgType type,
                                                                 TMsgDlgButtons buttons,
                                                                 TGlobalTextProvider* language = nullptr,
                                                                 QWidget* owner = nullptr);

// Asks the question (empty: "textMSG_ComfirmOnFormCloseQuery") and returns the modal result of
// the button that closed the dialog: mrYes 6, mrNo 7, mrCancel 2 (also for Escape or the close box).
[[nodiscard]] TModalResult ConfirmDialog(const std::string& caption, const std::string& message, TMsgDlgButtons buttons = mbYesNoCancel,
                  TGlobalTextProvider* language = nullptr, QWidget* owner = nullptr);

// The close query of a form that tracks changes: a close with mrOk, or with nothing modified,
// goes ahead; otherwise ConfirmDialog asks the default save question under the form's caption:
// Yes closes as mrOk (the form saves as with its OK button), No closes as it was, Cancel keeps
// the form open. form.SetOnCloseQuery(SaveChangesQuery(&form, [this] { return Modified; }, language)).
TFormBase::TCloseQuery SaveChangesQuery(QWidget* form, std::function<bool()> modified,
                                        TGlobalTextProvider* language);

// A message with an OK button under the owner's caption: the error icon or the information icon.
void ShowMessageBox(QWidget* owner, const std::string& text, bool error, TGlobalTextProvider* language);

// A file dialog filter written "Text|*.ext", or several such pairs, as Qt's file dialogs take it:
// "Text (*.ext)", pairs joined by ";;".
QString QtFileFilter(const std::string& filter);
