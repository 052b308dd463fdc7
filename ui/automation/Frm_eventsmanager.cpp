/*
 * Edits a project's events and the statements inside each one, in a modal window laid over a
 * TEventsManager that owns the data. The left table reads the manager's rows live, while the right
 * panel shows the event at Manager.Selected and a separate copy of its statement rows. A click
 * handler changes the data through the manager or the EventActions_ functions, then refills the
 * tables from it, and where the size may have changed the memory bar is refreshed too. Selection
 * runs both ways, so FSelecting keeps a selection made by code from being taken for the user's.
 * ShowEventsManager gives the order of calls: fill the manager's inputs, Setup, SelectEvent,
 * ShowModal.
 */
#include "ui/automation/Frm_eventsmanager.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Globals.h"
#include "generator/run/GeneratorRun.h"
#include "lang/Fce_language.h"
#include "link/ControllerMapAccess.h"
#include "ui/automation/Frm_eventactionsetup.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/SingleLineDelegate.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The marks have no image list to come from: drawn once, small and plain.
QPixmap LoggedMark() {
  QPixmap p(16, 16);
  // A new QPixmap has undefined content, so it is cleared first; without this the area around the
  // drawing would show stray pixels.
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
  g.setBrush(QColor(0xFF, 0xF0, 0xA0));
  g.drawRect(3, 1, 10, 13);
  // Draws three text lines, at y = 4, 7 and 10; the next step, 13, is past the limit and would
  // touch the lower edge of the sheet.
  for (int y = 4; y <= 11; y += 3) g.drawLine(5, y, 11, y);
  return p;
}

// A globe: the outer circle, a narrower ellipse as its meridians and one line as the equator. The
// half-pixel coordinates run from 1.5 to 14.5, which leaves the pen room inside the 16 pixels.
QPixmap WebMark() {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(0x10, 0x40, 0x90), 1.2));
  g.setBrush(QColor(0xB0, 0xD8, 0xFF));
  g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  g.drawEllipse(QRectF(5, 1.5, 6, 13));
  g.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
  return p;
}

// Puts two marks side by side in one pixmap, since a cell has a single decoration. Two 16 by 16
// marks give one of 32 by 16, which the 40 pixels of the marks column can hold.
QPixmap BothMarks(const QPixmap& a, const QPixmap& b) {
  QPixmap p(a.width() + b.width(), std::max(a.height(), b.height()));
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.drawPixmap(0, 0, a);
  g.drawPixmap(a.width(), 0, b);
  return p;
}

// Red is in the low byte, not the high one as in QRgb, so the value can't be given to QColor
// directly. For example 0x00FF8000 gives red 0, green 128 and blue 255; the top byte is ignored.
QColor FromColourValue(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
}  // namespace

// FBoth is composed from FLogged and FWeb, so those two must be declared before it in the class:
// members are initialised in the order of their declaration, not in the order written here.
TEventRowsModel::TEventRowsModel(TEventsManager& manager, QObject* parent)
    : TTableModel({QStringLiteral("Action"), QString()}, parent),
      FManager(manager),
      FLogged(LoggedMark()),
      FWeb(WebMark()),
      FBoth(BothMarks(FLogged, FWeb)) {}

// Counts the manager's own list, with no copy kept here. Whoever adds, removes or reorders those
// rows must therefore call RowsReset afterwards, as RowsChanged does, or the view goes on with
// indexes that no longer fit.
int TEventRowsModel::RowCount() const { return static_cast<int>(FManager.Rows.size()); }

QString TEventRowsModel::CellText(int row, int column) const {
  if (column != 0 || row < 0 || row >= RowCount()) return {};
  return Q(FManager.Rows[static_cast<std::size_t>(row)]->Caption);
}

// Column 1 carries no text, just the marks, which are asked from the manager at each paint. A
// changed flag thus needs a repaint of the row and nothing stored here. Every other cell and role
// goes to the base model.
QVariant TEventRowsModel::data(const QModelIndex& index, int role) const {
  if (index.isValid() && index.column() == 1 && role == Qt::DecorationRole) {
    const bool logged = FManager.HasLoggedEvent(index.row());
    const bool web = FManager.HasWebEvent(index.row());
    if (logged && web) return FBoth;
    if (logged) return FLogged;
    if (web) return FWeb;
    return {};
  }
  return TTableModel::data(index, role);
}

// Covers both columns, because an edit can change the caption in column 0 as well as the marks in
// column 1.
void TEventRowsModel::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, 1)); }

TEventActionRowsModel::TEventActionRowsModel(QObject* parent)
    : TTableModel({QStringLiteral("Statement"), QStringLiteral("On output"), QStringLiteral("Options")}, parent) {}

int TEventActionRowsModel::RowCount() const { return static_cast<int>(FRows.size()); }

QString TEventActionRowsModel::CellText(int row, int column) const {
  if (row < 0 || row >= RowCount()) return {};
  const TEventActionRow& r = FRows[static_cast<std::size_t>(row)];
  switch (column) {
    case 0: return Q(r.Statement);
    case 1: return Q(r.Target);
    case 2: return Q(r.Options);
    default: return {};
  }
}

