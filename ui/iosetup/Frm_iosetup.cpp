/*
 * Builds the IO set-up dialog in code, fills its pages from State and has State save the edits.
 * The constructor makes the controls, Setup loads a project into them, and pgcMainSetupChange
 * refills the page in view, again after a page change, a shortcut or the closing of the unit
 * filter. State.Updating and State.Loading stand while controls are filled, FSwitching while code
 * turns the pages. When there is a link, showEvent subscribes to its notices and WndProc passes
 * them on; the subscription must end before the window does.
 */
#include "ui/iosetup/Frm_iosetup.h"
#include "ui/iosetup/PointPageHelpers.h"
#include "ui/iosetup/SettingsScroll.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "automation/Gsm.h"
#include "common/Globals.h"
#include "lang/Fce_language.h"
#include "link/Plccommthread.h"
#include "model/AnalogInputTypes.h"
#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/TextUtils.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/SingleLineDelegate.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// A state that is neither ucChecked nor ucPartly gives the empty box, so the constructor can ask
// for an icon for each index from 0 to 3.
QIcon CheckIcon(int state) {
  QPixmap pm(13, 13);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setPen(Qt::darkGray);
  // With a pen one pixel wide, a rectangle of width 12 covers the pixels 0 to 12, which is the
  // whole edge of the 13 pixel pixmap.
  p.drawRect(0, 0, 12, 12);
  if (state == ucChecked) {
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(3, 6, 5, 9);
    p.drawLine(5, 9, 10, 3);
  } else if (state == ucPartly) {
    p.fillRect(3, 3, 7, 7, Qt::gray);
  }
  return QIcon(pm);
}

// A condition's code with the key of its text; FillConditionLists also shows the key itself when
// the language has no text for it.
struct TConditionItem {
  int Code;
  const char* Key;
};
// Searched by code, so the order here does not set the order in a combo. A code that is asked for
// but has no line here is left out of the combo without a message.
constexpr TConditionItem kConditions[] = {{ifEqual, GlobalKey("ifEqual")},
                                          {ifNotEqual, GlobalKey("ifNotEqual")},
                                          {ifGreaterThan, GlobalKey("ifGreaterThan")},
                                          {ifGreaterThanOrEqual, GlobalKey("ifGreaterThanOrEqual")},
                                          {ifLessThen, GlobalKey("ifLessThen")},
                                          {ifLessThanOrEqual, GlobalKey("ifLessThanOrEqual")},
                                          {ifAND, GlobalKey("ifAND")},
                                          {ifOR, GlobalKey("ifOR")},
                                          {ifNone, GlobalKey("ifNone")}};
}  // namespace

TPointRowsModel::TPointRowsModel(std::initializer_list<QString> columns, QObject* parent) : TTableModel(columns, parent) {}

// Column 0 is the caption and column n reads SubItems[n - 1], so column 3 reads SubItems[2]. A row
// with fewer sub-items shows an empty cell there. The row itself is not checked and must exist.
QString TPointRowsModel::CellText(int row, int column) const {
  const TPointRow& r = Rows[row];
  if (column == 0) return Q(r.Caption);
  const std::size_t i = static_cast<std::size_t>(column - 1);
  return i < r.SubItems.size() ? Q(r.SubItems[i]) : QString();
}

QVariant TPointRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= RowCount()) return {};
  // The same address is given for each column, so a caller can identify the point from whichever
  // cell it holds.
  if (role == Qt::UserRole) return QVariant::fromValue<uint32_t>(Rows[index.row()].Address);
  // Column 3 is the state in the lists that begin with module and group. Counters and timers have
  // two columns and never come here. While StateBit is not set, the base model decides the look.
  if ((role == Qt::ForegroundRole || role == Qt::FontRole) && index.column() == 3 && StateBit) {
    // The raw image bit: set green and bold, clear red; the text is the live value's.
    const std::optional<bool> bit = StateBit(index.row());
    if (bit && role == Qt::ForegroundRole) return QColor(*bit ? Qt::darkGreen : Qt::red);
    if (bit && *bit) {
      QFont font;
      font.setBold(true);
      return font;
    }
    // Reached when the bit is unknown, or when it is clear and the font is asked for: an empty
    // value keeps the view's own look.
    return {};
  }
  if (role == Qt::DecorationRole && index.column() == 0 && Rows[index.row()].Changed) return iosetup_pages::ChangedMarkIcon();
  return TTableModel::data(index, role);
}

// For rows that were changed in place: the views read the cells again and keep their selection,
// which SetRows would lose. The number of rows must be the same as before, because dataChanged
// announces no added or removed rows. The test for an empty list avoids a range that ends at row
// -1.
void TPointRowsModel::RowsEdited() {
  if (Rows.empty()) return;
  emit dataChanged(index(0, 0), index(RowCount() - 1, columnCount() - 1));
}

// A reset makes an attached view forget its selection and current row; FillPointList therefore
// notes the selected row before the call and restores it afterwards.
void TPointRowsModel::SetRows(std::vector<TPointRow> rows) {
  beginResetModel();
  Rows = std::move(rows);
  endResetModel();
}

// Questions is bound as a reference, so the context must carry one that lives as long as the
// window. Openers may be null. The controls are made here once; the project's data comes later,
// through Setup.
TfrmIOSetup::TfrmIOSetup(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmIOSetup", context.Language),
      FQuestions(*context.Questions),
      FOpeners(context.Openers),
      FSwitches(context.Switches),
      FTarget(this, [this](const TMessage& m) { return WndProc(m); }) {
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // One icon for each value of a unit's State & 3, which is the index the unit tree uses.
  for (int s = 0; s < 4; ++s) FCheckIcons[s] = CheckIcon(s);
  BuildPages();
  BuildLiveControls();
  BuildGsmDetails();
  BuildRoomModuleDetails();
  BuildExportCommands();
  // Once every page has its combos where they stay: each "*" goes beside its combo's final place.
  BuildAutomaticEventButtons();
  // The selection signals of a point list and FillPointList both go through this hook, so
  // replacing it redirects each request to show a row's detail.
  OnPointListChange = [this](TPointList list) { PointListChanged(list); };
  SetDesignedSize(776, 673);
  SetOnCloseQuery([this](TModalResult& result) { return CloseQuery(result); });
  // Without debug mode the room modules page shows only for a project that has them, and the GSM
  // monitor not at all.
  if (!FSwitches.Debug) {
    pgcMainSetup->setTabVisible(pgcMainSetup->indexOf(tsTamik), false);
    pgcGSM->setTabVisible(tsGSMMonitor, false);
  }
  if (FSwitches.TradeFair) {
    btnGeneruj->setEnabled(false);
    btnOK_GlobalLang->setEnabled(false);
  }
  FillKeypadLanguages();
  FillVoiceList(true);
}

// The record given to the link holds a pointer to FTarget. Ending the subscription here, before
// the members are destroyed, makes the order in which they are declared unimportant.
TfrmIOSetup::~TfrmIOSetup() { FSubscription.Reset(); }

// Cuts the window off from the link. With FThread null a later show does not subscribe again, and
// the tool tip about switching outputs goes because there is no link left to switch them over.
void TfrmIOSetup::ThreadEnded() {
  FSubscription.Reset();
  FThread = nullptr;
  btnGeneruj->setEnabled(false);
  lvSeznamVystupu->setToolTip(QString());
}

std::string TfrmIOSetup::Text(const char* key, const char* def) { return GlobalTextOr(Language(), key, def); }

// The control's name serves as its identity: it is the key in FEventCombos, by which
// PushEventLists finds the combo for a list of the same name, and it gives the label its name and
// first caption. The name must therefore match the one used in EventLists.
QComboBox* TfrmIOSetup::AddEventCombo(QWidget* parent, QFormLayout* form, const char* name) {
  auto* combo = NewControl<QComboBox>(parent, name);
  // The three-letter prefix is dropped, so "cbbTimerEvents" gives the caption "TimerEvents" and
  // the label "lblTimerEvents". A name shorter than three characters would make substr throw.
  std::string base = std::string(name).substr(3);
  if (const auto cut = base.find("_NoLang"); cut != std::string::npos) base.erase(cut);
  auto* label = NewControl<QLabel>(parent, ("lbl" + base).c_str(), Q(base));
  label->setBuddy(combo);
  form->addRow(label, combo);
  FEventCombos[name] = combo;
  return combo;
}

// Lays out a point list on the left and its scrolling settings on the right. The widget returned
// is the settings area, and its layout is a QFormLayout: callers cast to that type to add rows of
// their own, so a change of layout here must be followed there.
QWidget* TfrmIOSetup::BuildPointPage(QWidget* page, TTableView*& view, const char* name, TPointList list,
                                     std::initializer_list<QString> columns, std::initializer_list<const char*> eventCombos) {
  auto* row = new QHBoxLayout(page);
  view = NewControl<TTableView>(page, name);
  // The view is the model's parent and so deletes it.
  auto* model = new TPointRowsModel(columns, view);
  view->setModel(model);
  view->setItemDelegate(new TSingleLineDelegate(view));
  // wide enough for the columns up to the state, which the designed size would cut; the settings
  // beside it scroll
  int shown = 0;
  // Adds up default column widths up to and including State. For the binary inputs that is Module,
  // Group, Input and State, four widths, and Options is left to scroll; for the counters it is
  // two.
  for (const QString& c : columns) {
    shown += view->horizontalHeader()->defaultSectionSize();
    if (c == QLatin1String("State")) break;
  }
  view->setMinimumWidth(shown + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width());
  row->addWidget(view, 1);
  FPointViews[list] = view;
  // A click selects before it moves the focus: the detail follows both, so that it shows the row
  // focused at the end.
  auto changed = [this, list] {
    // Counted even when no hook is set; FillPointList counts its own direct call in the same way.
    ++DetailCalls[static_cast<int>(list)];
    if (OnPointListChange) OnPointListChange(list);
  };
  // Connected after setModel, which gives the view a new selection model; a connection made
  // earlier would hang on the old one.
  connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, changed);
  connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, changed);
  // The settings scroll rather than push the window beyond the screen at a large font.
  auto* scroll = new TSettingsScroll(page);
  scroll->setObjectName(QString::fromUtf8(name) + "_Scroll_NoLang");
  auto* settings = new QWidget(scroll);
  settings->setObjectName(QString::fromUtf8(name) + "_Settings_NoLang");
  auto* form = new QFormLayout(settings);
  for (const char* c : eventCombos) AddEventCombo(settings, form, c);
  scroll->setWidget(settings);
  row->addWidget(scroll, 1);
  return settings;
}

