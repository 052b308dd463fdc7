/*
 * Shows controller values in a set of grids, of which the view list picks the one on screen. The
 * cells live in FViews; each grid's model reads them by reference and keeps a copy of what its
 * view was last told. A notice from the communication thread reaches WndProc, which refreshes the
 * cells and then has the selected grid's model report the differences. The window is live as long
 * as it holds a subscription, taken in the constructor or on showing and dropped on closing.
 */
#include "ui/online/Frm_monitor.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <QVBoxLayout>

#include "common/Globals.h"
#include "lang/Fce_language.h"
#include "link/ControllerMapAccess.h"
#include "link/Plccommthread.h"

namespace {
// Column widths in pixels, one row per TMonitorGrid value in its order; FormShow scales them. The
// widest rows add up to 344, the narrowest to 255.
const std::vector<int> kDesignedWidths[kMonitorGrids] = {{80, 60, 80, 60, 64}, {80, 60, 80, 60, 64}, {60, 80, 60, 80, 64},
                                                         {80, 60, 80, 60, 64}, {30, 30, 204},        {129, 154},
                                                         {131, 31, 31, 31, 31}};
}  // namespace

TMonitorGridModel::TMonitorGridModel(const TMonitorCells& cells, TMonitorGrid grid, QObject* parent)
    : TTableModel({}, parent), FCells(cells), FGrid(grid) {
  FBold.setBold(true);
}

QString TMonitorGridModel::CellText(int row, int column) const {
  return QString::fromStdString(FCells.Cell(row, column));
}

// Colour and font depend on column and grid. In the Timers grid column 3 is bold dark green and
// column 2 plain black; in Branch column 1 is red and column 0 dark green, neither bold; Errors is
// black throughout. Other roles return an empty value, so the view uses its defaults.
QVariant TMonitorGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const bool value = index.column() == 1 || index.column() == 3;
  if (role == Qt::DisplayRole) return CellText(index.row(), index.column());
  if (role == Qt::ForegroundRole) {
    if (FGrid == TMonitorGrid::Branch) return QColor(value ? Qt::red : Qt::darkGreen);
    if (FGrid == TMonitorGrid::Errors || !value) return QColor(Qt::black);
    return QColor(Qt::darkGreen);
  }
  if (role == Qt::FontRole && value && FGrid != TMonitorGrid::Branch && FGrid != TMonitorGrid::Errors) return FBold;
  return {};
}

void TMonitorGridModel::CellsChanged(bool all) {
  const int rows = FCells.Rows(), columns = FCells.Columns();
  // With no cells there is no valid corner index to report, and FShown stays as it is.
  if (rows <= 0 || columns <= 0) return;
  const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  // The size differs on the first call, when FShown is still empty, and after the grid changed its
  // dimensions. Comparing cell by cell would then use wrong positions, so everything is copied and
  // reported.
  if (all || FShown.size() != count) {
    FShown.resize(count);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) FShown[static_cast<std::size_t>(r * columns + c)] = FCells.Cell(r, c);
    emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
    return;
  }
  for (int r = 0; r < rows; ++r) {
    // One signal covers a row's changed cells from the first to the last. If columns 1 and 3
    // changed, the range is 1 to 3 and takes the unchanged column 2 along; first stays -1 for a
    // row without changes.
    int first = -1, last = -1;
    for (int c = 0; c < columns; ++c) {
      std::string& shown = FShown[static_cast<std::size_t>(r * columns + c)];
      if (shown == FCells.Cell(r, c)) continue;
      shown = FCells.Cell(r, c);
      if (first < 0) first = c;
      last = c;
    }
    if (first >= 0) emit dataChanged(index(r, first), index(r, last));
  }
}