// Each row carries a pointer to its action in the event. The rows must be set again after actions
// are added or removed, before Action() is asked for one of them.
void TEventActionRowsModel::SetRows(std::vector<TEventActionRow> rows) {
  FRows = std::move(rows);
  RowsReset();
}

// Takes -1, the value of FocusedActionRow when nothing is focused, and answers null for it, so
// callers test the pointer and not the row.
TEventAction* TEventActionRowsModel::Action(int row) const {
  return row >= 0 && row < RowCount() ? FRows[static_cast<std::size_t>(row)].Action : nullptr;
}

TMemoryBar::TMemoryBar(const TMemoryUsage& usage, QWidget* parent) : QWidget(parent), FUsage(usage) {
  setMinimumHeight(25);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Paints the bar and its text into an image, not straight on the widget, because the exclusive-or
// mode used below is a raster operation, which not every paint device supports.
QImage TMemoryBar::Render(QSize size) const {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.fillRect(0, 0, FUsage.BarWidth(size.width()), size.height(), FromColourValue(FUsage.BarColour()));
  const QString text = FUsage.CountFailed() ? FailedText : Q(FUsage.Text(Debug));
  // White letters on black, combined by exclusive or: dark on the white part, light on the bar.
  QImage letters(size, QImage::Format_RGB32);
  // Black is zero in every channel, and exclusive or with zero changes nothing, so the picture
  // stays as it is wherever there is no letter.
  letters.fill(Qt::black);
  {
    // This painter lives in its own block so that it has finished with the image before the image
    // is drawn into the picture.
    QPainter l(&letters);
    l.setPen(Qt::white);
    // The debug figures are long: a smaller font where the box's own is too wide for them.
    QFont f = font();
    // Shrinks by half a point until the text fits or the size is down to 6. A font set in pixels
    // reports a point size of -1, so the loop ends at once for it. Text still too wide at 6 points
    // gets a negative x and is cut equally at both ends: 240 pixels in a width of 200 start at 100
    // - 120 = -20.
    while (QFontMetrics(f).horizontalAdvance(text) > size.width() && f.pointSizeF() > 6)
      f.setPointSizeF(f.pointSizeF() - 0.5);
    const QFontMetrics metrics(f);
    l.setFont(f);
    const int x = size.width() / 2 - metrics.horizontalAdvance(text) / 2;
    const int y = size.height() / 2 - metrics.height() / 2;
    // drawText wants the baseline, while y is the top of the text, hence the ascent. With a height
    // of 25, a font height of 15 and an ascent of 12, y is 12 - 7 = 5 and the baseline 17.
    l.drawText(x, y + metrics.ascent(), text);
  }
  // White over white gives black, and white over the bar gives the complement of its colour:
  // 0x0000C0 turns into 0xFFFF3F. A letter cut by the end of the bar thus changes colour in the
  // middle and stays readable.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.drawImage(0, 0, letters);
  return picture;
}

void TMemoryBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Render(size()));
}

// context.Questions is dereferenced here, so it must not be null.
TfrmEventsManager::TfrmEventsManager(QWidget* owner, TEventsManagerMain main, const TWindowContext& context)
    : TDialogForm(owner, "frmEventsManager", context.Language),
      FMain(std::move(main)),
      FContext(context),
      FQuestions(*context.Questions) {
  setWindowTitle(QStringLiteral("Action/statement manager"));
  SetDesignedSize(782, 616);
  setMinimumSize(790, 650);
  auto* layout = new QVBoxLayout(this);
  // Created before BuildLeft and BuildRight, which make their panels as its children and add them
  // to it. Their order of calling makes the left panel index 0 and the right one index 1, as the
  // stretch factors below expect.
  NEW_CONTROL(splSplitter_NoLang, this, Qt::Horizontal);
  layout->addWidget(splSplitter_NoLang, 1);
  BuildLeft();
  BuildRight();
  // Extra width goes to the right panel, and the list keeps its own when the window is widened.
  splSplitter_NoLang->setStretchFactor(0, 0);
  splSplitter_NoLang->setStretchFactor(1, 1);
  splSplitter_NoLang->setChildrenCollapsible(false);

  NEW_CONTROL(pnlButtons, this);
  auto* buttons = new QHBoxLayout(pnlButtons);
  buttons->setContentsMargins(5, 5, 5, 5);
  buttons->addStretch();
  NEW_CONTROL(btnOK_GlobalLang, pnlButtons, QStringLiteral("OK"));
  NEW_CONTROL(btnCancel_GlobalLang, pnlButtons, QStringLiteral("Cancel"));
  for (QPushButton* b : {btnOK_GlobalLang, btnCancel_GlobalLang}) {
    b->setMinimumWidth(115);
    buttons->addWidget(b);
  }
  layout->addWidget(pnlButtons);
  BindModalResult(btnOK_GlobalLang, mrOk);
  BindModalResult(btnCancel_GlobalLang, mrCancel);
  BuildMenu();

  // Turns messages sent to the manager's UsageTarget into calls of WndProc on this form. The form
  // owns the target and the manager holds a plain pointer to it, which the destructor takes back.
  FWindowTarget = std::make_unique<TQtMessageTarget>(this, [this](const TMessage& m) { return WndProc(m); });
  Manager.UsageTarget = FWindowTarget.get();
  // The manager asks through this callback and so needs no widget of its own. The text is looked
  // up by key, with the given default where there is no translation, and the title is that of the
  // settings box.
  Manager.AskYesNo = [this](const char* key, const char* defaultText) {
    const std::string text = GlobalTextOr(Texts(), key, defaultText);
    return FQuestions.Confirm(this, text, grpNastaveniUdalosti->title().toStdString());
  };
  // Measures by running the generator over the lists the manager holds at that moment, so unsaved
  // edits count. The debug switch is copied into the lambda, and the manager comes as an argument,
  // so nothing of the form is captured.
  Manager.Count = [debug = FContext.Switches.Debug](TEventsManager& m, TMessageTarget* progress,
                                                    std::vector<std::string>* messages) {
    TGeneratorOptions options;
    options.DebugMode = debug;
    options.Messages = messages;
    return GenerujSouborProNahraniDoPLC(m.ProjectIni, nullptr, progress, m.Hardware, &m.Events, m.LightingGroups,
                                        m.BinaryGroups, m.TimePrograms, m.TimeActions, nullptr, m.AlarmSetup,
                                        m.GsmSetup, options);
  };
  SetOnCloseQuery([this](TModalResult& result) { return CloseQuery(result); });
}