// Makes the controls without project data: the lists and most combos stay empty until Setup and
// showEvent fill them.
void TfrmIOSetup::BuildPages() {
  auto* layout = new QVBoxLayout(this);
  // The unit filter above the pages.
  NEW_CONTROL(pnlFiltrJednotek, this);
  auto* filter = new QGridLayout(pnlFiltrJednotek);
  filter->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(lblFiltrJednotek, pnlFiltrJednotek, "Units:");
  NEW_CONTROL(edtSelect, pnlFiltrJednotek);
  edtSelect->setReadOnly(true);
  NEW_CONTROL(btnShowUnits_NoLang, pnlFiltrJednotek);
  btnShowUnits_NoLang->setText(QStringLiteral("..."));
  NEW_CONTROL(tvUnitSelect_NoLang, pnlFiltrJednotek);
  tvUnitSelect_NoLang->setHeaderHidden(true);
  tvUnitSelect_NoLang->setIndentation(19);
  tvUnitSelect_NoLang->setMinimumHeight(160);
  tvUnitSelect_NoLang->setContextMenuPolicy(Qt::CustomContextMenu);
  tvUnitSelect_NoLang->hide();
  // The tree itself receives the focus and key events, its viewport the mouse presses, so
  // eventFilter has to watch both.
  tvUnitSelect_NoLang->installEventFilter(this);
  tvUnitSelect_NoLang->viewport()->installEventFilter(this);
  pmSelectPopup = new QMenu(this);
  pmSelectPopup->setObjectName("pmSelectPopup");
  mniSelectAll_NoLang = pmSelectPopup->addAction(QStringLiteral("Select all"));
  mniSelectAll_NoLang->setObjectName("mniSelectAll_NoLang");
  mniDeSelectAll_NoLang = pmSelectPopup->addAction(QStringLiteral("Deselect all"));
  mniDeSelectAll_NoLang->setObjectName("mniDeSelectAll_NoLang");
  connect(mniSelectAll_NoLang, &QAction::triggered, this, [this] { OnAllSelectUnit(true); });
  connect(mniDeSelectAll_NoLang, &QAction::triggered, this, [this] { OnAllSelectUnit(false); });
  // A scrolling view reports the menu position in the coordinates of its viewport, so the viewport
  // does the mapping to the screen.
  connect(tvUnitSelect_NoLang, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { pmSelectPopup->popup(tvUnitSelect_NoLang->viewport()->mapToGlobal(p)); });
  connect(btnShowUnits_NoLang, &QToolButton::clicked, this, [this] { btnShowUnits_NoLangClick(); });
  filter->addWidget(lblFiltrJednotek, 0, 0);
  filter->addWidget(edtSelect, 0, 1);
  filter->addWidget(btnShowUnits_NoLang, 0, 2);
  filter->addWidget(tvUnitSelect_NoLang, 1, 1, 1, 2);
  layout->addWidget(pnlFiltrJednotek);

  NEW_CONTROL(pgcMainSetup, this);
  layout->addWidget(pgcMainSetup, 1);
  // The member is taken by reference, so the caller's pointer is set to the new page. The order of
  // the calls gives the tab indexes.
  auto page = [](QTabWidget* control, QWidget*& member, const char* name, const char* caption) {
    member = NewControl<QWidget>(control, name);
    control->addTab(member, QString::fromUtf8(caption));
  };
  // This order must match TIOMainPage: CurrentView casts the tab index to that type, and ShowView
  // casts it back. A page put in between without a change to the type would make the pages after
  // it fill as their neighbours.
  page(pgcMainSetup, tsInputs, "tsInputs", "Inputs");
  page(pgcMainSetup, tsOutputs, "tsOutputs", "Outputs");
  page(pgcMainSetup, tsVytapeni, "tsVytapeni", "Heating");
  page(pgcMainSetup, tsTamik, "tsTamik", "Room modules");
  page(pgcMainSetup, tsAlarm, "tsAlarm", "Alarm");
  page(pgcMainSetup, tsSystem, "tsSystem", "System");
  page(pgcMainSetup, tsGSM, "tsGSM", "GSM");
  page(pgcMainSetup, tsZum2, "tsZum2", "Keypads");
  page(pgcMainSetup, tsPTV, "tsPTV", "Room control");
  FMainPages = {tsInputs, tsOutputs, tsVytapeni, tsTamik, tsAlarm, tsSystem, tsGSM, tsZum2, tsPTV};
  auto sub = [&](QWidget* host, QTabWidget*& control, const char* name) {
    auto* l = new QVBoxLayout(host);
    // The inner page control has a frame of its own.
    l->setContentsMargins(0, 0, 0, 0);
    control = NewControl<QTabWidget>(host, name);
    l->addWidget(control);
  };
  sub(tsInputs, pgcInputs, "pgcInputs");
  sub(tsOutputs, pgcOutputs, "pgcOutputs");
  sub(tsSystem, pgcSystem, "pgcSystem");
  sub(tsGSM, pgcGSM, "pgcGSM");
  sub(tsAlarm, pgcAlarm, "pgcAlarm");

  // The pages have local names because tsVstupy, tsVystupy and tsSystemEvents are used as tab
  // indexes by Setup and pgcMainSetupChange. The order of the page calls below has to agree with
  // those numbers.
  QWidget *tsVstupyPage, *tsInputsAIPage, *tsTeplomeryPage, *tsCardReadersPage;
  page(pgcInputs, tsVstupyPage, "tsVstupy", "Binary inputs");
  page(pgcInputs, tsInputsAIPage, "tsInputsAI", "Analog inputs");
  page(pgcInputs, tsTeplomeryPage, "tsTeplomery", "Thermometers");
  page(pgcInputs, tsCardReadersPage, "tsCardReaders", "Card readers");
  BuildPointPage(tsVstupyPage, lvSeznamVstupy, "lvSeznamVstupy", TPointList::Inputs,
                 {"Module", "Group", "Input", "State", "Options"},
                 {"cbbBinarAct", "cbbBinarDeact", "cbbBinarAct_Long", "cbbBinarDeact_Long"});
  QWidget* ai = BuildPointPage(tsInputsAIPage, lvInputsAI, "lvInputsAI", TPointList::AnalogInputs,
                               {"Module", "Group", "Input", "State"}, {"cbbAICond_True", "cbbAICond_False"});
  auto* aiForm = static_cast<QFormLayout*>(ai->layout());
  // Each pair holds the address of a member, through which the loop stores the new combo. Label
  // and caption come from the name: "cbbAI_Type" gives "lblAI_Type" and "AI_Type".
  for (auto [member, name] : {std::pair{&cbbAI_Type, "cbbAI_Type"}, {&cbbAICond12, "cbbAICond12"},
                              {&cbbAITestCondition1, "cbbAITestCondition1"}, {&cbbAITestCondition2, "cbbAITestCondition2"}}) {
    *member = NewControl<QComboBox>(ai, name);
    aiForm->addRow(NewControl<QLabel>(ai, ("lbl" + std::string(name).substr(3)).c_str(), Q(std::string(name).substr(3))), *member);
  }
  BuildPointPage(tsTeplomeryPage, lvSeznamTeplomery, "lvSeznamTeplomery", TPointList::Thermometers,
                 {"Module", "Group", "Thermometer", "State", "Low", "High", "Offset"},
                 {"cbbHiTermAct", "cbbHiTermDeact", "cbbLoTermAct", "cbbLoTermDeact"});
  QWidget* cards = BuildPointPage(tsCardReadersPage, lvCardReaders, "lvCardReaders", TPointList::CardReaders,
                                  {"Module", "Group", "Level", "State"}, {"cbbCardLevelEvent"});
  cbbCardLevelCondition = NewControl<QComboBox>(cards, "cbbCardLevelCondition");
  // Put at row 0 so that the condition stands above the event it leads to; BuildPointPage has
  // already added the event combo.
  static_cast<QFormLayout*>(cards->layout())->insertRow(0, NewControl<QLabel>(cards, "lblCardLevelCondition", "Level condition"),
                                                          cbbCardLevelCondition);

  QWidget *tsVystupyPage, *tsOsvetleniPage;
  page(pgcOutputs, tsVystupyPage, "tsVystupy", "Binary outputs");
  page(pgcOutputs, tsOsvetleniPage, "tsOsvetleni", "Lighting");
  QWidget* outs = BuildPointPage(tsVystupyPage, lvSeznamVystupu, "lvSeznamVystupu", TPointList::Outputs,
                                 {"Module", "Group", "Output", "State"}, {"cbbBOutAct", "cbbBOutDeact"});
  NEW_CONTROL(chklstBinarniSkupiny, outs);
  static_cast<QFormLayout*>(outs->layout())->addRow(chklstBinarniSkupiny);
  QWidget* light = BuildPointPage(tsOsvetleniPage, lvSeznamOsvetleni, "lvSeznamOsvetleni", TPointList::Lighting,
                                  {"Module", "Group", "Output", "State", "Minimum", "Maximum"}, {"cbbAOutAct", "cbbAOutDeact"});
  NEW_CONTROL(chklstSkupinyOsvetleni, light);
  static_cast<QFormLayout*>(light->layout())->addRow(chklstSkupinyOsvetleni);
  // A few groups show at once; more scroll inside the list, so that the page fits a small screen.
  for (QListWidget* l : {chklstBinarniSkupiny, chklstSkupinyOsvetleni})
    l->setMinimumHeight(3 * l->fontMetrics().height() + 2 * l->frameWidth());

  QWidget *tsCountersPage, *tsTimersPage, *tsSystemEventsPage;
  page(pgcSystem, tsCountersPage, "tsCounters", "Counters");
  page(pgcSystem, tsTimersPage, "tsTimers", "Timers");
  page(pgcSystem, tsSystemEventsPage, "tsSystemEvents", "System events");
  QWidget* cntr = BuildPointPage(tsCountersPage, lvCounters, "lvCounters", TPointList::Counters, {"Counter", "State"},
                                 {"cbbCounterEvents"});
  cbbCounterTest_NoLang = NewControl<QComboBox>(cntr, "cbbCounterTest_NoLang");
  static_cast<QFormLayout*>(cntr->layout())->addRow(cbbCounterTest_NoLang);
  QWidget* tim = BuildPointPage(tsTimersPage, lvTimers, "lvTimers", TPointList::Timers, {"Timer", "State"}, {"cbbTimerEvents"});
  cbbTimeTest_NoLang = NewControl<QComboBox>(tim, "cbbTimeTest_NoLang");
  static_cast<QFormLayout*>(tim->layout())->addRow(cbbTimeTest_NoLang);
  {
    auto* form = new QFormLayout(tsSystemEventsPage);
    for (const char* n : {"cbbSystemStart", "cbbPSM1_Act", "cbbPSM1_Deact", "cbbPSM2_Act", "cbbPSM2_Deact"})
      AddEventCombo(tsSystemEventsPage, form, n);
    NEW_CONTROL(edtPSM2_U, tsSystemEventsPage);
    edtPSM2_U->setRange(10.0, 30.0);
    edtPSM2_U->setSingleStep(0.5);
    edtPSM2_U->setDecimals(1);
    // The value shown until FillSystemEventsPage finds a system module and replaces it.
    edtPSM2_U->setValue(20.5);
    form->addRow(NewControl<QLabel>(tsSystemEventsPage, "lblPSM2_U", "Guarded level"), edtPSM2_U);
  }

  BuildHeatingPage();
  {  // Room modules.
    auto* row = new QHBoxLayout(tsTamik);
    NEW_CONTROL(lvSeznamTamik, tsTamik);
    lvSeznamTamik->SetColumns({{"Module", 160}, {"State", 60}});
    row->addWidget(lvSeznamTamik, 1);
    pgcTamikSetup = NewControl<QTabWidget>(tsTamik, "pgcTamikSetup");
    row->addWidget(pgcTamikSetup, 2);
    QWidget *hlas, *ir, *osv;
    page(pgcTamikSetup, hlas, "tsTamikHlas", "Voice");
    page(pgcTamikSetup, ir, "tsTamikIR", "IR codes");
    page(pgcTamikSetup, osv, "tsTamikOsvetleni", "Light levels");
    auto* hl = new QVBoxLayout(hlas);
    PageControl1 = NewControl<QTabWidget>(hlas, "PageControl1");
    QWidget *tree, *command;
    page(PageControl1, tree, "tsTamikTree", "Commands");
    page(PageControl1, command, "tsTamikCommand", "Command");
    hl->addWidget(PageControl1);
    auto* cf = new QFormLayout(command);
    AddEventCombo(command, cf, "cbbTamikSpeechEvent");
    NEW_CONTROL(cbbVoice, command);
    cf->addRow(NewControl<QLabel>(command, "lblVoice", "Voice message"), cbbVoice);
    auto* il = new QVBoxLayout(ir);
    NEW_CONTROL(lvTamikIRPrijem, ir);
    lvTamikIRPrijem->SetColumns({{"Code", 100}, {"Caption", 200}});
    il->addWidget(lvTamikIRPrijem);
    auto* irf = new QFormLayout;
    AddEventCombo(ir, irf, "cbbTamikIRAct");
    il->addLayout(irf);
    auto* of = new QFormLayout(osv);
    for (const char* n : {"cbbTamikUrovenLO", "cbbTamikUrovenHI", "cbbTamikUrovenMI"}) AddEventCombo(osv, of, n);
  }
  {  // Alarm.
    QWidget *zones, *groups, *users, *setup;
    page(pgcAlarm, zones, "tsAlarmArea51", "Zones");
    page(pgcAlarm, groups, "tsAlarmGroup", "Groups");
    page(pgcAlarm, users, "tsAlarmUsers", "Users");
    page(pgcAlarm, setup, "tsAlarmSetup", "Timing");
    auto* zl = new QHBoxLayout(zones);
    NEW_CONTROL(lvAlarmArea51, zones);
    lvAlarmArea51->SetColumns({{"Zone", 240}, {"State", 60}});
    zl->addWidget(lvAlarmArea51, 3);
    auto* zf = new QFormLayout;
    NEW_CONTROL(cbbAlarmAreaType, zones);
    zf->addRow(NewControl<QLabel>(zones, "lblAlarmAreaType", "Zone type"), cbbAlarmAreaType);
    NEW_CONTROL(chklstAlarmAreaGroup, zones);
    zf->addRow(chklstAlarmAreaGroup);
    zl->addLayout(zf, 2);
    auto* gl = new QHBoxLayout(groups);
    NEW_CONTROL(lvAlarmGroup, groups);
    lvAlarmGroup->SetColumns({{"Group", 200}, {"State", 60}});
    gl->addWidget(lvAlarmGroup, 3);
    auto* gf = new QFormLayout;
    for (const char* n : {"cbbAlarmGroupLockEvent", "cbbAlarmGroupUnLockEvent", "cbbAlarmGroupStartEvent", "cbbAlarmGroupRefreshEvent"})
      AddEventCombo(groups, gf, n);
    gl->addLayout(gf, 2);
    auto* ul = new QHBoxLayout(users);
    NEW_CONTROL(lvAlarmUsers, users);
    lvAlarmUsers->SetColumns({{"User", 200}, {"State", 60}});
    ul->addWidget(lvAlarmUsers, 3);
    auto* uf = new QFormLayout;
    AddEventCombo(users, uf, "cbbAlarmUsersLogin");
    // Adds a row whose text stays masked until its button is pressed in. Both buttons call the
    // same handler, which reads the state of each, so it need not know which one was toggled.
    auto masked = [&](QLineEdit*& edit, QToolButton*& button, const char* editName, const char* buttonName, const char* label) {
      auto* r = new QHBoxLayout;
      edit = NewControl<QLineEdit>(users, editName);
      edit->setEchoMode(QLineEdit::Password);
      button = NewControl<QToolButton>(users, buttonName);
      button->setText(QStringLiteral("*"));
      button->setCheckable(true);
      connect(button, &QToolButton::toggled, this, [this] { btnShow_NoLangClick(); });
      r->addWidget(edit);
      r->addWidget(button);
      uf->addRow(NewControl<QLabel>(users, ("lbl" + std::string(editName).substr(3)).c_str(), label), r);
    };
    masked(edtUserPIN, btnShowPIN_NoLang, "edtUserPIN", "btnShowPIN_NoLang", "Access code");
    masked(edtUserCardNumber, btnShowCard_NoLang, "edtUserCardNumber", "btnShowCard_NoLang", "Card number");
    auto* cr = new QHBoxLayout;
    NEW_CONTROL(cbbReadCardCode, users);
    NEW_CONTROL(btnReadCardNumber_NoLang, users, "...");
    cr->addWidget(cbbReadCardCode, 1);
    cr->addWidget(btnReadCardNumber_NoLang);
    uf->addRow(NewControl<QLabel>(users, "lblReadCardCode", "Card reader"), cr);
    NEW_CONTROL(chklstUserInAlarmGroup, users);
    uf->addRow(chklstUserInAlarmGroup);
    ul->addLayout(uf, 2);
    auto* sf = new QFormLayout(setup);
    for (auto [member, name, label] :
         {std::tuple{&edtAlarm_Length_NoLang, "edtAlarm_Length_NoLang", "lblAlarm_Length"},
          {&edtAlarm_Delay1_NoLang, "edtAlarm_Delay1_NoLang", "lblAlarm_Delay1"},
          {&edtAlarm_Delay2_NoLang, "edtAlarm_Delay2_NoLang", "lblAlarm_Delay2"},
          {&edtAlarm_CountOfFalseLogin_NoLang, "edtAlarm_CountOfFalseLogin_NoLang", "lblAlarm_CountOfFalseLogin"},
          {&edtAlarm_DelayDepart_NoLang, "edtAlarm_DelayDepart_NoLang", "lblAlarm_DelayDepart"},
          {&edtAlarm_ToAlarm_NoLang, "edtAlarm_ToAlarm_NoLang", "lblAlarm_ToAlarm"}}) {
      *member = NewControl<QLineEdit>(setup, name);
      // The nine characters of "lblAlarm_" are cut off, so "lblAlarm_Length" is captioned
      // "Length".
      sf->addRow(NewControl<QLabel>(setup, label, Q(std::string(label).substr(9))), *member);
    }
  }
  {  // GSM.
    QWidget* p = nullptr;
    // Leaves p pointing at the page just made. The controls added after each call take p as their
    // parent, so they must be added before the next call moves it on. The layout is returned so
    // that settings can be put beside the list.
    auto gsmList = [&](TListView*& member, const char* pageName, const char* listName, const char* caption) {
      page(pgcGSM, p, pageName, caption);
      auto* l = new QHBoxLayout(p);
      member = NewControl<TListView>(p, listName);
      member->SetColumns({{"Caption", 200}, {"Text", 200}});
      l->addWidget(member, 3);
      return l;
    };
    auto* tel = gsmList(lvTelNumbers, "tsTelNumbers", "lvTelNumbers", "Phone numbers");
    auto* telForm = new QFormLayout;
    AddEventCombo(p, telForm, "cbbRING");
    tel->addLayout(telForm, 2);
    gsmList(lvSMSOut, "tsSMSOut", "lvSMSOut", "Outgoing SMS");
    auto* in = gsmList(lvSMSIn, "tsSMSIn", "lvSMSIn", "Incoming SMS");
    auto* inForm = new QFormLayout;
    AddEventCombo(p, inForm, "cbbSMSInEvent");
    in->addLayout(inForm, 2);
    auto* act = gsmList(lvActiveSMS, "tsActiveSMS", "lvActiveSMS", "Active SMS");
    cbbActiveSMSCondition_IN = NewControl<QComboBox>(p, "cbbActiveSMSCondition_IN");
    act->addWidget(cbbActiveSMSCondition_IN, 1);
    page(pgcGSM, p, "tsGSMSetup", "Gateway");
    auto* gf = new QFormLayout(p);
    NEW_CONTROL(cbbSMSCentrum, p);
    cbbSMSCentrum->setEditable(true);
    gf->addRow(NewControl<QLabel>(p, "lblSMSCentrum", "SMS centre"), cbbSMSCentrum);
    NEW_CONTROL(edtPIN, p);
    gf->addRow(NewControl<QLabel>(p, "lblPIN", "PIN"), edtPIN);
    page(pgcGSM, p, "tsGSMMonitor_E2_NoLang", "GSM monitor");
  }
  {  // Keypads and room control modules.
    auto* kl = new QHBoxLayout(tsZum2);
    NEW_CONTROL(lvKEYList, tsZum2);
    lvKEYList->SetColumns({{"Keypad", 200}});
    kl->addWidget(lvKEYList, 1);
    auto* kf = new QFormLayout;
    NEW_CONTROL(cbbKeyLangList, tsZum2);
    kf->addRow(NewControl<QLabel>(tsZum2, "lblKeyLangList", "Keypad language"), cbbKeyLangList);
    kl->addLayout(kf, 1);
    auto* pl = new QHBoxLayout(tsPTV);
    NEW_CONTROL(lvPTVList, tsPTV);
    lvPTVList->SetColumns({{"Module", 200}});
    pl->addWidget(lvPTVList, 1);
    auto* pf = new QFormLayout;
    NEW_CONTROL(cbbPTVInternalThermo, tsPTV);
    pf->addRow(NewControl<QLabel>(tsPTV, "lblPTVInternalThermo", "Indoor thermometer"), cbbPTVInternalThermo);
    NEW_CONTROL(cbbPTVExternalThermo, tsPTV);
    pf->addRow(NewControl<QLabel>(tsPTV, "lblPTVExternalThermo", "Outdoor thermometer"), cbbPTVExternalThermo);
    pl->addLayout(pf, 1);
  }
  BuildKeypadDetails();
  BuildAlarmDetails();
  BuildPointDetails();
  BuildCardReaderDetails();

  // Two rows, so that the long Czech captions fit at a large font.
  auto* bottom = new QGridLayout;
  NEW_CONTROL(btnGeneruj, this, "Save configuration to controller");
  NEW_CONTROL(btnExport, this, "Export");
  NEW_CONTROL(btnTimeProgramms, this, "Time programs");
  NEW_CONTROL(btnTimeEvents, this, "Time actions");
  NEW_CONTROL(btnShowEventManager, this, "Events");
  NEW_CONTROL(btnHelp_GlobalLang, this, "Help");
  NEW_CONTROL(btnOK_GlobalLang, this, "OK");
  NEW_CONTROL(btnCancel_GlobalLang, this, "Cancel");
  btnHelp_GlobalLang->setEnabled(false);
  auto* tools = new QHBoxLayout;
  for (QPushButton* b : {btnGeneruj, btnShowEventManager, btnExport}) tools->addWidget(b);
  tools->addStretch(1);
  auto* closing = new QHBoxLayout;
  for (QPushButton* b : {btnTimeProgramms, btnTimeEvents}) closing->addWidget(b);
  closing->addStretch(1);
  for (QPushButton* b : {btnHelp_GlobalLang, btnOK_GlobalLang, btnCancel_GlobalLang}) closing->addWidget(b);
  bottom->addLayout(tools, 0, 0);
  bottom->addLayout(closing, 1, 0);
  layout->addLayout(bottom);
  connect(btnOK_GlobalLang, &QPushButton::clicked, this, [this] { btnOK_GlobalLangClick(); });
  connect(btnGeneruj, &QPushButton::clicked, this, [this] { btnGenerujClick(); });
  BindModalResult(btnCancel_GlobalLang, mrCancel);
  connect(btnTimeProgramms, &QPushButton::clicked, this, [this] { btnNastaveniTydenihoProgramuClick(btnTimeProgramms); });
  connect(btnTimeEvents, &QPushButton::clicked, this, [this] { btnTimeUdalostClick(); });
  InstallDescriptionKeys();

  // The active tab stands out: bold, and blue on the main page control.
  pgcMainSetup->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; color: blue; }"));
  for (QTabWidget* control : {pgcInputs, pgcOutputs, pgcTamikSetup, pgcAlarm, pgcSystem, pgcGSM, PageControl1})
    control->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));

  // The choice lists take the room their page gives them, and never shrink below a readable width.
  for (QFormLayout* form : findChildren<QFormLayout*>()) form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  // Runs after the pages are built, since findChildren meets only the combos that exist by now;
  // one created later needs these settings made for it. With this policy the width follows the
  // eight characters and not the items, so filling a combo does not change the page's layout.
  for (QComboBox* combo : findChildren<QComboBox*>()) {
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
  }

  // Connected last: a tab widget reports a change when it receives its first tab, and PageChanged
  // would then work on pages that are only half built. PageControl1 is left out because it has no
  // place in TIOPageView.
  for (QTabWidget* control : {pgcMainSetup, pgcInputs, pgcOutputs, pgcTamikSetup, pgcAlarm, pgcSystem, pgcGSM})
    connect(control, &QTabWidget::currentChanged, this, [this, control] { PageChanged(control); });
}