// FViews is declared before FExtended and so is built first; it therefore gets the condition
// itself, not FExtended.
TfrmMonitor::TfrmMonitor(const TWindowContext& context, bool extendedViews)
    : TWindowForm(nullptr, "frmMonitor", context.Language),
      FThread(context.CommThread),
      FViews(context.Hardware, extendedViews || context.Switches.Debug, context.Language),
      FExtended(extendedViews || context.Switches.Debug),
      FTarget(this, [this](const TMessage& m) { return WndProc(m); }) {
  setWindowTitle(QStringLiteral("Monitor"));
  SetDesignedSize(305, 382);
  auto* layout = new QVBoxLayout(Client());
  auto* top = new QHBoxLayout;
  NEW_CONTROL(cbbMonitorSelect, Client());
  cbbMonitorSelect->setMaxVisibleItems(16);
  NEW_CONTROL(btnStayOnTop_NoLang, Client());
  btnStayOnTop_NoLang->setCheckable(true);
  btnStayOnTop_NoLang->setText(QStringLiteral("⊤"));
  top->addWidget(cbbMonitorSelect, 1);
  top->addWidget(btnStayOnTop_NoLang);
  layout->addLayout(top);
  NEW_CONTROL(pmSaveMonitor, this);
  NEW_CONTROL(mniCopyToCLB_NoLang, pmSaveMonitor, QStringLiteral("Copy All To Clipboard"));
  pmSaveMonitor->addAction(mniCopyToCLB_NoLang);
  const char* names[kMonitorGrids] = {"grdBitsMonitor", "grdCNTRMonitor", "grdTIMMonitor", "grdSystem",
                                      "strngrdMasterStat", "sgCOMM_Monitor", "sgErrorBuffer"};
  TTableView** members[kMonitorGrids] = {&grdBitsMonitor, &grdCNTRMonitor, &grdTIMMonitor, &grdSystem,
                                         &strngrdMasterStat, &sgCOMM_Monitor, &sgErrorBuffer};
  for (int g = 0; g < kMonitorGrids; ++g) {
    const auto grid = static_cast<TMonitorGrid>(g);
    auto* view = NewControl<TTableView>(Client(), names[g]);
    auto* model = new TMonitorGridModel(FViews.Cells(grid), grid, view);
    view->setModel(model);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->horizontalHeader()->setStretchLastSection(true);
    if (FExtended) {
      view->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(view, &QWidget::customContextMenuRequested, this,
              [this, view](const QPoint& at) { pmSaveMonitor->popup(view->viewport()->mapToGlobal(at)); });
    }
    layout->addWidget(view, 1);
    FGrids[static_cast<std::size_t>(g)] = view;
    FModels[static_cast<std::size_t>(g)] = model;
    *members[g] = view;
  }
  connect(cbbMonitorSelect, &QComboBox::currentIndexChanged, this, [this] { cbbMonitorSelectChange(); });
  connect(mniCopyToCLB_NoLang, &QAction::triggered, this, [this] { mniCopyToCLB_NoLangClick(); });
  connect(btnStayOnTop_NoLang, &QToolButton::toggled, this, [this](bool down) { btnStayOnTop_NoLangClick(down); });
  if (FThread != nullptr) {
    TOrvanMap map;
    if (GetTOrvanMap(FThread, &map, false)) FViews.SetMap(map);
    Subscribe();
  }
  {
    // Adding the first item to an empty combo box makes it current and would call
    // cbbMonitorSelectChange with the list half filled. The signals stay blocked, and the handler
    // is called once afterwards.
    const QSignalBlocker block(cbbMonitorSelect);
    for (const TMonitorView& v : FViews.Views()) cbbMonitorSelect->addItem(QString::fromStdString(v.Text));
    cbbMonitorSelect->setCurrentIndex(0);
  }
  cbbMonitorSelectChange();
}

TfrmMonitor::~TfrmMonitor() { FSubscription.Reset(); }

// Needs a non-null FThread, which both callers check. The record is handed over, and WndProc later
// recognises its notices by the record's address.
void TfrmMonitor::Subscribe() {
  auto record = std::make_unique<TNotifyWindow>();
  record->Wnd = &FTarget;
  record->Enabled = true;
  FSubscription = FThread->Subscribe(std::move(record));
}

void TfrmMonitor::showEvent(QShowEvent* event) {
  // The constructor has already subscribed before the first showing, so this takes effect after
  // closeEvent dropped the record.
  if (FThread && !FSubscription.Record()) Subscribe();
  TWindowForm::showEvent(event);
}

