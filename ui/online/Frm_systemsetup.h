#pragma once
// "System setup and information": the connected controller's clock, start time and cycle times,
// refreshed at every notice of the communication thread; setting its clock, network addresses and
// passwords, new system software, and in extended mode the listing of its bus masters, program
// and error history. Every action waits for a notice of its own (online/SystemSetupSession.h).
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimeEdit>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>

#include "model/AccessLevel.h"
#include "online/SystemSetupSession.h"
#include "platform/QtMessages.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"

class TMemIniFile;
class TPLCCommThread;

// What the dialog is opened with beside the window context.
struct TSystemSetupContext {
  bool Extended = false;  // the listing instead of the picture (also in debug mode)
  // The main window's "Save configuration to controller", offered after new system software.
  // Empty: no question.
  std::function<void(QWidget* owner)> Rebuild;
  std::string FirmwareDir;  // empty: the generator's firmware folder
};

class TfrmSystemSetup : public TDialogForm {
  Q_OBJECT

 public:
  // The context's link null: the dialog only stores the passwords of the context's project (null
  // without one), as its access level allows. Before the network, password and software requests,
  // ahead of the dialog's own question (asked on every path), the openers' ConfirmRemotePLC is asked;
  // without one no question of its own.
  TfrmSystemSetup(QWidget* owner, const TWindowContext& context);
  ~TfrmSystemSetup() override;

  // Before ShowModal. The information subscription starts when the dialog is shown.
  void Setup(const TSystemSetupContext& context);
  const TSystemSetupSession* Session() const { return FSession.get(); }

  QPlainTextEdit* mmoInfo = nullptr;
  QFrame* pnlImage_NoLang = nullptr;
  QLabel* imgImage = nullptr;
  QLabel *lbl_PLC_TIME = nullptr, *lblTime_NoLang = nullptr;
  QLabel *lbl_PLC_DATE = nullptr, *lblDate_NoLang = nullptr;
  QLabel *lbl_PLC_RUN = nullptr, *lblRUN_NoLang = nullptr;
  QLabel *lbl_PLC_COMM_MIN = nullptr, *lblCommMIN_NoLang = nullptr;
  QLabel *lbl_PLC_COMM_MAX = nullptr, *lblCommMAX_NoLang = nullptr;
  QLabel *lbl_PLC_COMM_LAST = nullptr, *lblCommLAST_NoLang = nullptr;
  QFrame* bvlClockSetting = nullptr;
  QLabel* lblSetDate = nullptr;
  QDateEdit* dtpDatum = nullptr;
  QLabel* lblSetTime = nullptr;
  QTimeEdit* dtpTime = nullptr;
  QPushButton* btnSetDateTime = nullptr;
  QFrame* bvlNetwork = nullptr;
  QLabel* lblIP = nullptr;
  QLineEdit* edtIP = nullptr;
  QLabel* lblIPMask = nullptr;
  QLineEdit* edtIPMask = nullptr;
  QLabel* lblProxy = nullptr;
  QLineEdit* edtProxy = nullptr;
  QPushButton* btnSaveIPConfig = nullptr;
  QLabel* lblPasswordAdmin = nullptr;
  QLineEdit* edtPasswordAdmin = nullptr;
  QLabel* lblPasswordPowerUser = nullptr;
  QLineEdit* edtPasswordPowerUser = nullptr;
  QLabel* lblPasswordUser = nullptr;
  QLineEdit* edtPasswordUser = nullptr;
  QPushButton* btnSavePassword = nullptr;
  QFrame* pnlButtons = nullptr;
  QPushButton* btnSaveNewVersionPRG = nullptr;
  QPushButton* btnHelp_GlobalLang = nullptr;
  QPushButton* btnClose_GlobalLang = nullptr;
  QToolButton* btnReadIPSetup_NoLang = nullptr;  // hidden
  QToolButton* btnReboot_NoLang = nullptr;       // hidden, no action

  void btnSetDateTimeClick();
  void btnSaveIPConfigClick();
  void btnSaveNewVersionPRGClick();
  void btnSavePasswordClick();
  // Reads the network settings again into the three edits.
  void btnReadIPSetup_NoLangClick();
  void edtIPChange(QLineEdit* edit);
  // Whether the address edit's text would be taken (the colour shows it).
  bool AddressValid(const QLineEdit* edit) const;
  intptr_t WndProc(const TMessage& message);
  void done(int modalResult) override;

 protected:
  void FormShow() override;

 private:
  void ShowInfo(const TSetupNotice& notice);
  void Finished(const TSetupNotice& notice);
  void Message(const char* key, const char* english, bool error);
  // The question before a command that changes the controller; true for Yes.
  bool ConfirmChange(const char* key, const char* english);
  void EnableIdleButtons();
  TPasswordEdits PasswordEdits() const;

  bool ConfirmRemote();

  TQuestions& FQuestions;
  TWindowOpeners* FOpeners;
  TPLCCommThread* FThread;
  TMemIniFile* FProject;
  TAccessLevel FLevel;
  bool FDebug;
  TSystemSetupContext FContext;
  TPasswordEdits FPasswords;
  TQtMessageTarget FTarget;
  std::unique_ptr<TSystemSetupSession> FSession;
  std::array<QLineEdit*, 3> FPasswordEdits{};
};
