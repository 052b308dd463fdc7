/*
 * Builds modal message boxes from a text, a type and a set of buttons, and offers helpers that
 * show them or turn their answer into a close decision. A box is constructed with its standard
 * captions first; CreateTranslatedMessageDialog then replaces captions and title where the
 * language supplies a text. ConfirmDialog and ShowMessageBox go through that function and may
 * overwrite the title afterwards, so the order matters. The ModalResult property on each button
 * links the steps: the constructor sets it, and translation and lookup read it back. QtFileFilter
 * stands apart and only rewrites a string.
 */
#include "ui/forms/Frm_Dialogs.h"

#include <vector>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {

struct TButtonKind {
  TMsgDlgBtn Button;
  const char* Name;
  const char* Caption;
  TModalResult ModalResult;
};

// The constructor walks this table from top to bottom, so its order is the left-to-right order of
// the buttons, whatever order the caller combined them in. Name becomes the control's objectName.
constexpr std::array<TButtonKind, 11> kButtons{{
    {mbYes, "Yes", "&Yes", mrYes},
    {mbNo, "No", "&No", mrNo},
    {mbOK, "OK", "OK", mrOk},
    {mbCancel, "Cancel", "Cancel", mrCancel},
    {mbAbort, "Abort", "&Abort", mrAbort},
    {mbRetry, "Retry", "&Retry", mrRetry},
    {mbIgnore, "Ignore", "&Ignore", mrIgnore},
    {mbAll, "All", "&All", mrAll},
    {mbNoToAll, "NoToAll", "N&o to All", mrNoToAll},
    {mbYesToAll, "YesToAll", "Yes to &All", mrYesToAll},
    {mbHelp, "Help", "&Help", mrNone},
}};

// Also serves as the standard text when the title is looked up in a language. A custom box has an
// empty title.
const char* TypeTitle(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
  }
  return "";
}

// Null means there is no shared title to look up, and the title set by the constructor stays.
const char* TypeTitleKey(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return GlobalKey("textMSG_TitleWarning");
    case mtError: return GlobalKey("textMSG_TitleError");
    case mtInformation: return GlobalKey("textMSG_TitleInformation");
    case mtConfirmation: return GlobalKey("textMSG_TitleConfirm");
    case mtCustom: break;
  }
  return nullptr;
}

QStyle::StandardPixmap TypeIcon(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return QStyle::SP_MessageBoxWarning;
    case mtError: return QStyle::SP_MessageBoxCritical;
    case mtInformation: return QStyle::SP_MessageBoxInformation;
    case mtConfirmation:
    case mtCustom: break;
  }
  return QStyle::SP_MessageBoxQuestion;
}

// Recognises buttons by their modal result, not by caption or name. Kinds without a case here, OK
// among them, keep the caption from kButtons.
void TranslateButtons(TfrmMessageDialog& dialog, TGlobalTextProvider* language) {
  if (!language) return;
  for (QPushButton* b : dialog.Buttons) {
    const char* key = nullptr;
    switch (static_cast<TModalResult>(b->property("ModalResult").toInt())) {
      case mrYes: key = GlobalKey("btnYES"); break;
      case mrNo: key = GlobalKey("btnNO"); break;
      case mrCancel: key = GlobalKey("btnCANCEL"); break;
      default: break;
    }
    if (!key) continue;
    std::string text = language->GetGlobalText(key, b->text().toStdString());
    // A language without an active file answers empty texts; the standard caption stays then.
    if (!text.empty()) b->setText(QString::fromStdString(text));
  }
}

}  // namespace

// Counts the characters since the last blank or inserted break. A run is broken at longestRun, or
// at a separator once it has reached a quarter of that. With the default 40, a separator breaks
// from the 10th character on: in "C:\Users\name\file" the backslashes at 3 and 9 are passed over
// and the one at 14 gets the break.
QString WithLineBreaks(const QString& text, int longestRun) {
  // A zero-width space lets the label break a long path or name that holds no blank.
  const QChar breakHere(0x200B);
  QString out;
  // Only an estimate, since separators can add more breaks than this. The max keeps a longestRun
  // of zero from dividing by zero.
  out.reserve(text.size() + text.size() / std::max(longestRun, 1));
  int run = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    out += c;
    if (c.isSpace()) {
      run = 0;
      continue;
    }
    ++run;
    const bool separator = c == '/' || c == '\\' || c == '_' || c == '-' || c == '.';
    // No break is added at the end of the text or before a blank, where the label can wrap anyway.
    const bool more = i + 1 < text.size() && !text[i + 1].isSpace();
    if (more && (run >= longestRun || (separator && run >= longestRun / 4))) {
      out += breakHere;
      run = 0;
    }
  }
  return out;
}

