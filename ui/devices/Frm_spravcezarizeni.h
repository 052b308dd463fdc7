#pragma once
// The device manager: the units of each master and line of the installation bus, named,
// addressed, added, replaced, exchanged and deleted, their groups switched on and off, the line
// load, the units' live status, and the read of the units the controller found. Set up over the
// units the project has loaded, it shows them as they are and makes its own copy at the first
// edit, so that an open to look costs no copy; its own units are written back on OK.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <memory>

#include "link/Subscription.h"
#include "model/DeviceList.h"
#include "online/UnitStatus.h"
#include "online/StepRunner.h"
#include "platform/QtMessages.h"
#include "ui/common/TimerStepScheduler.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Questions.h"
#include "ui/forms/WindowContext.h"
#include "ui/forms/Frm_TableView.h"

class TMemIniFile;
class TPLCCommThread;
class TCommAccess;
class TfrmInfo;
class TUnitConfigurationRead;
class TFlashQuestions;
class QGroupBox;

class TUnitListModel : public TTableModel {
  Q_OBJECT

 public:
  explicit TUnitListModel(QObject* parent);
  int RowCount() const override { return static_cast<int>(Rows.size()); }
  QString CellText(int row, int column) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  void RowChanged(int row);

  std::vector<TUnitRow> Rows;
  bool BoldUnits = false;
};

// The two load bars of the selected master's lines.
class TLineLoadBars : public QWidget {
  Q_OBJECT

 public:
  TLineLoadBars(QWidget* parent, const THardwareList& modules);
  void SetMaster(int master) { FMaster = master; }
  void SetModules(const THardwareList& modules) { FModules = &modules; }
  QSize sizeHint() const override { return {497, 23}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const THardwareList* FModules;
  int FMaster = 0;
};

class TfrmSpravceZarizeni : public TDialogForm {
  Q_OBJECT

 public:
  // The context's link null when off line; the RF tools window is made with the same context.
  TfrmSpravceZarizeni(QWidget* owner, const TWindowContext& context);
  ~TfrmSpravceZarizeni() override;

  QTabBar* tbcMasterIndex_NoLang = nullptr;
  QTabBar* tbcRWB_NoLangE2 = nullptr;
  TLineLoadBars* pbMemory_NoLang = nullptr;
  QPushButton* btnFlashFirmwareMA = nullptr;
  TTableView* lvSeznamZarizeni = nullptr;
  QGroupBox* grpNastaveni = nullptr;
  QLabel* lblJednotka = nullptr;
  QLabel* lblJednotkaPopis = nullptr;
  QLineEdit* edtJednotkaPopis = nullptr;
  QLabel* lblFAddress = nullptr;
  QLineEdit* edtFAddress = nullptr;
  QPushButton* btnModuleSetup = nullptr;
  QCheckBox* chkDeviceUsed = nullptr;
  QGroupBox* grpSCADA = nullptr;
  QCheckBox* chkUseForSCADA = nullptr;
  QLabel* lblNameForSCADA = nullptr;
  QLineEdit* edtNameForSCADA = nullptr;
  QPushButton* btnFlashFirmware = nullptr;
  QCheckBox* chkShowAllDevices = nullptr;
  QCheckBox* chkShowAllIO = nullptr;
  QPushButton* btnAddUnit = nullptr;
  QPushButton* btnDeleteUnit = nullptr;
  QPushButton* btnDeleteAll = nullptr;
  QMenu* pmDeleteAll = nullptr;
  QAction* mniRWBLine = nullptr;
  QAction* mniMaster = nullptr;
  QAction* mniTotalAll = nullptr;
  QPushButton* btnChange = nullptr;
  QPushButton* btnBond007 = nullptr;
  QPushButton* btnReload = nullptr;
  QPushButton* Button1 = nullptr;
  QProgressBar* pbProgress = nullptr;
  QPushButton* btnOK_GlobalLang = nullptr;
  QPushButton* btnCancel_GlobalLang = nullptr;
  QPushButton* btnHelp_GlobalLang = nullptr;
  QCheckBox* chKeybUSE = nullptr;
  QLineEdit* eKeyb = nullptr;