// An average character width of 9 gives scale 1.5, so widths 80 and 60 become 120 and 90; a width
// of 5 would give less than 1 and is held at 1.0.
void TfrmMonitor::FormShow() {
  // the designed widths were made for a character about 6 pixels wide; a larger font widens them
  const double scale = std::max(1.0, fontMetrics().averageCharWidth() / 6.0);
  int width = 0;
  for (int g = 0; g < kMonitorGrids; ++g) {
    TTableView* view = FGrids[static_cast<std::size_t>(g)];
    int sum = 0;
    for (std::size_t c = 0; c < kDesignedWidths[g].size(); ++c) {
      const int w = static_cast<int>(kDesignedWidths[g][c] * scale);
      view->setColumnWidth(static_cast<int>(c), w);
      sum += w;
    }
    view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The largest need among the grids becomes the minimum of each, so switching views does not
    // change it.
    width = std::max(width, sum + view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth());
  }
  for (TTableView* view : FGrids) view->setMinimumWidth(width);
  // the view list keeps its texts through the form's translation
  const QSignalBlocker block(cbbMonitorSelect);
  const int selected = cbbMonitorSelect->currentIndex();
  for (int i = 0; i < cbbMonitorSelect->count(); ++i)
    cbbMonitorSelect->setItemText(i, QString::fromStdString(FViews.Views()[static_cast<std::size_t>(i)].Text));
  cbbMonitorSelect->setCurrentIndex(selected);
}

TTableView* TfrmMonitor::VisibleGrid() const { return Grid(FViews.SelectedGrid()); }

void TfrmMonitor::cbbMonitorSelectChange() {
  // Select comes first because SelectedGrid follows from it. The grid then reports all its cells:
  // WndProc tells the selected grid's model alone, so this one may have missed changes while
  // hidden.
  FViews.Select(cbbMonitorSelect->currentIndex());
  const TMonitorGrid shown = FViews.SelectedGrid();
  for (int g = 0; g < kMonitorGrids; ++g) FGrids[static_cast<std::size_t>(g)]->setVisible(static_cast<TMonitorGrid>(g) == shown);
  FModels[static_cast<std::size_t>(shown)]->CellsChanged(true);
}

void TfrmMonitor::mniCopyToCLB_NoLangClick() {
  QApplication::clipboard()->setText(QString::fromStdString(FViews.Cells(FViews.SelectedGrid()).CommaText()));
}

void TfrmMonitor::btnStayOnTop_NoLangClick(bool down) {
  // Changing a window flag hides the window in Qt, so a visible one must be shown again; a hidden
  // one stays hidden.
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, down);
  if (shown) show();
}

intptr_t TfrmMonitor::WndProc(const TMessage& message) {
  const TNotifyWindow* record = FSubscription.Record();
  // Notices for another record, or one arriving after the subscription was dropped, are ignored.
  if (message.Msg != WM_COMM_NOTIFY || record == nullptr || message.WParam != reinterpret_cast<uintptr_t>(record) ||
      FThread == nullptr)
    return 0;
  FViews.Refresh(*FThread);
  FModels[static_cast<std::size_t>(FViews.SelectedGrid())]->CellsChanged();
  return 0;
}

void TfrmMonitor::ShowRead(const TServedRead& read) {
  // The grid follows from what was read, not from the selected view, so this may update a hidden
  // grid.
  FViews.FillServed(read);
  FModels[static_cast<std::size_t>(read.Timers ? TMonitorGrid::Timers : TMonitorGrid::Counters)]->CellsChanged();
}

void TfrmMonitor::ShowRead(const TBranchRead& read) {
  FViews.FillBranch(read);
  FModels[static_cast<std::size_t>(TMonitorGrid::Branch)]->CellsChanged();
}

void TfrmMonitor::closeEvent(QCloseEvent* event) {
  TWindowForm::closeEvent(event);
  // A refused close keeps the window open and its subscription with it.
  if (event->isAccepted()) FSubscription.Reset();
}