// The body runs before the members are destroyed, so the manager loses its pointer while the
// target still exists.
TfrmEventsManager::~TfrmEventsManager() { Manager.UsageTarget = nullptr; }

TGlobalTextProvider* TfrmEventsManager::Texts() const { return Language(); }

void TfrmEventsManager::BuildLeft() {
  NEW_CONTROL(pnlLeft_NoLang, splSplitter_NoLang);
  auto* l = new QVBoxLayout(pnlLeft_NoLang);
  l->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(lblSeznamUdalosti, pnlLeft_NoLang, QStringLiteral("List of actions"));
  l->addWidget(lblSeznamUdalosti);
  NEW_CONTROL(tvSeznamUdalosti, pnlLeft_NoLang);
  FRows = new TEventRowsModel(Manager, tvSeznamUdalosti);
  tvSeznamUdalosti->setModel(FRows);
  tvSeznamUdalosti->setItemDelegate(new TSingleLineDelegate(tvSeznamUdalosti));
  tvSeznamUdalosti->SetColumnWidths({220, 40});
  tvSeznamUdalosti->horizontalHeader()->hide();
  tvSeznamUdalosti->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  tvSeznamUdalosti->setSelectionMode(QAbstractItemView::SingleSelection);
  tvSeznamUdalosti->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvSeznamUdalosti->setContextMenuPolicy(Qt::CustomContextMenu);
  l->addWidget(tvSeznamUdalosti, 1);
  auto* row = new QHBoxLayout;
  NEW_CONTROL(btnAddNewEvent, pnlLeft_NoLang, QStringLiteral("Add new action"));
  NEW_CONTROL(btnAddCopyEvent, pnlLeft_NoLang, QStringLiteral("Add action copy"));
  row->addWidget(btnAddNewEvent);
  row->addStretch();
  row->addWidget(btnAddCopyEvent);
  l->addLayout(row);
  splSplitter_NoLang->addWidget(pnlLeft_NoLang);
  connect(btnAddNewEvent, &QPushButton::clicked, this, [this] { btnAddNewEventClick(false); });
  connect(btnAddCopyEvent, &QPushButton::clicked, this, [this] { btnAddNewEventClick(true); });
  // Connected after setModel, because a view gets a new selection model with its model; a
  // connection made earlier would hang on the old one.
  connect(tvSeznamUdalosti->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // During ShowSelection the change comes from the manager itself. Passing it back would
            // select again and fill the right panel twice.
            if (FSelecting) return;
            Manager.Select(current.isValid() ? current.row() : -1);
            FillRightPanel();
          });
  // A right click first makes the row under it current, so that the menu acts on the row the user
  // points at. On empty space the earlier selection stays. The ticks of the group items are
  // brought up to date before the menu opens.
  connect(tvSeznamUdalosti, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = tvSeznamUdalosti->indexAt(at);
    if (index.isValid()) tvSeznamUdalosti->setCurrentIndex(index);
    pmEventListMenu_NoLangPopup();
    pmEventListMenu_NoLang->popup(tvSeznamUdalosti->viewport()->mapToGlobal(at));
  });
}