void TfrmIOSetup::FillKeypadLanguages() {
  cbbKeyLangList->clear();
  // Without a language object there is no folder to search, and the list stays empty.
  if (!Language()) return;
  // Files without an LCID before "_" are not offered, and left where they are.
  for (const TAvailableLanguage& l : ScanLanguageFiles(Language()->ProgramFolder() + "/lang", ".keyb_lng"))
    cbbKeyLangList->addItem(Q(l.Name), l.Lcid);
  if (cbbKeyLangList->count() > 0) cbbKeyLangList->setCurrentIndex(0);
}

// Offers 41 codes: 0x01 to 0x14, 0x80 to 0x93, and 0xFF. The code is kept as the item's data,
// because the position differs from it: 0x80 stands at index 20. With select false no entry is
// chosen.
void TfrmIOSetup::FillVoiceList(bool select) {
  const QSignalBlocker block(cbbVoice);
  cbbVoice->clear();
  std::vector<int> codes;
  for (int c = 0x01; c <= 0x14; ++c) codes.push_back(c);
  for (int c = 0x80; c <= 0x93; ++c) codes.push_back(c);
  codes.push_back(0xFF);
  for (int code : codes) {
    // The longest text is "voiceCode_" with two hex digits and the closing null, 13 characters in
    // all. Code 0x0A gives "voiceCode_0A", which is also the text shown when the language has
    // none.
    char key[16];
    std::snprintf(key, sizeof key, "voiceCode_%02X", code);
    cbbVoice->addItem(Q(Language() ? Text(key, key) : std::string(key)), code);
  }
  cbbVoice->setCurrentIndex(select ? 0 : -1);
}