TfrmMessageDialog::TfrmMessageDialog(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
                                     QWidget* owner)
    : TDialogForm(owner, "MessageDialog") {
  // Not translated by control name, also when its owner is: only the buttons take shared texts.
  SetLanguage(nullptr);
  SetKeepPlacement(false);
  SetFixedFrame(true);
  setWindowTitle(QString::fromUtf8(TypeTitle(type)));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  layout->addLayout(top);
  if (type != mtCustom) {
    NEW_CONTROL(Image, this);
    Image->setPixmap(style()->standardIcon(TypeIcon(type)).pixmap(32, 32));
    Image->setAlignment(Qt::AlignTop);
    top->addWidget(Image);
  }
  NEW_CONTROL(Message, this, WithLineBreaks(QString::fromStdString(message)));
  Message->setTextFormat(Qt::PlainText);
  Message->setWordWrap(true);
  // A long text wraps at a width that leaves the box well inside its screen.
  const int averageChar = std::max(Message->fontMetrics().averageCharWidth(), 1);
  // With an average character of 7 pixels the limit is 70 * 7 = 490; on a screen with 600 pixels
  // available it is 400 instead.
  Message->setMaximumWidth(std::min(averageChar * kMessageWrapChars, AvailableClientSize(*this).width() * 2 / 3));
  top->addWidget(Message, 1);
  auto* row = new QHBoxLayout();
  row->addStretch();
  layout->addLayout(row);
  // OK takes precedence over Yes. With neither, the value is zero, which no button passing the
  // mask test below can equal, so Enter acts only on a focused button.
  const TMsgDlgBtn defaultButton = (buttons & mbOK) ? mbOK : (buttons & mbYes) ? mbYes : TMsgDlgBtn{};
  for (const TButtonKind& k : kButtons) {
    if (!(buttons & k.Button)) continue;
    auto* b = NewControl<QPushButton>(this, k.Name, QString::fromUtf8(k.Caption));
    // Kept as an int property so that TranslateButtons and Button can recover the result from the
    // button alone.
    b->setProperty("ModalResult", static_cast<int>(k.ModalResult));
    if (k.Button == defaultButton) SetDefaultButton(b);
    // Help has no modal result: it does not close the question.
    if (k.ModalResult != mrNone) BindModalResult(b, k.ModalResult);
    row->addWidget(b);
    Buttons.push_back(b);
  }
  row->addStretch();
}

// Returns the first match, or null when the box was built without such a button; callers must
// check.
QPushButton* TfrmMessageDialog::Button(TModalResult modalResult) const {
  for (QPushButton* b : Buttons)
    if (b->property("ModalResult").toInt() == static_cast<int>(modalResult)) return b;
  return nullptr;
}

std::unique_ptr<TfrmMessageDialog> CreateTranslatedMessageDialog(const std::string& message, TMsgDlgType type,
                                                                 TMsgDlgButtons buttons,
                                                                 TGlobalTextProvider* language, QWidget* owner) {
  auto dialog = std::make_unique<TfrmMessageDialog>(message, type, buttons, owner);
  TranslateButtons(*dialog, language);
  // A custom type has no key and skips the lookup. An empty answer leaves the standard title in
  // place.
  if (const char* key = TypeTitleKey(type); key && language) {
    const std::string title = language->GetGlobalText(key, TypeTitle(type));
    if (!title.empty()) dialog->setWindowTitle(QString::fromStdString(title));
  }
  return dialog;
}

TModalResult ConfirmDialog(const std::string& caption, const std::string& message, TMsgDlgButtons buttons,
                  TGlobalTextProvider* language, QWidget* owner) {
  constexpr const char* kDefaultQuestion = "ulozit?";
  std::string question = message;
  if (question.empty()) {
    // Two fallbacks meet here: no language gives an empty question, and so may a language without
    // the text. Both end at the built-in question, so the box is never blank.
    question = language ? language->GetGlobalText("textMSG_ComfirmOnFormCloseQuery", kDefaultQuestion) : "";
    if (question.empty()) question = kDefaultQuestion;
  }
  auto dialog = CreateTranslatedMessageDialog(question, mtConfirmation, buttons, language, owner);
  // Replaces the translated "Confirm" title, even when caption is empty.
  dialog->setWindowTitle(QString::fromStdString(caption));
  QFont font = dialog->Message->font();
  font.setBold(true);
  dialog->Message->setFont(font);
  // Replaces the maximum width set by the constructor, so the bold question wraps at 150 pixels.
  // This must precede ShowModal, because the fixed frame gets its size from the layout on first
  // show.
  dialog->Message->setFixedWidth(150);
  return dialog->ShowModal();
}

// The returned function holds form and language as plain pointers, so both must outlive it. The
// modified callback is moved in and evaluated at each close, not when the query is made.
TFormBase::TCloseQuery SaveChangesQuery(QWidget* form, std::function<bool()> modified,
                                        TGlobalTextProvider* language) {
  return [form, modified = std::move(modified), language](TModalResult& result) {
    // An empty modified callback counts as nothing modified. The tests run in this order so that
    // the callback is not called for mrOk.
    if (result == mrOk || !modified || !modified()) return true;
    switch (ConfirmDialog(form->windowTitle().toStdString(), "", mbYesNoCancel, language, form)) {
      // Changing result through the reference changes how the form closes: after Escape it arrives
      // as mrCancel, and Yes makes TDialogForm::done finish with mrOk. No leaves it at mrCancel.
      case mrYes: result = mrOk; return true;
      case mrNo: return true;
      default: return false;
    }
  };
}

void ShowMessageBox(QWidget* owner, const std::string& text, bool error, TGlobalTextProvider* language) {
  auto dlg = CreateTranslatedMessageDialog(text, error ? mtError : mtInformation, mbOK, language, owner);
  // Without an owner the title for the message type stays.
  if (owner) dlg->setWindowTitle(owner->windowTitle());
  (void)dlg->ShowModal();
}

QString QtFileFilter(const std::string& filter) {
  if (filter.find('|') == std::string::npos) return QString::fromStdString(filter);
  // Pairs of text and pattern: "A|*.a|B|*.b" becomes "A (*.a);;B (*.b)".
  std::vector<std::string> parts;
  // The last piece has no bar after it and ends the loop; a trailing bar therefore yields an empty
  // last part.
  for (size_t from = 0;;) {
    const size_t bar = filter.find('|', from);
    parts.push_back(filter.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  std::string out;
  // Takes two parts per step, and the bound i + 1 keeps the pattern index in range. A last text
  // without a pattern is left out: "A|*.a|B" gives "A (*.a)".
  for (size_t i = 0; i + 1 < parts.size(); i += 2) out += (out.empty() ? "" : ";;") + parts[i] + " (" + parts[i + 1] + ")";
  return QString::fromStdString(out);
}