void TfrmEventsManager::BuildRight() {
  NEW_CONTROL(pnlRight_NoLang, splSplitter_NoLang);
  auto* l = new QVBoxLayout(pnlRight_NoLang);
  l->setContentsMargins(0, 0, 0, 0);
  pbMemory_NoLang = NewControl<TMemoryBar>(pnlRight_NoLang, "pbMemory_NoLang", Manager.Usage);
  pbMemory_NoLang->Debug = FContext.Switches.Debug;
  l->addWidget(pbMemory_NoLang);
  NEW_CONTROL(grpNastaveniUdalosti, pnlRight_NoLang, QStringLiteral("Setup action"));
  auto* g = new QVBoxLayout(grpNastaveniUdalosti);
  NEW_CONTROL(lblEventName, grpNastaveniUdalosti, QStringLiteral("Event name"));
  NEW_CONTROL(edtEventName, grpNastaveniUdalosti);
  lblEventName->setBuddy(edtEventName);
  g->addWidget(lblEventName);
  g->addWidget(edtEventName);
  NEW_CONTROL(chkUdalostLogovat, grpNastaveniUdalosti, QStringLiteral("Log this statement"));
  NEW_CONTROL(chkCanUseEventOnWWW, grpNastaveniUdalosti, QStringLiteral("Use this event on the web pages"));
  NEW_CONTROL(chkUseEventForScada, grpNastaveniUdalosti, QStringLiteral("Exprot event for SCADA software"));
  for (QCheckBox* c : {chkUdalostLogovat, chkCanUseEventOnWWW, chkUseEventForScada}) {
    g->addWidget(c);
    // clicked comes from the user and not from setChecked, so loading an event into the boxes does
    // not write it back. The name field uses textEdited for the same reason.
    connect(c, &QCheckBox::clicked, this, [this] { edtEventNameChange(true); });
  }
  BuildActions(g);
  grpNastaveniUdalosti->hide();
  l->addWidget(grpNastaveniUdalosti, 1);
  // Takes up the free height while the settings box is hidden, which keeps the memory bar at the
  // top of the panel.
  l->addStretch(0);
  splSplitter_NoLang->addWidget(pnlRight_NoLang);
  connect(edtEventName, &QLineEdit::textEdited, this, [this] { edtEventNameChange(false); });
}

// The layout is cast without a check, so the caller must pass a QVBoxLayout, as BuildRight does.
void TfrmEventsManager::BuildActions(QLayout* layout) {
  auto* g = static_cast<QVBoxLayout*>(layout);
  NEW_CONTROL(lblSeznamPovelu, grpNastaveniUdalosti, QStringLiteral("Statements of the action"));
  g->addWidget(lblSeznamPovelu);
  NEW_CONTROL(lvUdalostiSeznamPovelu, grpNastaveniUdalosti);
  FActions = new TEventActionRowsModel(lvUdalostiSeznamPovelu);
  lvUdalostiSeznamPovelu->setModel(FActions);
  lvUdalostiSeznamPovelu->setItemDelegate(new TSingleLineDelegate(lvUdalostiSeznamPovelu));
  lvUdalostiSeznamPovelu->SetColumnWidths({170, 170, 120});
  lvUdalostiSeznamPovelu->horizontalHeader()->setStretchLastSection(true);
  lvUdalostiSeznamPovelu->setSelectionMode(QAbstractItemView::SingleSelection);
  lvUdalostiSeznamPovelu->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lblSeznamPovelu->setBuddy(lvUdalostiSeznamPovelu);
  g->addWidget(lvUdalostiSeznamPovelu, 1);
  NEW_CONTROL(lblHWInfo_NoLang, grpNastaveniUdalosti);
  lblHWInfo_NoLang->setWordWrap(true);
  g->addWidget(lblHWInfo_NoLang);
  auto* row = new QHBoxLayout;
  NEW_CONTROL(btnEventAdd, grpNastaveniUdalosti, QStringLiteral("Add"));
  NEW_CONTROL(btnEventEdit, grpNastaveniUdalosti, QStringLiteral("Edit"));
  NEW_CONTROL(btnEventDelete, grpNastaveniUdalosti, QStringLiteral("Delete"));
  NEW_CONTROL(btnEventClear, grpNastaveniUdalosti, QStringLiteral("Delete all"));
  NEW_CONTROL(btnDuplicate, grpNastaveniUdalosti, QStringLiteral("Duplicate"));
  NEW_CONTROL(btnMoveUP, grpNastaveniUdalosti, QStringLiteral("Up"));
  NEW_CONTROL(btnMoveDOWN, grpNastaveniUdalosti, QStringLiteral("Down"));
  // Two rows, so that the panel stays narrow enough in Czech at a large font.
  for (QPushButton* b : {btnEventAdd, btnEventEdit, btnEventDelete, btnEventClear}) row->addWidget(b);
  row->addStretch();
  g->addLayout(row);
  auto* moves = new QHBoxLayout;
  for (QPushButton* b : {btnDuplicate, btnMoveUP, btnMoveDOWN}) moves->addWidget(b);
  moves->addStretch();
  g->addLayout(moves);
  connect(btnEventAdd, &QPushButton::clicked, this, [this] { OnAddEvent(false); });
  connect(btnEventEdit, &QPushButton::clicked, this, [this] { OnAddEvent(true); });
  connect(lvUdalostiSeznamPovelu, &QAbstractItemView::doubleClicked, this, [this] { OnAddEvent(true); });
  connect(btnEventDelete, &QPushButton::clicked, this, [this] { btnEventDeleteClick(false); });
  connect(btnEventClear, &QPushButton::clicked, this, [this] { btnEventDeleteClick(true); });
  connect(btnDuplicate, &QPushButton::clicked, this, [this] { imgDuplicateEventClick(TEventActionMove::Duplicate); });
  connect(btnMoveUP, &QPushButton::clicked, this, [this] { imgDuplicateEventClick(TEventActionMove::Up); });
  connect(btnMoveDOWN, &QPushButton::clicked, this, [this] { imgDuplicateEventClick(TEventActionMove::Down); });
  connect(lvUdalostiSeznamPovelu->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { lvUdalostiSeznamPoveluChange(); });
}

