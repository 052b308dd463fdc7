#pragma once
// A one-line text question with OK and Cancel.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "ui/forms/Frm_Form.h"
#include "common/TextProvider.h"

class TfrmInputBox : public TDialogForm {
  Q_OBJECT

 public:
  explicit TfrmInputBox(QWidget* owner = nullptr);
  QLabel* lblInfoText = nullptr;
  QLineEdit* edtEdit = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// True when closed with OK. text always receives the edit's final content, also after Cancel.
// An empty caption means the default: "btnOK" / "btnCANCEL" of the language, else "OK" / "Cancel".
bool ShowInputBox(const std::string& title, const std::string& prompt, std::string& text,
                  const std::string& okCaption = {}, const std::string& cancelCaption = {},
                  TGlobalTextProvider* language = nullptr);
