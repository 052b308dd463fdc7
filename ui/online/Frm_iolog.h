#pragma once
// The IO archive window: the project's archive set-up of 24 points on its first page and, while
// connected, the controller's archived records on the second: downloaded a few datagrams per notice
// with progress and a stop button, cleared (configurator and administrator) and exported.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <memory>

#include "link/Subscription.h"
#include "model/AccessLevel.h"
#include "model/HardwareServices.h"
#include "online/ArchiveDownload.h"
#include "online/IOArchive.h"
#include "platform/QtMessages.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Frm_TableView.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"

class TPLCCommThread;
class TMemIniFile;

class TArchiveRowsModel : public TTableModel {
  Q_OBJECT

 public:
  explicit TArchiveRowsModel(QObject* parent);
  int RowCount() const override { return Rows ? static_cast<int>(Rows->size()) : 0; }
  QString CellText(int row, int column) const override;
  const std::vector<TArchiveRow>* Rows = nullptr;
};

class TfrmIOLog : public TDialogForm {
  Q_OBJECT

 public:
  // The context's link null: off line, only the set-up page. The set-up is that of the context's project.
  TfrmIOLog(QWidget* owner, const TWindowContext& context);
  ~TfrmIOLog() override;

  QTabWidget* pgc_NoLang = nullptr;
  QWidget* tsIOLog_Setup = nullptr;
  QWidget* tsIOLog_Data = nullptr;
  TListView* lvIOList = nullptr;
  QGroupBox* grpSetup = nullptr;
  QLabel* lblNazevIO = nullptr;
  QLineEdit* edtNazevIO = nullptr;
  QLabel* lblIO = nullptr;
  QLineEdit* edtIO = nullptr;
  QPushButton* btnIO = nullptr;
  QLabel* lblRefresh = nullptr;
  QLineEdit* medtRefresh = nullptr;
  QLabel* lbl_NoLang = nullptr;
  QCheckBox* chkActive = nullptr;
  QLabel* lblDateTimeInterval_NoLang = nullptr;
  TTableView* lvLog = nullptr;
  QPushButton* btnReadData = nullptr;
  QPushButton* btnStopRead = nullptr;
  QPushButton* btnClearDBX = nullptr;
  QPushButton* btnExport = nullptr;
  QProgressBar* pbProgress_NoLang = nullptr;
  QLabel* lblStatus_NoLang = nullptr;
  QPushButton* btnOK_GlobalLang = nullptr;
  QPushButton* btnCancel_GlobalLang = nullptr;
  QPushButton* btnHelp_GlobalLang = nullptr;

  void RefreshControls();
  void lvIOListChange();
  void OnDataChange();
  void btnIOClick();
  void btnReadDataClick();
  void btnStopReadClick();
  void btnClearDBXClick();
  void btnExportClick();
  intptr_t WndProc(const TMessage& message);

  const TIOLogPresenter& Presenter() const { return FPresenter; }
  bool Modified() const { return FPresenter.Modified(); }
  bool Updating() const { return FUpdating; }
  // The rows listed: those of a running download as they come.
  const std::vector<TArchiveRow>& Rows() const { return *FModel->Rows; }
  const TNotifyWindow* LabelSub() const { return FLabelSub.Record(); }
  bool Downloading() const { return static_cast<bool>(FReadSub); }
  bool Clearing() const { return static_cast<bool>(FClearSub); }

  // Datagrams of a download per notice.
  int DatagramsPerNotice = 40;

 protected:
  void FormShow() override;

 private:
  bool CloseQuery(TModalResult& result);
  int FocusedSlot() const;
  void ShowSlot(int slot);
  void EndTransfer(const std::string& message);
  void OnLabelNotice();
  void OnReadNotice();
  void OnClearNotice();
  void WatchLink();
  uint32_t ArchiveAddress() const;
  TSubscription Subscribe();
  std::string Text(const char* key, const char* def) const;
  TIOLogPresenter::TCloseAnswer AskSave();

  TQuestions& FQuestions;
  const TMemIniFile* FProjectIni;
  const THardwareList* FHardware;
  TPLCCommThread* FThread;
  TAccessLevel FLevel;
  TIOLogPresenter FPresenter;
  bool FUpdating = false;
  TIOAddress FPickerCurrent;
  std::vector<TArchiveRow> FRows;
  std::unique_ptr<TArchiveDownload> FDownload;
  TArchiveRowsModel* FModel = nullptr;
  TQtMessageTarget FTarget;
  TSubscription FLabelSub, FReadSub, FClearSub;
  QTimer FWatch;
};
