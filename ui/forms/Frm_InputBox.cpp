/*
 * Asks for one line of text in a small modal dialog. ShowInputBox creates the box, fills in its
 * texts, runs it and copies the edit's content back to the caller. Title, prompt and captions are
 * set before ShowModal because the first show sizes the fixed frame to them.
 */
#include "ui/forms/Frm_InputBox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmInputBox::TfrmInputBox(QWidget* owner) : TDialogForm(owner, "frmInputBox") {
  // Centred by the platform, a fixed frame sized to its texts; never smaller than designed. Not
  // translated by control name, also when its owner is: only the buttons take shared texts.
  SetLanguage(nullptr);
  SetKeepPlacement(false);
  SetFixedFrame(true);
  SetDesignedSize(304, 129);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  NEW_CONTROL(lblInfoText, this);
  lblInfoText->setWordWrap(true);
  lblInfoText->setTextFormat(Qt::PlainText);
  lblInfoText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblInfoText->setMinimumHeight(41);
  // The stretch of 1 gives spare height to the prompt, not to the edit or the buttons.
  layout->addWidget(lblInfoText, 1);
  NEW_CONTROL(edtEdit, this);
  // With a buddy, an ampersand in the plain prompt marks the next letter as a shortcut that
  // focuses the edit.
  lblInfoText->setBuddy(edtEdit);
  layout->addWidget(edtEdit);
  layout->addSpacing(3);
  auto* buttons = new QHBoxLayout();
  NEW_CONTROL(btnOK, this, QStringLiteral("OK"));
  NEW_CONTROL(btnCancel, this, QStringLiteral("Cancel"));
  for (QPushButton* b : {btnOK, btnCancel}) b->setMinimumWidth(113);
  buttons->addWidget(btnOK);
  buttons->addStretch();
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  // Lets Enter typed in the edit press OK.
  SetDefaultButton(btnOK);
  BindModalResult(btnOK, mrOk);
  BindModalResult(btnCancel, mrCancel);
}

namespace {
// The caller's caption wins, then the language's text, then the standard one; an empty text from
// the language counts as none.
std::string CaptionOr(const std::string& caption, TGlobalTextProvider* language, const char* key,
                      const char* standard) {
  if (!caption.empty()) return caption;
  std::string text = language ? language->GetGlobalText(key, standard) : "";
  return text.empty() ? standard : text;
}
}  // namespace

bool ShowInputBox(const std::string& title, const std::string& prompt, std::string& text,
                  const std::string& okCaption, const std::string& cancelCaption, TGlobalTextProvider* language) {
  TfrmInputBox box;
  box.setWindowTitle(QString::fromStdString(title));
  box.lblInfoText->setText(QString::fromStdString(prompt));
  box.edtEdit->setText(QString::fromStdString(text));
  box.btnOK->setText(QString::fromStdString(CaptionOr(okCaption, language, GlobalKey("btnOK"), "OK")));
  box.btnCancel->setText(QString::fromStdString(CaptionOr(cancelCaption, language, GlobalKey("btnCANCEL"), "Cancel")));
  const TModalResult result = box.ShowModal();
  // Closing only hides the box, so its edit can still be read here.
  text = box.edtEdit->text().toStdString();
  return result == mrOk;
}
