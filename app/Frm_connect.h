#pragma once
// The connection dialog: off line, a controller over the network or the software controller, the
// access level with its password, and the language. Confirmed, it runs the connect sequence before
// it closes; its settings live in OXR.ini.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>

#include "app/ConnectSequence.h"
#include "app/ConnectionTest.h"
#include "app/ConnectSettings.h"
#include "app/Workspace.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"

class TMemIniFile;
class TfrmInfo;

class TfrmConnect : public TDialogForm {
  Q_OBJECT

 public:
  // `ini` is OXR.ini (null: nothing is read or stored); the sequence's thread goes to ws.CommThread.
  // The context's language, questions and openers; the connection it makes goes into ws.
  TfrmConnect(QWidget* owner, TWorkspace& ws, TMemIniFile* ini, const TWindowContext& context);
  ~TfrmConnect() override;

  QGroupBox* grpConnectionType = nullptr;
  QRadioButton* rbOffLine = nullptr;
  QRadioButton* rbConnectCPU = nullptr;
  QRadioButton* rbConnectSIM = nullptr;
  QGroupBox* grpConnect = nullptr;
  QLabel* lblIPAdresa = nullptr;
  QComboBox* edtIPAdresa = nullptr;
  QCheckBox* chkPort = nullptr;
  QLineEdit* edtPort = nullptr;
  QPushButton* btnPing = nullptr;
  QPushButton* btnFirmware = nullptr;
  QGroupBox* grpConnectType = nullptr;
  QRadioButton* rbAdmin = nullptr;
  QRadioButton* rbKonfig = nullptr;
  QRadioButton* rbUser = nullptr;
  QLabel* lblHeslo = nullptr;
  QLineEdit* edtHeslo = nullptr;
  QCheckBox* chkSaveHeslo = nullptr;
  QLabel* lblLanguage = nullptr;
  QComboBox* cbbLanguage = nullptr;
  QCheckBox* chkCheckVersionWithStart = nullptr;
  QPushButton* btnOffLine = nullptr;
  QPushButton* btnOK_GlobalLang = nullptr;
  QPushButton* btnCancel_GlobalLang = nullptr;

  // The software controller's program (our virtual controller beside this program), its folder and
  // the folder where it keeps its state.
  std::string VirtuPLCExe;
  std::string VirtuPLCDir;
  std::string VirtuPLCDataDir;
  // The sequence's clock, loop and bounds; the dialog fills MainWnd, Pump, Now and PumpOnce when empty.
  TConnectHooks Hooks;
  // The outcome of the last confirmed close.
  TConnectResult LastResult;
  // The machine's language when OXR.ini names none (the registry's "lang", else 1033).
  int DefaultLcid = 1033;
  // Told through the context's questions. warning: the firmware recommendation.
  void ShowMessage(const std::string& text, bool warning);
  // The connection test's echo requests (tests give their own).
  TPinger Ping = PingOnce;
  // The firmware updater's start. Fallback: StartFirmwareUpdater while it is empty.
  std::function<bool(const std::string& address, std::string& error)> StartUpdater;

  TConnectChoice Choice() const;
  TConnectSettings Settings() const;
  TAccessLevel ChosenLevel() const;
  // Writes the software controller's project file and makes it answer: one already answering on its
  // port is used, else ours is started.
  bool StartVirtuPLC(std::string& error);

  void OnConnectionTypeClick();
  void rbUserClick();
  void chkPortClick();
  void cbbLanguageChange();
  void btnOffLineClick();
  // The connection test: five echo requests to the address under the progress popup, then the
  // count of those that got no reply.
  void btnPingClick();
  // Starts the firmware updater for the address, once the user agreed to a remote controller.
  void btnFirmwareClick();

 protected:
  void FormShow() override;

 private:
  bool FormCloseQuery(TModalResult& result);
  void FormClose();
  void ShowProgress(bool show);
  std::string GlobalText(const char* key, const char* def) const;

  TWorkspace& Ws;
  TMemIniFile* FIni;
  TQuestions& FQuestions;
  TWindowOpeners* FOpeners;
  std::vector<std::string> FHistory;
  std::unique_ptr<TfrmInfo> FInfo;
};