  bool ShowAddresses = false;
  TMemIniFile* ProjectIni = nullptr;

  // With settings: binds them and loads the units and the window's settings; then (and without
  // them) refills the list of the selected master and line.
  void Setup(TMemIniFile* projectIni = nullptr);
  // As Setup with settings, over the units the project has loaded (with the bitmap of their IDs)
  // instead of loading them again; they must outlive the window. The window copies them before it
  // changes anything: Cancel leaves the project's units as they were.
  void Setup(TMemIniFile* projectIni, const THardwareList& units, const TModuleIDBitmap& ids);

  // The window's own units, copied first if they are still the project's.
  TDeviceList& Devices() { return Own(); }
  // The units shown, the project's until the first edit.
  const THardwareList& Units() const { return FShared ? *FShared : FDevices.Modules; }
  bool Changed() const { return FDevices.Changed; }
  TUnitListModel* Model() const { return FModel; }
  int SelectedMaster() const;
  int SelectedLine() const;
  int FocusedRow() const;
  void FocusRow(int row);
  bool Reading() const { return FRead != nullptr; }
  const TNotifyWindow* Subscription() const { return FSubscription.Record(); }

  void btnAddUnitClick(bool replaceFocused = false);
  void btnDeleteUnitClick();
  void DeleteAll(TDeleteScope scope);
  void btnChangeClick();
  void btnModuleSetupClick();
  void btnReloadClick();
  // btnFlashFirmware flashes the focused unit, btnFlashFirmwareMA the selected master
  // (Frm_spravcezarizeniFlash.cpp).
  void btnFlashFirmwareMAClick(QPushButton* sender);
  bool Flashing() const { return FFlashRunner.Running(); }
  // The RF tools of the selected master and the adoption of what they found (Frm_spravcezarizeniBond.cpp).
  void btnBond007Click();
  // The hidden debug command: the units' XML description into the generator's work folder.
  void Button1Click();
  void chkShowAllDevicesClick();
  void TabChange(bool masterChanged);
  void lvSeznamZarizeniClick();
  void edtJednotkaPopisChange();
  void edtLogAddressChange();
  intptr_t WndProc(const TMessage& message);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The rest of a set-up once the units are in: the settings bound and the list refilled.
  void Bind(TMemIniFile* projectIni);
  void FillLineTabs();
  void EnableOnlineButtons(bool enable);
  bool OnlineAllowed() const;
  const TUnitRow* Focused() const;
  void MarkRow(int row);
  void ReadNextStep();
  void EndRead(bool failed);
  bool CloseQuery(TModalResult& result);
  void SaveOnOk();
  bool ConfirmRemote();
  // The units to change: the project's are copied first, and the rows made to point into the copy.
  TDeviceList& Own();

  TWindowContext FContext;
  TQuestions& FQuestions;
  TProgramSwitches FSwitches;
  TPLCCommThread* FThread;
  int FAccessLevel;
  TDeviceList FDevices;
  // The project's units while nothing has been changed, else null.
  const THardwareList* FShared = nullptr;
  const TModuleIDBitmap* FSharedIDs = nullptr;
  TUnitListModel* FModel = nullptr;
  bool FFilling = false;
  TUnitStatus FStatus;
  TQtMessageTarget FTarget;
  TSubscription FSubscription;
  std::unique_ptr<TfrmInfo> FInfo;
  std::unique_ptr<TCommAccess> FAccess;
  std::unique_ptr<TUnitConfigurationRead> FRead;
  bool FCancelRead = false;
  // While the RF tools window is open over this one, the live status stays off the link: a notice
  // handled inside the tools' waits would share the link with their exchange.
  bool FToolsOpen = false;
  std::unique_ptr<TFlashQuestions> FFlashQuestions;
  TTimerStepScheduler FFlashScheduler;
  TStepRunner FFlashRunner{FFlashScheduler};
  std::unique_ptr<TfrmInfo> FFlashInfo;
};