// Loads a project into the existing controls. State.Setup reads the data first, the lists are then
// filled from State, and the first input page is shown. The flags fall only after that, together
// with Modified, so that the filling does not count as the user's edit.
void TfrmIOSetup::Setup(const TWindowContext& context) {
  TProfiler profiler("TfrmIOSetup::Setup");
  TMemIniFile* projectIni = context.ProjectIni;
  THardwareList* hardware = context.Hardware;
  TPLCCommThread* thread = context.CommThread;
  const TAccessLevel level = context.AccessLevel;
  FSwitches = context.Switches;
  FThread = thread;
  // The alarm lists keep their selected rows across a loading.
  State.AlarmZoneRow = lvAlarmArea51->indexOfTopLevelItem(lvAlarmArea51->currentItem());
  // Without a current item the index is -1, which the rows helper below turns into the first row.
  State.AlarmGroupRow = lvAlarmGroup->indexOfTopLevelItem(lvAlarmGroup->currentItem());
  State.Setup(projectIni, hardware);
  // Both flags are needed: FillSystemEventsPage and FillAlarmPage lower Updating when they finish
  // unless Loading says that a load is still running.
  State.Updating = true;
  State.Loading = true;
  // Writing to the controller takes a link and a level above alUser, and is never offered with the
  // TradeFair switch.
  btnGeneruj->setEnabled(!FSwitches.TradeFair && thread != nullptr && level != alUser);
  FLevel = level;
  // Why a double click on an output does nothing at the user level.
  lvSeznamVystupu->setToolTip(thread && level == alUser
                                  ? Q(Text(GlobalKey("textMSG_IOSetupSwitchLevel"),
                                           "Switching an output needs the configurator or administrator level."))
                                  : QString());
  cbbAlarmAreaType->clear();
  static constexpr const char* kZoneTypeKeys[] = {GlobalKey("azt_AtOnce"), GlobalKey("azt_Delayed1"),
                                                  GlobalKey("azt_Delayed2"), GlobalKey("azt_Internal")};
  // The item's data is the position in the key table, so the order of the keys gives each type its
  // code.
  for (int type = 0; type < 4; ++type) cbbAlarmAreaType->addItem(Q(Text(kZoneTypeKeys[type], kZoneTypeKeys[type])), type);
  FillVoiceList(false);
  FillGroupList(chklstSkupinyOsvetleni, State.LightingGroups, -1);
  FillGroupList(chklstBinarniSkupiny, State.BinaryGroups, -1);
  // The row at the index (the first when it is out of range) is selected and focused.
  auto rows = [](TListView* view, const std::vector<std::string>& captions, int selected = 0) {
    view->clear();
    for (const std::string& c : captions) new QTreeWidgetItem(view, QStringList{Q(c), QString()});
    // With three rows, a remembered index of 5 or of -1 becomes 0. An empty list has no row to
    // make current, which the next test covers.
    if (selected < 0 || selected >= view->topLevelItemCount()) selected = 0;
    if (view->topLevelItemCount() > 0) view->setCurrentItem(view->topLevelItem(selected));
  };
  std::vector<std::string> texts;
  for (const auto& z : State.AlarmZones) texts.push_back(z.Caption);
  rows(lvAlarmArea51, texts, State.AlarmZoneRow);
  texts.clear();
  chklstAlarmAreaGroup->clear();
  chklstUserInAlarmGroup->clear();
  // Both check lists receive the groups in the order of State.AlarmGroups, so a row number means
  // the same group in the two lists and in State.
  for (const auto& g : State.AlarmGroups) {
    texts.push_back(g.Caption);
    for (QListWidget* l : {chklstAlarmAreaGroup, chklstUserInAlarmGroup}) {
      auto* item = new QListWidgetItem(Q(g.Caption), l);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  }
  rows(lvAlarmGroup, texts, State.AlarmGroupRow);
  // The zone row was made current before the groups stood: tick its groups now.
  lvAlarmArea51Change();
  texts.clear();
  // A missing user still takes a row, with an empty name, so that row numbers stay equal to the
  // indexes in State.Users. The IR codes below keep their places in the same way.
  for (const auto& u : State.Users) texts.push_back(u ? u->Name : "");
  rows(lvAlarmUsers, texts);
  texts.clear();
  for (const auto& c : State.IRCodes) texts.push_back(c ? Trim(c->Code) : "");
  rows(lvTamikIRPrijem, texts);
  for (int i = 0; i < lvTamikIRPrijem->topLevelItemCount(); ++i)
    lvTamikIRPrijem->topLevelItem(i)->setText(1, Q(State.IRCodes[i] ? Trim(State.IRCodes[i]->Caption) : ""));
  texts.clear();
  for (const auto& h : State.Heating) texts.push_back(h.Caption);
  rows(lvOkruhyVytapeni, texts);
  cbbVytapeniTydeniProgram->clear();
  for (const auto& p : State.WeekPrograms) cbbVytapeniTydeniProgram->addItem(Q(p.Caption));
  cbbVytapeniTydeniProgram->setCurrentIndex(State.WeekProgramIndex);
  FillGSMPages();
  // A module that the hardware list does not hold still gets a row, without a caption, so that row
  // n stays the module of ids[n].
  auto moduleRows = [&](TListView* view, const std::vector<uint16_t>& ids) {
    std::vector<std::string> captions;
    for (uint16_t id : ids) {
      const TIOAddress a = TIOAddress::Make(id, 0, 0);
      const THardware_Module* m = HW_FindModule(hardware, &a);
      captions.push_back(m ? m->Caption : "");
    }
    rows(view, captions);
  };
  moduleRows(lvSeznamTamik, State.TamikModules);
  moduleRows(lvKEYList, State.KeypadModules);
  lvKEYListChange(false);
  moduleRows(lvPTVList, State.RoomControlModules);
  // Decided anew at each load: a page without modules of its kind is hidden, and it comes back
  // when another project has them. For the room modules this replaces the constructor's choice.
  pgcMainSetup->setTabVisible(pgcMainSetup->indexOf(tsZum2), !State.KeypadModules.empty());
  pgcMainSetup->setTabVisible(pgcMainSetup->indexOf(tsTamik), !State.TamikModules.empty());
  pgcMainSetup->setTabVisible(pgcMainSetup->indexOf(tsPTV), !State.RoomControlModules.empty());
  FillUnitTree();

  // Starts from the pages now shown, so only the inner pages of the inputs and outputs go back to
  // their first choice; those of the alarm, GSM and other pages stay where they were.
  TIOPageView view = CurrentView();
  view.Main = TIOMainPage::Inputs;
  view.SubOf(TIOMainPage::Inputs) = tsVstupy;
  view.SubOf(TIOMainPage::Outputs) = tsVystupy;
  ShowView(view);
  State.Pages.RememberPage(view);
  // Called by hand, because ShowView keeps PageChanged quiet and the page would otherwise not be
  // filled.
  pgcMainSetupChange();
  State.Updating = false;
  State.Modified = false;
  State.Loading = false;
  lvSeznamTamikChange(true);
  lvPTVListChange();

  // Kept for showEvent, which tells the user about them once the window is on the screen.
  FLoadProblems = State.LoadProblems();
}

void TfrmIOSetup::ShowLoadProblems() {
  if (FLoadProblems.empty()) return;
  std::string text = Text(GlobalKey("textMSG_IOSetupDamagedFiles"),
                          "These files could not be read as written; the window shows what could be read, and a file "
                          "is written over only when you agree:");
  for (const std::string& p : FLoadProblems) text += "\n" + p;
  // Emptied before the message opens, so that a show event that comes while it stands does not
  // announce the same files again.
  FLoadProblems.clear();
  FQuestions.Tell(this, text, true);
}

void TfrmIOSetup::FillUnitTree() {
  const QSignalBlocker block(tvUnitSelect_NoLang);
  tvUnitSelect_NoLang->clear();
  // Made whole, states shown, before the tree takes them: an item the tree holds lays the tree out
  // again at each change.
  QList<QTreeWidgetItem*> roots;
  for (int r = 0; r < static_cast<int>(State.Units.Roots.size()); ++r) {
    const TUnitNode& root = State.Units.Roots[r];
    // Made without a parent, so the item belongs to no one until addTopLevelItems hands it to the
    // tree.
    auto* item = new QTreeWidgetItem(QStringList{Q(root.Text)});
    // The two data values are the arguments for Units.Toggle: the root's index, and the child's
    // index or -1 for the root itself. The third child of the first root carries 0 and 2.
    item->setData(0, Qt::UserRole, r);
    item->setData(0, Qt::UserRole + 1, -1);
    // The mask keeps the index within the four icons, whatever other bits the state has.
    item->setIcon(0, FCheckIcons[root.State & 3]);
    for (int c = 0; c < static_cast<int>(root.Children.size()); ++c) {
      auto* child = new QTreeWidgetItem(item, QStringList{Q(root.Children[c].Text)});
      child->setData(0, Qt::UserRole, r);
      child->setData(0, Qt::UserRole + 1, c);
      child->setIcon(0, FCheckIcons[root.Children[c].State & 3]);
    }
    roots.push_back(item);
  }
  tvUnitSelect_NoLang->addTopLevelItems(roots);
  tvUnitSelect_NoLang->expandAll();
}

// Renews the icons only. The tree must have the shape of State.Units, since its positions index
// Roots and Children without a check; after the units themselves change, FillUnitTree has to run
// instead.
void TfrmIOSetup::ShowUnitStates() {
  for (int r = 0; r < tvUnitSelect_NoLang->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = tvUnitSelect_NoLang->topLevelItem(r);
    const TUnitNode& root = State.Units.Roots[r];
    item->setIcon(0, FCheckIcons[root.State & 3]);
    for (int c = 0; c < item->childCount(); ++c) item->child(c)->setIcon(0, FCheckIcons[root.Children[c].State & 3]);
  }
}

TIOPageView TfrmIOSetup::CurrentView() const {
  TIOPageView v;
  const int main = pgcMainSetup->currentIndex();
  // A tab widget without a current tab answers -1, which is read as the first page.
  v.Main = static_cast<TIOMainPage>(main < 0 ? 0 : main);
  for (int p = 0; p < kIOMainPageCount; ++p)
    if (QTabWidget* c = PageControl(static_cast<TIOMainPage>(p))) v.Sub[p] = c->currentIndex();
  return v;
}

// Turns the inner pages and then the main page without filling them. Each setCurrentIndex would
// otherwise reach PageChanged, which would record pages the user never saw and fill them one after
// another. The caller runs pgcMainSetupChange afterwards.
void TfrmIOSetup::ShowView(const TIOPageView& view) {
  FSwitching = true;
  for (int p = 0; p < kIOMainPageCount; ++p)
    if (QTabWidget* c = PageControl(static_cast<TIOMainPage>(p))) c->setCurrentIndex(view.Sub[p]);
  pgcMainSetup->setCurrentIndex(static_cast<int>(view.Main));
  FSwitching = false;
  // Read back from the controls and not copied from view: a tab widget ignores an index it does
  // not have, so the page shown can differ from the one asked for.
  FLastView = CurrentView();
}

QTabWidget* TfrmIOSetup::PageControl(TIOMainPage page) const {
  switch (page) {
    case TIOMainPage::Inputs: return pgcInputs;
    case TIOMainPage::Outputs: return pgcOutputs;
    case TIOMainPage::Tamik: return pgcTamikSetup;
    case TIOMainPage::Alarm: return pgcAlarm;
    case TIOMainPage::System: return pgcSystem;
    case TIOMainPage::GSM: return pgcGSM;
    default: return nullptr;
  }
}

TTableView* TfrmIOSetup::PointListView(TPointList list) const {
  auto it = FPointViews.find(list);
  return it == FPointViews.end() ? nullptr : it->second;
}

TPointRowsModel* TfrmIOSetup::PointListModel(TPointList list) const {
  TTableView* v = PointListView(list);
  // The cast relies on each view in FPointViews having the model that BuildPointPage gave it.
  return v ? static_cast<TPointRowsModel*>(v->model()) : nullptr;
}

QComboBox* TfrmIOSetup::EventCombo(const std::string& name) const {
  auto it = FEventCombos.find(name);
  return it == FEventCombos.end() ? nullptr : it->second;
}

void TfrmIOSetup::PageChanged(QTabWidget* control) {
  // ShowView is turning pages and brings FLastView up to date itself.
  if (FSwitching) return;
  // The page left is the way back (the changing event of every page control).
  State.Pages.RememberPage(FLastView);
  // Replaced only after the old view has been remembered: the signal comes when the tab has
  // already changed, so FLastView is the one record of the page that was left.
  FLastView = CurrentView();
  // The inner pages of these two are filled together with their main page, so turning between them
  // needs no new fill.
  if (control == pgcTamikSetup || control == pgcAlarm) return;
  pgcMainSetupChange();
}

void TfrmIOSetup::PushEventLists() {
  // A list without a combo of its name is passed over.
  for (const auto& [name, choice] : EventLists)
    if (QComboBox* combo = EventCombo(name)) FEventFill.Push(combo, choice);
}

void TfrmIOSetup::FillChoice(QComboBox* combo, const TChoiceEntries& entries) {
  // The first item added to an empty combo becomes current, and that would be reported as a
  // change.
  const QSignalBlocker block(combo);
  combo->clear();
  for (const TChoiceEntry& e : entries) combo->addItem(Q(e.Text), QVariant::fromValue<uint32_t>(e.Object));
}

// Brings the page in view up to date. The plain choices come first, then the event lists are
// worked out in EventLists, and the steps that follow may still change them; PushEventLists shows
// the result in the combos. The heating and GSM details come after that, when the combos hold
// their entries.
void TfrmIOSetup::pgcMainSetupChange() {
  TProfiler profiler("TfrmIOSetup::pgcMainSetupChange");
  const TIOPageView view = CurrentView();
  const TPointList list = ShownPointList(view);
  const THardwareList empty;
  // Without hardware an empty list takes its place, so the functions below get a valid reference.
  // It must be declared in this scope, because the reference lives until the end of the function.
  const THardwareList& hardware = State.Hardware ? *State.Hardware : empty;
  const std::string notUsed = Text(GlobalKey("txtNotUsed"), "nepouzito");
  const std::string none = Text(GlobalKey("txtNonCheckOrNewEvent"), "nic/nova");
  if (view.Main != TIOMainPage::Tamik) ReleaseTamikReads();
  if (view.Main == TIOMainPage::RoomControl) {
    const TChoiceEntries thermo = RoomControlThermometers(hardware, notUsed);
    FillChoice(cbbPTVInternalThermo, thermo);
    FillChoice(cbbPTVExternalThermo, thermo);
  }
  if (view.Main == TIOMainPage::Heating) {
    const THeatingChoices c = HeatingChoices(hardware, notUsed);
    FillChoice(cbbVytapeniTeplomer, c.Thermometers);
    FillChoice(cbbKritickaTeplotaOkruhu, c.Thermometers);
    FillChoice(cbbOvladacTerm, c.Controllers);
  }
  // This page has no point list and fills and pushes its event lists itself, so the common steps
  // below would only repeat the work.
  if (view.Main == TIOMainPage::System && view.SubOf(TIOMainPage::System) == tsSystemEvents) {
    FillSystemEventsPage();
    pnlFiltrJednotek->hide();
    return;
  }
  // Counters and timers have a point list, but they stand on the system page and so show no unit
  // filter.
  pnlFiltrJednotek->setVisible(list != TPointList::None && view.Main != TIOMainPage::System);
  FillEventLists(EventLists, State.Events, none);
  if (list != TPointList::None) FillPointList(list);
  if (view.Main == TIOMainPage::Tamik) FillEventSource(EventLists, TamikEventSource(), State.Events, none);
  if (view.Main == TIOMainPage::Alarm) FillAlarmPage();
  PushEventLists();
  if (view.Main == TIOMainPage::Heating) {
    if (!lvOkruhyVytapeni->currentItem() && lvOkruhyVytapeni->topLevelItemCount() > 0) {
      // With its signal blocked, choosing the first circuit does not run the change handler; the
      // call below runs it once, whether or not a row had to be chosen.
      const QSignalBlocker block(lvOkruhyVytapeni);
      lvOkruhyVytapeni->setCurrentItem(lvOkruhyVytapeni->topLevelItem(0));
    }
    lvOkruhyVytapeniChange();
  }
  if (view.Main == TIOMainPage::GSM) ShowGsmPageList();
}

// Builds the rows of a list anew from the units ticked in the filter and keeps the selected
// position. It keeps the row number, not the point: if the filter now leaves out earlier points,
// another point can stand in that row.
void TfrmIOSetup::FillPointList(TPointList list) {
  TTableView* view = PointListView(list);
  TPointRowsModel* model = PointListModel(list);
  if (!view || !model) return;
  QItemSelectionModel* selection = view->selectionModel();
  int remembered = -1;
  if (selection->hasSelection()) remembered = selection->selectedRows().value(0).row();
  {
    // The reset and the restored row would each ask for the detail, the first time with no row to
    // show; a single call after the block replaces them.
    const QSignalBlocker block(selection);
    TPointRowsFill fill = FillPointRows(list, State.Units, FSwitches.HD, [this](int32_t code) {
      // Gives the text of a card level condition by looking its code up in the combo. While the
      // combo does not hold the code, as before showEvent has filled it, the text is empty.
      const int i = cbbCardLevelCondition->findData(code);
      return i < 0 ? std::string() : cbbCardLevelCondition->itemText(i).toStdString();
    }, Language());
    edtSelect->setText(Q(fill.SelectText));
    model->SetRows(std::move(fill.Rows));
    if (remembered < 0) remembered = 0;
    // Restored by index; beyond the last row nothing is selected.
    if (model->RowCount() > 0 && remembered < model->RowCount()) {
      const QModelIndex index = model->index(remembered, 0);
      selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
  }
  // Also made when no row could be selected, so that the detail does not go on showing a point
  // that has left the list.
  ++DetailCalls[static_cast<int>(list)];
  if (OnPointListChange) OnPointListChange(list);
}

void TfrmIOSetup::FillSystemEventsPage() {
  State.Updating = true;
  FillEventLists(EventLists, State.Events, Text(GlobalKey("txtNonCheckOrNewEvent"), "nic/nova"));
  const THardware_Module* system = State.Hardware ? HW_FindModuleByType(State.Hardware, mtSystemModule) : nullptr;
  const TDataSYS* record = nullptr;
  // Taken from the first point of the fourth group. The record stays null when the module or that
  // group is missing, and ShowSystemEvents is called with the null.
  if (system && system->Groups[3]) record = system->Groups[3]->Points[0].Data.As<TDataSYS>();
  const TSystemEventsShown shown = ShowSystemEvents(EventLists, record, State.Events);
  // Without a system module the field keeps the value it had.
  if (shown.HasSystemModule) edtPSM2_U->setValue(static_cast<double>(shown.PSM2Level));
  PushEventLists();
  // Goes back to Loading and not simply to false, so that during a load the flag stays up after
  // this page is done.
  State.Updating = State.Loading;
}

void TfrmIOSetup::FillAlarmPage() {
  const bool updating = State.Updating;
  State.Updating = true;
  const TAlarm_Setup& a = State.AlarmSetup;
  edtAlarm_Length_NoLang->setText(QString::number(static_cast<uint32_t>(a.Length)));
  edtAlarm_Delay1_NoLang->setText(QString::number(static_cast<uint32_t>(a.Delay1)));
  edtAlarm_Delay2_NoLang->setText(QString::number(static_cast<uint32_t>(a.Delay2)));
  edtAlarm_CountOfFalseLogin_NoLang->setText(QString::number(static_cast<uint32_t>(a.CountOfFalseLogin)));
  edtAlarm_DelayDepart_NoLang->setText(QString::number(static_cast<uint32_t>(a.DelayDepart)));
  edtAlarm_ToAlarm_NoLang->setText(QString::number(a.ToAlarm));
  FillEventSource(EventLists, AlarmEventSource(), State.Events, Text(GlobalKey("txtNonCheckOrNewEvent"), "nic/nova"));
  // Keeps a row that is already current; the first one is taken only when there is none. Updating
  // is still raised here, so the change handlers can tell this from a user's choice.
  for (TListView* l : {lvAlarmArea51, lvAlarmGroup})
    if (!l->currentItem() && l->topLevelItemCount() > 0) l->setCurrentItem(l->topLevelItem(0));
  const THardwareList empty;
  const TCardReaderChoice readers = ReadCardCodeChoice(State.Hardware ? *State.Hardware : empty);
  cbbReadCardCode->clear();
  for (const TCardReaderEntry& e : readers.Entries) cbbReadCardCode->addItem(Q(e.Text), e.ModuleID);
  // Without a card reader there is nothing to read a number from, so the choice and its button are
  // both disabled.
  cbbReadCardCode->setEnabled(!readers.Entries.empty());
  btnReadCardNumber_NoLang->setEnabled(!readers.Entries.empty());
  cbbReadCardCode->setCurrentIndex(readers.Selected);
  // Stays raised only if it was raised on entry and a load is still running; in the other cases it
  // is lowered.
  State.Updating = updating && State.Loading;
}

// Fills each condition combo in the order of the codes passed, with the code as the item's data,
// and chooses the first entry. A choice made before is lost, so whoever calls this must show the
// current record's condition again.
void TfrmIOSetup::FillConditionLists() {
  auto fill = [](QComboBox* combo, std::initializer_list<int> codes, TfrmIOSetup* self) {
    const QSignalBlocker block(combo);
    combo->clear();
    for (int code : codes)
      for (const TConditionItem& c : kConditions)
        if (c.Code == code) combo->addItem(Q(self->Text(c.Key, c.Key)), code);
    combo->setCurrentIndex(0);
  };
  fill(cbbAICond12, {ifNone, ifAND, ifOR}, this);
  for (QComboBox* c : {cbbAITestCondition1, cbbAITestCondition2})
    fill(c, {ifEqual, ifNotEqual, ifGreaterThan, ifGreaterThanOrEqual, ifLessThen, ifLessThanOrEqual}, this);
  for (QComboBox* c : {cbbCounterTest_NoLang, cbbTimeTest_NoLang, cbbCardLevelCondition, cbbActiveSMSCondition_IN})
    fill(c, {ifGreaterThanOrEqual, ifGreaterThan, ifEqual}, this);
}

void TfrmIOSetup::showEvent(QShowEvent* event) {
  TDialogForm::showEvent(event);
  mniSelectAll_NoLang->setText(Q(Text(GlobalKey("glbSelectAll"), "glbSelectAll")));
  mniDeSelectAll_NoLang->setText(Q(Text(GlobalKey("glbDeSelectAll"), "glbDeSelectAll")));
  {
    // Neither the emptied list nor its new first entry is the user's choice, so no change is
    // reported.
    const QSignalBlocker block(cbbAI_Type);
    cbbAI_Type->clear();
    // The general list belongs to no module type: the first analog input shown rebuilds it.
    LoadGeneralAITypes(AITypeCombo, Language());
    for (const TAITypeEntry& e : AITypeCombo.Entries) cbbAI_Type->addItem(Q(e.Text), e.Code);
    cbbAI_Type->setCurrentIndex(0);
  }
  FillConditionLists();
  // Every show refills the condition lists, a restore from the task bar too: the shown active SMS
  // keeps showing its own condition.
  if (CurrentView().Main == TIOMainPage::GSM) ShowGsmPageList();
  // One message names the files that could not be read, once the window stands; a show off the
  // screen (a first open prepared) tells nothing, the next set-up finds them again.
  if (!FLoadProblems.empty() && !testAttribute(Qt::WA_DontShowOnScreen))
    QTimer::singleShot(0, this, [this] { ShowLoadProblems(); });
  // A window can be shown many times, so the test of FSubscription keeps it to one subscription.
  // After CloseQuery or ThreadEnded has dropped it, the next show subscribes again only if FThread
  // is set.
  if (FThread && !FSubscription) {
    auto record = std::make_unique<TNotifyWindow>();
    // The link keeps a bare pointer to FTarget, so the subscription must not outlive this window.
    record->Wnd = &FTarget;
    record->Tag = -1;
    record->Enabled = true;
    FSubscription = FThread->Subscribe(std::move(record));
  }
}

// Receives the messages sent to FTarget. Only WM_COMM_NOTIFY is acted on, and it is counted before
// it is handled; the answer is 0 in each case.
intptr_t TfrmIOSetup::WndProc(const TMessage& message) {
  if (message.Msg == WM_COMM_NOTIFY) {
    ++FNotices;
    LiveNotice(message);
  }
  return 0;
}

void TfrmIOSetup::keyPressEvent(QKeyEvent* event) {
  const auto mods = event->modifiers();
  if ((mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier)) {
    std::optional<TShortcutKey> key;
    switch (event->key()) {
      // With Shift held, a digit can arrive as the character above it, such as "!" for 1 on a US
      // keyboard, so both forms are taken.
      case Qt::Key_1: case Qt::Key_Exclam: key = TShortcutKey::Key1; break;
      case Qt::Key_2: case Qt::Key_At: key = TShortcutKey::Key2; break;
      case Qt::Key_3: case Qt::Key_NumberSign: key = TShortcutKey::Key3; break;
      case Qt::Key_4: case Qt::Key_Dollar: key = TShortcutKey::Key4; break;
      case Qt::Key_5: case Qt::Key_Percent: key = TShortcutKey::Key5; break;
      case Qt::Key_Backspace: key = TShortcutKey::Backspace; break;
      default: break;
    }
    if (key) {
      TIOPageView view = CurrentView();
      // Whether the two pages are visible is passed along, so that a shortcut need not lead to a
      // hidden tab.
      const bool inputs = pgcMainSetup->isTabVisible(pgcMainSetup->indexOf(tsInputs));
      const bool outputs = pgcMainSetup->isTabVisible(pgcMainSetup->indexOf(tsOutputs));
      if (ApplyShortcut(view, State.Pages, *key, inputs, outputs)) {
        ShowView(view);
        pgcMainSetupChange();
      }
      // A known shortcut ends here even when it leads nowhere: the base class does not see it, so
      // it cannot take on a second meaning.
      return;
    }
  }
  TDialogForm::keyPressEvent(event);
}

void TfrmIOSetup::btnShowUnits_NoLangClick() {
  tvUnitSelect_NoLang->raise();
  tvUnitSelect_NoLang->show();
  // The focus is what closes the tree again: eventFilter hides it on losing the focus, and a tree
  // that never had it would stay open.
  tvUnitSelect_NoLang->setFocus();
}

void TfrmIOSetup::tvUnitSelect_NoLangExit() {
  // Hiding the tree can itself move the focus and bring another FocusOut here. By then the tree is
  // marked hidden, so the page is filled once.
  if (tvUnitSelect_NoLang->isHidden()) return;
  tvUnitSelect_NoLang->hide();
  // The ticks set in the tree reach the point lists only now; while it is open, only its icons
  // change, and a series of clicks costs a single refill.
  pgcMainSetupChange();
}

void TfrmIOSetup::OnAllSelectUnit(bool select) {
  State.Units.SetAll(select);
  ShowUnitStates();
}

// Toggles a unit when the press falls on its check icon, and otherwise returns false so that the
// tree handles the click. With an item starting at x = 38 and icons 16 wide, the presses from 38
// to 60 toggle and one at 61 merely selects. The position is in viewport coordinates, like
// visualItemRect.
bool TfrmIOSetup::tvUnitSelectClickAt(const QPoint& viewportPos) {
  QTreeWidgetItem* item = tvUnitSelect_NoLang->itemAt(viewportPos);
  if (!item) return false;
  const QRect rect = tvUnitSelect_NoLang->visualItemRect(item);
  const int iconRight = rect.left() + tvUnitSelect_NoLang->iconSize().width() + 6;
  if (viewportPos.x() < rect.left() || viewportPos.x() > iconRight) return false;
  State.Units.Toggle(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toInt());
  ShowUnitStates();
  return true;
}

bool TfrmIOSetup::eventFilter(QObject* watched, QEvent* event) {
  if (edtNameForSCADA_KeyPress(watched, event)) return true;
  if (watched == tvUnitSelect_NoLang->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A press on the icon is swallowed, so it changes the tick without moving the tree's current
    // row.
    if (mouse->button() == Qt::LeftButton && tvUnitSelectClickAt(mouse->position().toPoint())) return true;
  }
  if (watched == tvUnitSelect_NoLang && event->type() == QEvent::FocusOut) {
    auto* focus = static_cast<QFocusEvent*>(event);
    // The context menu takes the focus as a popup; the tree must stay open, or its select commands
    // would work on a hidden tree. The event itself goes on to the tree, which needs it too.
    if (focus->reason() != Qt::PopupFocusReason) tvUnitSelect_NoLangExit();
  }
  // Space does for the current row what a click on its icon does. Without a current row the key
  // goes on to the tree.
  if (watched == tvUnitSelect_NoLang && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    if (QTreeWidgetItem* item = tvUnitSelect_NoLang->currentItem()) {
      State.Units.Toggle(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1).toInt());
      ShowUnitStates();
      return true;
    }
  }
  return TDialogForm::eventFilter(watched, event);
}

void TfrmIOSetup::btnShow_NoLangClick() {
  edtUserPIN->setEchoMode(btnShowPIN_NoLang->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
  edtUserCardNumber->setEchoMode(btnShowCard_NoLang->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

// Writes the project and returns whether State counts it as saved; the messages shown on the way
// do not change that answer. Files that could not be written and files left alone at the user's
// wish are reported separately, so one save can show two messages.
bool TfrmIOSetup::SaveProject() {
  // The gateway and the PIN are taken from their controls here, before State writes the files.
  // Without a GSM set-up there is nowhere to put them.
  if (State.GSMSetup) {
    State.GSMSetup->Gate = cbbSMSCentrum->currentText().toStdString();
    State.GSMSetup->PIN = edtPIN->text().toStdString();
  }
  // State calls back for a file that could not be read as written, and the user's answer decides
  // whether it is written over.
  const TIOSetupSaveResult r = State.SaveProject([this](const std::string& file) {
    const std::string text = Text(GlobalKey("textMSG_IOSetupOverwriteDamaged"),
                                  "The file could not be read as written. Write the window's data over it?") +
                             "\n" + file;
    return FQuestions.Confirm(this, text);
  });
  if (!r.FailedFiles.empty()) {
    std::string text = Text(GlobalKey("textMSG_IOSetupSaveFailed"), "These files could not be written; your changes are kept:");
    for (const std::string& f : r.FailedFiles) text += "\n" + f;
    FQuestions.Tell(this, text, true);
  }
  if (!r.KeptFiles.empty()) {
    std::string text = Text(GlobalKey("textMSG_IOSetupFilesKept"),
                            "These files were left as they were; your changes to them are not written:");
    for (const std::string& f : r.KeptFiles) text += "\n" + f;
    FQuestions.Tell(this, text, true);
  }
  return r.Saved;
}

void TfrmIOSetup::btnOK_GlobalLangClick() {
  // After a save that did not succeed the result is not set, so the window stays open with the
  // edits.
  if (SaveProject()) SetModalResult(mrOk);
}

// Returns false to keep the window open. CloseAsks decides from the result and the TradeFair
// switch whether the user is asked: yes saves and closes only if the save succeeds, no closes
// without saving, and cancel or another answer goes back to the window.
bool TfrmIOSetup::CloseQuery(TModalResult& result) {
  // The keypad write holds the link and the controller in HALT until its closing part has run.
  if (KeypadWriteRunning()) return false;
  if (State.CloseAsks(result == mrOk, FSwitches.TradeFair)) {
    switch (FQuestions.Ask(this, "", mbYesNoCancel)) {
      case mrYes:
        if (!SaveProject()) return false;
        break;
      case mrNo: break;
      default: return false;
    }
  }
  // The notices stop before State is closed, so that none of them is handled with a project that
  // has been let go. The paths that keep the window open return earlier and leave the subscription
  // running.
  FSubscription.Reset();
  State.Close();
  return true;
}