// Gathered anew at each call, so the lists are those the manager has now. The values are matched
// by position and must follow the field order of TEventActionLists.
TEventActionLists TfrmEventsManager::ActionLists() {
  return {Manager.Hardware,       &Manager.Events,     Manager.TimePrograms, Manager.LightingGroups,
          Manager.BinaryGroups,   Manager.GsmSetup,    &Manager.IRCodeList,  Texts()};
}

int TfrmEventsManager::FocusedActionRow() const {
  const QModelIndex current = lvUdalostiSeznamPovelu->currentIndex();
  return current.isValid() ? current.row() : -1;
}

// Rebuilds the statement rows of the selected event and puts the focus back. It also works without
// a selected event, when the table is simply emptied.
void TfrmEventsManager::FillActions() {
  lblHWInfo_NoLang->clear();
  lblHWInfo_NoLang->setToolTip(QString());
  TMasterEventList* event = Manager.SelectedEvent();
  // Read before SetRows, because replacing the rows can drop the view's current index. After a
  // deletion this row may lie past the new end, so EventActions_RowToSelect gets the new count
  // along with it.
  const int before = FocusedActionRow();
  FActions->SetRows(event ? EventActionRows(*event, ActionLists()) : std::vector<TEventActionRow>{});
  const int row = EventActions_RowToSelect(before, FActions->RowCount());
  if (row >= 0) {
    const QModelIndex index = FActions->index(row, 0);
    lvUdalostiSeznamPovelu->setCurrentIndex(index);
    lvUdalostiSeznamPovelu->scrollTo(index);
  }
  // Called directly as well, since with no row to select no change of the current row can be
  // relied on to refresh the hardware text.
  lvUdalostiSeznamPoveluChange();
}

void TfrmEventsManager::lvUdalostiSeznamPoveluChange() {
  const TEventAction* action = FActions->Action(FocusedActionRow());
  QString text;
  if (action) {
    const TIOAddress target = TIOAddress::FromFileValue(action->TargetIO);
    text = Q(HW_GetIOParamsText(Manager.Hardware, &target));
  }
  lblHWInfo_NoLang->setText(text);
  lblHWInfo_NoLang->setToolTip(text);
}

// Adds a statement or edits the focused one; the two differ in action, which stays null when
// adding. Setup and EventActions_Store receive that same null, and a new statement starts with
// code 0 and a default address.
void TfrmEventsManager::OnAddEvent(bool edit) {
  Manager.Modified = true;
  TMasterEventList* event = Manager.SelectedEvent();
  if (!event) return;
  TEventAction* action = nullptr;
  if (edit) {
    action = FActions->Action(FocusedActionRow());
    if (!action) return;
  }
  {
    TfrmEventActionSetup editor(this, FContext);
    editor.ProjectIni = Manager.ProjectIni;
    editor.Presenter.LightingGroups = Manager.LightingGroups;
    editor.Presenter.BinaryGroups = Manager.BinaryGroups;
    editor.Presenter.GsmSetup = Manager.GsmSetup;
    editor.Presenter.IRCodeList = &Manager.IRCodeList;
    editor.Presenter.TimePrograms = Manager.TimePrograms;
    editor.Setup(Manager.Hardware, &Manager.Events, action, action ? action->Code : 0,
                 action ? TIOAddress::FromFileValue(action->TargetIO) : TIOAddress());
    if (editor.ShowModal() == mrOk) {
      // A new statement has no row yet, so the rows are rebuilt here and the focus is put on it.
      // FillActions below then finds that row as the focused one and keeps it. An edited statement
      // already has the focus.
      if (TEventAction* stored = EventActions_Store(*event, action, editor.Choice()); stored && !action) {
        FActions->SetRows(EventActionRows(*event, ActionLists()));
        lvUdalostiSeznamPovelu->setCurrentIndex(FActions->index(EventActions_RowOf(*event, stored), 0));
      }
    }
  }
  FillActions();
  // The count comes before UpdateBar, which shows what the manager has last counted.
  Manager.RecountMemoryUsed();
  UpdateBar();
  FRows->RowChanged(Manager.Selected);
  lvUdalostiSeznamPovelu->setFocus();
}

