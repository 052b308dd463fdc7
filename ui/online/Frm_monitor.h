#pragma once
// The monitor: live values of the connected controller in grids, one view at a time. It refreshes
// the visible view at every notice of the communication thread and only reads.
#include <QComboBox>
#include <QFont>
#include <QMenu>
#include <QToolButton>
#include <array>
#include <string>
#include <vector>

#include "link/Subscription.h"
#include "online/MonitorViews.h"
#include "platform/QtMessages.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Frm_TableView.h"
#include "ui/forms/WindowContext.h"

class TPLCCommThread;

// One grid's cells for its view; columns 1 and 3 hold the values.
class TMonitorGridModel : public TTableModel {
  Q_OBJECT

 public:
  TMonitorGridModel(const TMonitorCells& cells, TMonitorGrid grid, QObject* parent);
  int RowCount() const override { return FCells.Rows(); }
  int columnCount(const QModelIndex& = {}) const override { return FCells.Columns(); }
  QVariant headerData(int, Qt::Orientation, int) const override { return {}; }
  QString CellText(int row, int column) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  // Tells the view the cells that differ from what it last showed (all of them when `all`), so a
  // refresh repaints only the values that moved.
  void CellsChanged(bool all = false);

 private:
  const TMonitorCells& FCells;
  TMonitorGrid FGrid;
  std::vector<std::string> FShown;  // row by row, as last told to the view
  QFont FBold;
};

class TfrmMonitor : public TWindowForm {
  Q_OBJECT

 public:
  // Without the context's link the window shows its views and refreshes nothing. Every view with
  // extendedViews or the debug switch.
  TfrmMonitor(const TWindowContext& context, bool extendedViews);
  ~TfrmMonitor() override;

  QComboBox* cbbMonitorSelect = nullptr;
  TTableView* grdBitsMonitor = nullptr;
  TTableView* grdCNTRMonitor = nullptr;
  TTableView* grdTIMMonitor = nullptr;
  TTableView* grdSystem = nullptr;
  TTableView* strngrdMasterStat = nullptr;
  TTableView* sgCOMM_Monitor = nullptr;
  TTableView* sgErrorBuffer = nullptr;
  QMenu* pmSaveMonitor = nullptr;
  QAction* mniCopyToCLB_NoLang = nullptr;
  QToolButton* btnStayOnTop_NoLang = nullptr;

  const TMonitorViews& Views() const { return FViews; }
  TTableView* Grid(TMonitorGrid grid) const { return FGrids[static_cast<std::size_t>(grid)]; }
  TTableView* VisibleGrid() const;
  bool Extended() const { return FExtended; }
  const TNotifyWindow* Subscription() const { return FSubscription.Record(); }

  void cbbMonitorSelectChange();
  void mniCopyToCLB_NoLangClick();
  void btnStayOnTop_NoLangClick(bool down);
  intptr_t WndProc(const TMessage& message);
  // The grid half of a refresh: the view's cells filled from what was read, and its grid updated.
  void ShowRead(const TServedRead& read);
  void ShowRead(const TBranchRead& read);

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* event) override;
  // Shown again after its close box, it follows the thread's notices again.
  void showEvent(QShowEvent* event) override;

 private:
  void Subscribe();
  TPLCCommThread* FThread;
  TMonitorViews FViews;
  bool FExtended;
  std::array<TTableView*, kMonitorGrids> FGrids{};
  std::array<TMonitorGridModel*, kMonitorGrids> FModels{};
  TQtMessageTarget FTarget;
  TSubscription FSubscription;
};
