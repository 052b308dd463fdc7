#pragma once
// The progress popup: a borderless strip with one line of text and a spinner that turns at each
// progress tick of the link (WM_TIMECHANGE). Long operations show it, make Target() the link's
// progress window and free it when done. While it is shown the cursor is the hourglass.
#include <QLabel>
#include <memory>
#include <string>

#include "online/InfoSpinner.h"
#include "platform/QtMessages.h"
#include "ui/forms/Frm_Form.h"

class TfrmInfo : public TDialogForm {
  Q_OBJECT

 public:
  // Without a language the popup keeps its designed text. The clock is for tests.
  explicit TfrmInfo(TLanguage* language = nullptr, TInfoSpinner::TClock clock = {});
  ~TfrmInfo() override;

  QLabel* lInfo = nullptr;
  QLabel* lblTimer = nullptr;

  // Shows the shared text of the key (the key itself when the language lacks it), not modal.
  void ShowText(const std::string& key);
  // The progress window to give the link (TSynPlcCom::NotifyWnd); its messages run on the GUI thread.
  TMessageTarget* Target() { return &FTarget; }
  // The popup's message handling: WM_TIMECHANGE ticks and WM_PASSWORDS_CHANGED.
  intptr_t WndProc(const TMessage& message);
  int SpinnerIndex() const { return FSpinner.Index(); }

  // A progress strip is not dismissed by Escape.
  void reject() override {}

 protected:
  void FormShow() override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void RestoreCursor();

  TInfoSpinner FSpinner;
  TQtMessageTarget FTarget;
  QString FText;
  bool FCursorSet = false;
};