void TfrmEventsManager::btnEventDeleteClick(bool all) {
  TMasterEventList* event = Manager.SelectedEvent();
  if (!event) return;
  Manager.Modified = true;
  const TEventAction* action = FActions->Action(FocusedActionRow());
  // With no AskYesNo set the answer is no, and nothing is deleted.
  const bool yes = Manager.AskYesNo && Manager.AskYesNo(all ? GlobalKey("textMSG_SmazatPovelyVsechnyConfirm")
                                                            : GlobalKey("textMSG_SmazatPovelUDalostiConfirm"),
                                                        "smazat?");
  if (!yes) return;
  if (all)
    EventActions_Clear(*event);
  else
    EventActions_Delete(*event, action);
  // The rows still carry pointers taken before the removal, so they are replaced before anything
  // asks for the focused action again.
  FillActions();
  Manager.RecountMemoryUsed();
  UpdateBar();
  FRows->RowChanged(Manager.Selected);
}

// Serves Duplicate, Up and Down. EventActions_Move returns the row to focus afterwards, and a
// negative value ends the method before anything is marked as changed.
void TfrmEventsManager::imgDuplicateEventClick(TEventActionMove move) {
  TMasterEventList* event = Manager.SelectedEvent();
  const int row = FocusedActionRow();
  if (!event || row < 0) return;
  const int select = EventActions_Move(*event, row, move);
  if (select < 0) return;
  Manager.Modified = true;
  event->Changed = true;
  // Painting is held back between the reset and the new selection, so the table does not flash
  // without a focused row.
  lvUdalostiSeznamPovelu->setUpdatesEnabled(false);
  FActions->SetRows(EventActionRows(*event, ActionLists()));
  lvUdalostiSeznamPovelu->setCurrentIndex(FActions->index(select, 0));
  lvUdalostiSeznamPovelu->setUpdatesEnabled(true);
  lvUdalostiSeznamPoveluChange();
  lvUdalostiSeznamPovelu->setFocus();
}

void TfrmEventsManager::BuildMenu() {
  NEW_CONTROL(pmEventListMenu_NoLang, this);
  NEW_CONTROL(mniEnlistment, pmEventListMenu_NoLang, QStringLiteral("Action assignement"));
  pmEventListMenu_NoLang->addMenu(mniEnlistment);
  for (const TEventGroupItem& item : EventsManagerGroupItems()) {
    auto* a = NewControl<QAction>(mniEnlistment, item.Name, QString::fromUtf8(item.Text));
    a->setCheckable(true);
    mniEnlistment->addAction(a);
    // Copied to a local and captured by value, because the handler runs long after the loop, when
    // item no longer exists.
    const uint32_t bit = item.Bit;
    connect(a, &QAction::triggered, this, [this, bit] { mniGroupClick(bit); });
    // Kept in the order of EventsManagerGroupItems, as pmEventListMenu_NoLangPopup pairs the two
    // lists by index.
    GroupItems.push_back(a);
  }
  NEW_CONTROL(mniDeleteEvents, pmEventListMenu_NoLang, QStringLiteral("Delete action"));
  NEW_CONTROL(mniDeleteAllEvents, pmEventListMenu_NoLang, QStringLiteral("Delete all actions"));
  NEW_CONTROL(mniN2NoLang, pmEventListMenu_NoLang);
  mniN2NoLang->setSeparator(true);
  NEW_CONTROL(mniMoveUp, pmEventListMenu_NoLang, QStringLiteral("Make before"));
  NEW_CONTROL(mniMoveDown, pmEventListMenu_NoLang, QStringLiteral("Make later"));
  NEW_CONTROL(mniSort, pmEventListMenu_NoLang, QStringLiteral("Sort"));
  mniMoveUp->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+U")));
  mniMoveDown->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+D")));
  for (QAction* a : {mniDeleteEvents, mniDeleteAllEvents, mniN2NoLang, mniMoveUp, mniMoveDown, mniSort})
    pmEventListMenu_NoLang->addAction(a);
  // The move shortcuts work while the window has the focus, not only in the open menu.
  addAction(mniMoveUp);
  addAction(mniMoveDown);
  connect(mniDeleteEvents, &QAction::triggered, this, [this] { mniDeleteEventsClick(); });
  connect(mniDeleteAllEvents, &QAction::triggered, this, [this] { mniDeleteAllEventsClick(); });
  connect(mniMoveUp, &QAction::triggered, this, [this] { OnMoveClick(-1); });
  connect(mniMoveDown, &QAction::triggered, this, [this] { OnMoveClick(+1); });
  connect(mniSort, &QAction::triggered, this, [this] { mniSortClick(); });
}

