#include "ui/forms/Frm_InputBox.h"

#include <QGuiApplication>
#include <QScreen>

TfrmInputBox::TfrmInputBox(QWidget* owner) : TForm(owner, "frmInputBox") {
  SetKeepPlacement(false);
  setFixedSize(304, 129);
  lblInfoText = NewControl<QLabel>(this, "lblInfoText");
  lblInfoText->setGeometry(8, 8, 289, 41);
  lblInfoText->setWordWrap(true);
  lblInfoText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  edtEdit = NewControl<QLineEdit>(this, "edtEdit");
  edtEdit->setGeometry(8, 64, 289, 21);
  btnOK = NewControl<QPushButton>(this, "btnOK", QStringLiteral("OK"));
  btnOK->setGeometry(8, 96, 113, 25);
  btnOK->setDefault(true);
  BindModalResult(btnOK, mrOk);
  btnCancel = NewControl<QPushButton>(this, "btnCancel", QStringLiteral("Cancel"));
  btnCancel->setGeometry(184, 96, 113, 25);
  btnCancel->setAutoDefault(false);
  BindModalResult(btnCancel, mrCancel);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = screen->geometry();
    move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
  }
}

namespace {
std::string CaptionOr(const std::string& caption, const TGlobalTextProvider* language, const char* key,
                      const char* standard) {
  if (!caption.empty()) return caption;
  std::string text = language ? language->GetGlobalText(key, standard) : "";
  return text.empty() ? standard : text;
}
}  // namespace

bool ShowInputBox(const std::string& title, const std::string& prompt, std::string& text,
                  const std::string& okCaption, const std::string& cancelCaption,
                  const TGlobalTextProvider* language) {
  TfrmInputBox box;
  box.setWindowTitle(QString::fromStdString(title));
  box.lblInfoText->setText(QString::fromStdString(prompt));
  box.edtEdit->setText(QString::fromStdString(text));
  box.btnOK->setText(QString::fromStdString(CaptionOr(okCaption, language, "btnOK", "OK")));
  box.btnCancel->setText(QString::fromStdString(CaptionOr(cancelCaption, language, "btnCANCEL", "Cancel")));
  const int result = box.ShowModal();
  text = box.edtEdit->text().toStdString();
  return result == mrOk;
}
