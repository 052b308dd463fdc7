#pragma once
// The RF tools window of one RF master: its table of bonded modules, bonding (once, repeatedly,
// as a router, into a typed slot), releasing one module or all, the RF channel, the channel scan,
// PING and the backup of the master's data. Every command is one operation of the step runner
// (online/RfBond), so the window stays responsive and Stop is heard at once.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <functional>
#include <memory>
#include <string>

#include "online/RfBond.h"
#include "ui/common/TimerStepScheduler.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"
#include "ui/forms/Frm_TableView.h"

class TPLCCommThread;

class TBondRowsModel : public TTableModel {
  Q_OBJECT

 public:
  TBondRowsModel(QObject* parent, std::vector<TBondListRow>& rows);
  int RowCount() const override { return static_cast<int>(FRows.size()); }
  QString CellText(int row, int column) const override;
  bool CellEditable(int row, int column) const override { return row >= 0 && column == 4; }
  bool SetCellText(int row, int column, const QString& text) override;

 private:
  std::vector<TBondListRow>& FRows;
};

class TfrmBond : public TDialogForm {
  Q_OBJECT

 public:
  // The context's link null while off line; the commands need the configurator's or the
  // administrator's level.
  TfrmBond(QWidget* owner, const TWindowContext& context);
  ~TfrmBond() override;

  std::string ProjectFile;
  uint8_t MasterLine = 0;
  uint8_t MasterAddress = 0;

  TTableView* lvSeznamZarizeni = nullptr;
  QPushButton* btnReload = nullptr;
  QGroupBox* grpBond = nullptr;
  QPushButton* btnBOND_Single = nullptr;
  QPushButton* btnBOND_Repeat = nullptr;
  QPushButton* btnBOND_Router = nullptr;
  QPushButton* btnBOND_STOP = nullptr;
  QRadioButton* rbDirect = nullptr;
  QRadioButton* rbOverRouter = nullptr;
  QPushButton* btnBOND_ClearNET = nullptr;
  QPushButton* btnBOND_ClearAll = nullptr;
  QGroupBox* grpBondNET = nullptr;
  QLineEdit* edtBondNetAdr = nullptr;
  QPushButton* btnBOND_NET = nullptr;
  QGroupBox* grpChanel = nullptr;
  QSpinBox* edtChanellNumber = nullptr;
  QPushButton* btnSetChanel = nullptr;
  QGroupBox* grpPing = nullptr;
  QLabel* lblPINGRepeat = nullptr;
  QLineEdit* edtPINGRepeat = nullptr;
  QLabel* lblPINGLength = nullptr;
  QLineEdit* edtPINGLength = nullptr;
  QPushButton* btnPING = nullptr;
  QGroupBox* grpSCAN = nullptr;
  QPushButton* btnSCAN_START = nullptr;
  QPushButton* btnSCAN_STOP = nullptr;
  QPushButton* btnCreateBackupFiles = nullptr;
  QPushButton* btnSetPRGModeCoord = nullptr;
  QPushButton* btnSetPRGModeNode = nullptr;
  QProgressBar* pbBOND_State = nullptr;
  QLabel* lblNeedsLevel = nullptr;
  QPushButton* btnOK_GlobalLang = nullptr;
  QPushButton* btnCancel_GlobalLang = nullptr;
  QPushButton* btnHelp_GlobalLang = nullptr;

  // The rows the window closes with, for the device manager's adoption.
  const std::vector<TBondListRow>& Rows() const { return FView.Rows; }
  const TRfMasterView& View() const { return FView; }
  bool Running() const { return FRunner.Running(); }

  void btnReloadClick();
  void btnBOND_SingleClick(QPushButton* sender);
  void btnBOND_STOPClick();
  void btnPINGClick();
  void btnSCAN_STARTClick();
  void btnCreateBackupFilesClick();

  // The remote-controller question (the context's openers) before each operation; the device
  // manager, which asked already, turns it off for the window.
  bool AskRemote = true;
  // The clock of the busy waits and the scan (milliseconds); tests set it.
  TRfClock Clock;

 protected:
  void FormShow() override;
  void showEvent(QShowEvent* event) override;

 private:
  std::string Text(const char* key, const char* def) const;
  bool Start(TRfJob job);
  void Ended(TRfJobKind kind, const TStepResult& result);
  void EnableControls(bool on);
  bool CloseQuery(TModalResult& result);
  std::string PingReport() const;
  std::string ScanReport() const;

  // The window's questions, under its title.
  bool Ask(const std::string& text);
  void Tell(const std::string& text, bool error);

  TQuestions& FQuestions;
  TWindowOpeners* FOpeners;
  TPLCCommThread* FThread;
  int FAccessLevel;
  TRfMasterView FView;
  TBondRowsModel* FModel = nullptr;
  TTimerStepScheduler FScheduler;
  TStepRunner FRunner{FScheduler};
  TRfBond* FRunning = nullptr;
  bool FActivated = false;
  bool FHalted = false;
};