// Hands the project and the controller's data sizes to the manager, then shows the outcome. The
// table and the bar are refreshed whether or not the manager's Setup succeeded, and the caller
// gets its answer.
bool TfrmEventsManager::Setup(TMemIniFile* projectIni, std::unique_ptr<TMasterEventList> newEvent,
                              const TGroupList* lightingGroups, const TGroupList* binaryGroups) {
  TEventsManagerSetup s;
  s.ProjectIni = projectIni;
  s.NewEvent = std::move(newEvent);
  s.LightingGroups = lightingGroups;
  s.BinaryGroups = binaryGroups;
  // An empty list stands in for a missing one, so the manager is given a valid pointer in either
  // case.
  s.Hardware = FMain.HardwareList ? FMain.HardwareList : &FNoModules;
  // The project's file name is preferred. The name of the INI file is used when that is empty and
  // an INI was given; with neither, the name stays empty.
  s.TimeProgramsFile = FMain.ProjectFile.empty() && projectIni ? projectIni->FileName() : FMain.ProjectFile;
  TOrvanMap map;
  GetTOrvanMap(FMain.CommThread, &map, false);
  s.Map = {map.Word(TOrvanMap::LenDataSpaceNoREM), map.Word(TOrvanMap::LenDataSpaceREM),
           map.Word(TOrvanMap::LenFBcode)};
  const bool ok = Manager.Setup(std::move(s));
  RowsChanged();
  UpdateBar();
  return ok;
}

std::string TfrmEventsManager::SelectEvent(std::string_view guid) {
  const std::string found = Manager.SelectEvent(guid);
  ShowSelection();
  return found;
}

void TfrmEventsManager::FormShow() {
  // The designed minimum widths, or what the translated texts need when that is more.
  ensurePolished();
  for (QPushButton* b : {btnAddNewEvent, btnAddCopyEvent})
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 3 * b->fontMetrics().averageCharWidth());
  // Room for both buttons next to each other. Widths of 150 and 160 with a spacing of 6 give 150 +
  // 160 + 12 = 322, which then wins over the designed 280.
  const int buttons = btnAddNewEvent->minimumWidth() + btnAddCopyEvent->minimumWidth() + 2 * style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
  pnlLeft_NoLang->setMinimumWidth(std::max({280, buttons, pnlLeft_NoLang->minimumSizeHint().width()}));
  // the settings are hidden until an action is chosen, and do not count in the panel's own minimum
  pnlRight_NoLang->setMinimumWidth(std::max({498, pnlRight_NoLang->minimumSizeHint().width(),
                                             grpNastaveniUdalosti->minimumSizeHint().width()}));
  // Shown off the screen (a first open prepared), the manager tells nothing: it is dropped unseen.
  if (Manager.EventsFileUnreadable && !testAttribute(Qt::WA_DontShowOnScreen))
    FQuestions.Tell(this,
                    GlobalTextOr(Texts(), GlobalKey("textMSG_EventsFileUnreadable"),
                                 "The events file could not be read; the list shows none of its events:") +
                        " " + Manager.EventsFileName(),
                    true);
}

// WM_VIEW_UPDATE asks for a fresh count. Any other message is offered to the manager, and the bar
// is redrawn if the manager took it.
intptr_t TfrmEventsManager::WndProc(const TMessage& message) {
  if (message.Msg == WM_VIEW_UPDATE) {
    Manager.RecountMemoryUsed();
    UpdateBar();
  } else if (Manager.HandleUsageMessage(message)) {
    UpdateBar();
  }
  return 0;
}

void TfrmEventsManager::UpdateBar() {
  pbMemory_NoLang->FailedText =
      Q(GlobalTextOr(Texts(), GlobalKey("textMSG_MemoryCountFailed"), "count failed"));
  // Set to an empty text when the count succeeded, so the reason of an earlier failure does not
  // linger.
  pbMemory_NoLang->setToolTip(Manager.Usage.CountFailed() ? Q(Manager.Usage.FailReason()) : QString());
  pbMemory_NoLang->update();
}

// Needed after every change in the number or order of the manager's rows. The reset loses the
// view's current row, so ShowSelection sets it again from Manager.Selected.
void TfrmEventsManager::RowsChanged() {
  FRows->RowsReset();
  ShowSelection();
}

void TfrmEventsManager::ShowSelection() {
  FSelecting = true;
  if (Manager.Selected >= 0)
    tvSeznamUdalosti->setCurrentIndex(FRows->index(Manager.Selected, 0));
  else {
    // Qt keeps the current index and the selection apart, so both are cleared; otherwise a row
    // could stay highlighted with no event selected.
    tvSeznamUdalosti->selectionModel()->clearCurrentIndex();
    tvSeznamUdalosti->clearSelection();
  }
  FSelecting = false;
  // The guarded signal did not fill the panel, so it is done here, once.
  FillRightPanel();
}

void TfrmEventsManager::FillRightPanel() {
  const TMasterEventList* event = Manager.SelectedEvent();
  grpNastaveniUdalosti->setVisible(event != nullptr);
  if (!event) {
    // Empties the hidden table too, so that no pointers to the actions of an event that may be
    // gone are left in it.
    FActions->SetRows({});
    return;
  }
  // True just while the controls are loaded from the event. The return for a missing event comes
  // before it is set, so it cannot stay on.
  Manager.Filling = true;
  edtEventName->setText(Q(event->Caption));
  chkUdalostLogovat->setChecked(event->LogEvent);
  chkCanUseEventOnWWW->setChecked(event->CanUseOnWWW);
  chkUseEventForScada->setChecked(event->UseForScada);
  FillActions();
  Manager.Filling = false;
}

