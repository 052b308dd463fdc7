#pragma once
// The splash screen while the program starts and, with its information panel, the about box.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <string>
#include <vector>

#include "ui/forms/Frm_Form.h"

class TfrmSplashScreen : public TDialogForm {
  Q_OBJECT

 public:
  TfrmSplashScreen(QWidget* owner, const std::vector<std::string>& args, TLanguage* language = nullptr);

  // The about panel lists this computer's system information too.
  bool ShowSystemInfo = false;
  // Turns the splash screen into the about box: the information panel beside the picture, a click
  // on the picture or the close button ends it.
  void AboutPanel(const std::string& programPath);

  QLabel* Image1 = nullptr;
  QLabel* lblVer_NoLang = nullptr;
  QWidget* pnlInfo_NoLang = nullptr;
  QPlainTextEdit* mmoInfo_NoLang = nullptr;
  QPushButton* btnClose_GlobalLang = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<std::string> FArgs;
  bool FAbout = false;
};