void TfrmEventsManager::btnAddNewEventClick(bool copy) {
  // Set before AddEvent, so the translated name is there when the manager creates the event.
  Manager.NewEventCaption = GlobalTextOr(Texts(), GlobalKey("txtNewEvent"), "new event");
  Manager.AddEvent(copy);
  RowsChanged();
  edtEventName->setFocus();
}

// Sends the name and all three flags together, whichever of them changed. A click on a box also
// refreshes the bar and moves the focus to the list; while a name is being typed, the focus has to
// stay in the field.
void TfrmEventsManager::edtEventNameChange(bool fromCheckBox) {
  Manager.SetCaptionAndFlags(edtEventName->text().toStdString(), chkUdalostLogovat->isChecked(),
                             chkCanUseEventOnWWW->isChecked(), chkUseEventForScada->isChecked(), fromCheckBox);
  if (Manager.Selected >= 0) FRows->RowChanged(Manager.Selected);
  if (fromCheckBox) {
    UpdateBar();
    tvSeznamUdalosti->setFocus();
  }
}

void TfrmEventsManager::pmEventListMenu_NoLangPopup() {
  const TMasterEventList* event = Manager.SelectedEvent();
  mniEnlistment->setEnabled(event != nullptr);
  const auto items = EventsManagerGroupItems();
  for (std::size_t i = 0; i < GroupItems.size(); ++i)
    GroupItems[i]->setChecked(event && (event->GroupMask & items[i].Bit) != 0);
}

// The menu item flips its own tick on the click; the next opening of the menu sets it again from
// the event's mask.
void TfrmEventsManager::mniGroupClick(uint32_t bit) { Manager.ToggleGroupBit(bit); }

void TfrmEventsManager::mniDeleteEventsClick() {
  if (!Manager.DeleteSelected()) return;
  RowsChanged();
  UpdateBar();
}

void TfrmEventsManager::mniDeleteAllEventsClick() {
  if (!Manager.DeleteAll()) return;
  RowsChanged();
  UpdateBar();
}

// The manager moves its selection index along with the answer it gives, and RowsChanged shows
// whichever row that index names.
void TfrmEventsManager::OnMoveClick(int step) {
  if (Manager.MoveSelected(step)) RowsChanged();
}

void TfrmEventsManager::mniSortClick() {
  Manager.Sort();
  RowsChanged();
}

bool TfrmEventsManager::CloseQuery(TModalResult& result) {
  // Starts as whether OK was pressed and is looked at again after the manager's answer. If it is
  // true then, the window closes with mrOk, whichever button began the closing.
  bool ok = result == mrOk;
  std::string error;
  const bool closes = Manager.CloseQuery(
      ok, FContext.Switches.TradeFair,
      [this] {
        switch (FQuestions.Ask(this, "", mbYesNoCancel)) {
          case mrYes: return TEventsManagerAnswer::Yes;
          case mrNo: return TEventsManagerAnswer::No;
          // Anything other than Yes or No, such as dismissing the question, counts as Cancel.
          default: return TEventsManagerAnswer::Cancel;
        }
      },
      Texts(), &error);
  if (!closes) {
    // A refusal without an error text, as after a cancelled question, keeps the window open
    // without a further message.
    if (!error.empty()) FQuestions.Tell(this, error, true);
    return false;
  }
  if (ok) result = mrOk;
  return true;
}

// Runs the whole dialog for a caller. The form and its manager live on the stack, so the objects
// behind the request's pointers must outlast this call, and the caller gets just the result and a
// GUID.
TEventsManagerResult ShowEventsManager(QWidget* owner, const TEventsManagerMain& main,
                                       const TEventsManagerRequest& request, const TWindowContext& context) {
  TfrmEventsManager form(owner, main, context);
  // The caller's set-ups count with its unsaved edits; the form goes with this call, and so do they.
  form.Manager.AlarmSetup = request.AlarmSetup;
  form.Manager.GsmSetup = request.GsmSetup;
  if (request.TimePrograms) form.Manager.SetTimePrograms(request.TimePrograms);
  std::unique_ptr<TMasterEventList> event;
  if (request.NewEvent) {
    const TNewEvent& e = *request.NewEvent;
    // The constructor is told whether a GUID is lacking; one that the caller gave is then assigned
    // over whatever the object started with.
    event = std::make_unique<TMasterEventList>(e.GUID.empty());
    if (!e.GUID.empty()) event->GUID = e.GUID;
    event->Caption = e.Caption;
    event->GroupMask = e.GroupMask;
  }
  // Worked out before Setup, because event is moved into that call and is null afterwards. The
  // requested GUID comes first, then that of the new event, and otherwise an empty one.
  const std::string preselected =
      !request.PreselectedGUID.empty() ? request.PreselectedGUID : event ? event->GUID : std::string();
  form.Setup(request.ProjectIni ? request.ProjectIni : context.ProjectIni, std::move(event), request.LightingGroups,
             request.BinaryGroups);
  TEventsManagerResult result;
  // Taken before the dialog runs, so it names the event found at opening; a different row chosen
  // later by the user does not alter it.
  result.GUID = form.SelectEvent(preselected);
  result.Result = form.ShowModal();
  return result;
}
