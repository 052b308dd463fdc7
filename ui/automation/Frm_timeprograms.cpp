/*
 * Builds and runs the dialog in which time programs are listed, edited, previewed and exported.
 * The widgets hold only what is on screen: Presenter keeps the programs, the rows and their
 * changed marks, while Grid turns mouse and key input on the week picture into answers that Apply
 * carries out. Choosing a row goes through Presenter.Focus to lvSeznamProgramuChange, which fills
 * the widgets, and edits travel back through StoreProgram or the Presenter's setters. FUpdating is
 * raised while code fills widgets, so that their signals are not taken for user edits. The
 * constructor makes the controls, Setup loads the programs and subscribes to the communication
 * thread, and FormShow sets captions and drawing styles.
 */
#include "ui/automation/Frm_timeprograms.h"

#include <algorithm>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "automation/SetPointChart.h"
#include "deploy/exports/ExportTimeProg.h"
#include "common/CalendarNames.h"
#include "common/Globals.h"
#include "common/TextProvider.h"
#include "lang/Fce_language.h"
#include "link/Plccommthread.h"
#include "model/IOTypes.h"
#include "platform/IniFile.h"
#include "ui/automation/SideFileCloseQuery.h"
#include "ui/common/Frm_imagepreview.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/WindowOpeners.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// On a release Qt reports the button that was let go, which is what Grid.MouseUp needs. Any button
// but the left and right ones becomes Other.
TWeekGridButton ButtonOf(const QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) return TWeekGridButton::Left;
  if (event->button() == Qt::RightButton) return TWeekGridButton::Right;
  return TWeekGridButton::Other;
}

// Gives one decimal, so 20 shows as "20.0" and 21.46 as "21.5". The edits show this text and Edits
// reads it back as text.
QString SetPointText(float value) { return QString::asprintf("%0.1f", static_cast<double>(value)); }

// The SCADA names in the order of ScadaEdits: setup, control (RES, VM, VU, VN, VK, PRE, KOM),
// status (VMode, K, N, U, M, TC, TH, KOM, PRE), laid out in the order the band shows them.
struct TScadaEditSpec {
  const char* Edit;
  const char* Label;
  const char* English;
  int Group;  // 0 setup, 1 control, 2 status
  bool TemperatureOnly;
  // Display order only, and it differs from the array order: the status entry for VMode is the
  // first of its group in the table yet has place 2 on screen.
  int Row;  // place within the group
};
// The array position is a contract with the code that loads and reads the edits: 0 is the setup
// name, 1 to 7 the control names and 8 to 16 the status names. Moving an entry would put a name
// into another field of the program, while changing Row moves it only on screen.
constexpr TScadaEditSpec kScadaEdits[17] = {
    {"edtSCADA_ExportSetup", "lblSCADA_ExportSetup", "Setup of the program", 0, false, 0},
    {"edtSCADA_ExportControl_RES", "lblSCADA_ExportControl_RES", "Reset forced modes", 1, false, 0},
    {"edtSCADA_ExportControl_VM", "lblSCADA_ExportControl_VM", "Force minimum", 1, false, 1},
    {"edtSCADA_ExportControl_VU", "lblSCADA_ExportControl_VU", "Force attenuation", 1, false, 2},
    {"edtSCADA_ExportControl_VN", "lblSCADA_ExportControl_VN", "Force normal", 1, true, 3},
    {"edtSCADA_ExportControl_VK", "lblSCADA_ExportControl_VK", "Force Comfort mode", 1, true, 4},
    {"edtSCADA_ExportControl_PRE", "lblSCADA_ExportControl_PRE", "Set the presentation mode", 1, true, 5},
    {"edtSCADA_ExportControl_KOM", "lblSCADA_ExportControl_KOM", "Comfort mode set for 1hour", 1, true, 6},
    {"edtSCADA_ExportState_VMode", "lblSCADA_ExportState_VMode", "Forced mode", 2, false, 2},
    {"edtSCADA_ExportState_K", "lblSCADA_ExportState_K", "Comfort mode", 2, true, 6},
    {"edtSCADA_ExportState_N", "lblSCADA_ExportState_N", "Normal mode", 2, true, 5},
    {"edtSCADA_ExportState_U", "lblSCADA_ExportState_U", "Attenuation mode", 2, true, 4},
    {"edtSCADA_ExportState_M", "lblSCADA_ExportState_M", "Minimum mode", 2, true, 3},
    {"edtSCADA_ExportState_TC", "lblSCADA_ExportState_TC", "Cooling temperature setpoint", 2, true, 1},
    {"edtSCADA_ExportState_TH", "lblSCADA_ExportState_TH", "Heating temperature setpoint", 2, true, 0},
    {"edtSCADA_ExportState_KOM", "lblSCADA_ExportState_KOM", "Temporary Comfort mode", 2, true, 8},
    {"edtSCADA_ExportState_PRE", "lblSCADA_ExportState_PRE", "Presence mode", 2, true, 7}};
// Positions in kScadaEdits of the two control entries whose labels give way to the ON and OFF
// labels for an on/off program. They must follow any reordering of the table.
constexpr std::size_t kScadaVM = 2, kScadaVU = 3;

// A band of the program panel: a group box whose title box folds its content away.
QWidget* BandContent(QGroupBox* band, bool expanded) {
  // The content gets a widget of its own because hiding the group box itself would take the title
  // away too, and with it the means to unfold it. Callers must put their layout on the returned
  // widget, as the band already has one.
  auto* outer = new QVBoxLayout(band);
  auto* content = new QWidget(band);
  outer->addWidget(content);
  band->setCheckable(true);
  band->setChecked(expanded);
  // Set by hand because the connection is made only afterwards, so the first state would otherwise
  // not reach the content.
  content->setVisible(expanded);
  QObject::connect(band, &QGroupBox::toggled, content, &QWidget::setVisible);
  return content;
}
}  // namespace

// The picture and the widget have the same fixed size, so it is painted one to one without
// scaling. Whoever draws into Picture must call update() afterwards for the change to appear.
TPictureView::TPictureView(QSize size, QWidget* parent) : QWidget(parent), Picture(size, QImage::Format_RGB32) {
  setFixedSize(size);
  Picture.fill(Qt::white);
}

void TPictureView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Picture);
}

TTimeAxisView::TTimeAxisView(QWidget* parent) : QWidget(parent) {
  setFixedSize(WeekGridWidth, WeekGridHeight);
  // Without tracking, Qt sends move events only while a button is held, and the hover time box and
  // the cursor shapes would not follow a free mouse.
  setMouseTracking(true);
  Picture.fill(Qt::white);
}

void TTimeAxisView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Picture);
}

// The three mouse handlers are optional: one that is not set is skipped and the event has no
// effect here.
void TTimeAxisView::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event);
}
void TTimeAxisView::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(event);
}
void TTimeAxisView::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) OnMouseUp(event);
}

// Makes every control and connection but loads no program; that is left to Setup.
// context.Questions is dereferenced here and must not be null. FTarget receives the communication
// thread's notices and hands them to WndProc.
TfrmTimePrograms::TfrmTimePrograms(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmTimePrograms", context.Language),
      FQuestions(*context.Questions),
      FOpeners(context.Openers),
      FTarget(this, [this](const TMessage& m) { return WndProc(m); }) {
  setWindowTitle(QStringLiteral("Time/week schedule manager"));
  SetDesignedSize(900, 640);
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  layout->addLayout(body, 1);

  auto* left = new QVBoxLayout;
  NEW_CONTROL(lvSeznamProgramu, this);
  lvSeznamProgramu->setColumnCount(2);
  lvSeznamProgramu->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("State")});
  lvSeznamProgramu->setRootIsDecorated(false);
  lvSeznamProgramu->setMinimumWidth(220);
  lvSeznamProgramu->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  left->addWidget(lvSeznamProgramu, 1);
  auto* buttons = new QHBoxLayout;
  NEW_CONTROL(btnAdd, this, QStringLiteral("Add new"));
  NEW_CONTROL(btnDelete, this, QStringLiteral("Delete"));
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnDelete);
  left->addLayout(buttons);
  body->addLayout(left, 0);

  NEW_CONTROL(pnlProgram, this);
  auto* right = new QVBoxLayout(pnlProgram);
  right->setContentsMargins(0, 0, 0, 0);
  auto* head = new QFormLayout;
  NEW_CONTROL(edtTimeName, pnlProgram);
  NEW_CONTROL(cbbTyp, pnlProgram);
  // The position of an item stands for the kind: ProgramKind maps 0, 1 and 2 to tpTeplota, tpOnOff
  // and tpSector. These texts are placeholders that FormShow replaces, so items may be renamed but
  // not reordered.
  cbbTyp->addItems({QStringLiteral("Teplota"), QStringLiteral("VypZap"), QString::fromUtf8("spojitý časový úsek")});
  QLabel* lblTimeName = NewControl<QLabel>(pnlProgram, "lblTimeName", QStringLiteral("Name"));
  QLabel* lblTyp = NewControl<QLabel>(pnlProgram, "lblTyp", QStringLiteral("Type"));
  lblTimeName->setBuddy(edtTimeName);
  lblTyp->setBuddy(cbbTyp);
  head->addRow(lblTimeName, edtTimeName);
  head->addRow(lblTyp, cbbTyp);
  right->addLayout(head);

  auto* scroll = new QScrollArea(pnlProgram);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* bands = new QWidget(scroll);
  auto* bandLayout = new QVBoxLayout(bands);
  bandLayout->setContentsMargins(0, 0, 0, 0);
  bandLayout->setSpacing(0);
  scroll->setWidget(bands);
  right->addWidget(scroll, 1);

  NEW_CONTROL(grpTP4Setup, bands, QStringLiteral("Set points"));
  QWidget* pointsBox = BandContent(grpTP4Setup, true);
  auto* points = new QGridLayout(pointsBox);
  points->setContentsMargins(0, 0, 0, 0);
  // Tight rows, so that the week schedule below fits a 1024 x 768 screen at a large font.
  points->setVerticalSpacing(1);
  // Index i means the same set point in these arrays, in SetPointEdits and in the program's
  // SetPoints: four for heating from minimum up to comfort, then four for cooling from comfort to
  // minimum. The grid row is looked up separately, so index 0 sits in row 9 and index 7 in row 1.
  const char* names[8] = {"edtMinimum",    "edtUtlum",     "edtNormal",    "edtKomfort",
                          "edtKlimKomfort", "edtKlimNormal", "edtKlimUtlum", "edtKlimMinimum"};
  const char* labels[8] = {"lblHeatMinimum", "lblHeatUtlum", "lblHeatNormal", "lblHeatKomfort",
                           "lblKlimKomfort", "lblKlimNormal", "lblKlimUtlum", "lblKlimMinimum"};
  const char* labelTexts[8] = {"Minimum", "Depression", "Normal", "Comfort", "Comfort", "Normal", "Depression", "Minimum"};
  // rows as the chart's: cooling minimum at the top, then down to heating minimum at the bottom
  const int rows[8] = {9, 8, 7, 6, 4, 3, 2, 1};
  for (int i = 0; i < 8; ++i) {
    QLineEdit* e = NewControl<QLineEdit>(pointsBox, names[i]);
    SetPointEdits[static_cast<std::size_t>(i)] = e;
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000.0")) + 16);
    e->setMaximumWidth(e->minimumWidth() * 2);
    QLabel* l = NewControl<QLabel>(pointsBox, labels[i], QString::fromUtf8(labelTexts[i]));
    l->setBuddy(e);
    points->addWidget(l, rows[i], 0);
    points->addWidget(e, rows[i], 1);
    // The filter is how a typed set point is stored: eventFilter waits for the edit to lose focus,
    // so half-typed numbers are not taken.
    e->installEventFilter(this);
  }
  drwgrdTimeSetup = NewControl<TPictureView>(pointsBox, "drwgrdTimeSetup",
                                             QSize(SetPointChartColumns * SetPointChartCellWidth,
                                                   SetPointChartRows * SetPointChartCellHeight));
  drwgrdTimeSetup->setEnabled(false);
  points->addWidget(drwgrdTimeSetup, 0, 2, SetPointChartRows, 1, Qt::AlignTop);
  points->setColumnStretch(3, 1);
  bandLayout->addWidget(grpTP4Setup);

  // These calls create grpSetupEvents and grpTimeSectorSetup, so they must come before the two are
  // added to the layout.
  BuildEvents(bands);
  BuildSector(bands);
  bandLayout->addWidget(grpSetupEvents);
  bandLayout->addWidget(grpTimeSectorSetup);

  NEW_CONTROL(grpTimeStampSetup, bands, QStringLiteral("Week schedule"));
  QWidget* weekBox = BandContent(grpTimeStampSetup, true);
  auto* week = new QVBoxLayout(weekBox);
  week->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(pgcTyden, weekBox);
  for (const std::string& day : WeekdayNames(Language(), false)) pgcTyden->addTab(Q(day));
  // the active day's tab is written bold
  pgcTyden->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
  week->addWidget(pgcTyden);
  imgTimeOsa = NewControl<TTimeAxisView>(weekBox, "imgTimeOsa");
  week->addWidget(imgTimeOsa);
  // A child of the picture view, so that the box coordinates Grid returns can be used for moving
  // it without conversion.
  NEW_CONTROL(edtTime, imgTimeOsa);
  // The mask's blank character is 0, so a digit that is erased shows as 0 and the box keeps the
  // form of a time.
  edtTime->setInputMask(QStringLiteral("99:99;0"));
  edtTime->setMaxLength(5);
  // the design size, or what "00:00" needs in a larger font
  edtTime->setFixedSize(std::max(Grid.TimeBoxWidth + 12, edtTime->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 10),
                        std::max(Grid.TimeBoxHeight + 4, edtTime->fontMetrics().height() + 4));
  // Stays hidden until DrawTimeAxis or Apply gets a box from Grid and places it there.
  edtTime->hide();
  edtTime->installEventFilter(this);
  NEW_CONTROL(btnCopyTo, weekBox, QStringLiteral("Copy to"));
  week->addWidget(btnCopyTo, 0, Qt::AlignLeft);
  bandLayout->addWidget(grpTimeStampSetup);

  BuildScada(bands);
  bandLayout->addWidget(grpSCADASetup);
  bandLayout->addStretch(1);
  body->addWidget(pnlProgram, 1);

  NEW_CONTROL(pmCopyMenu_NoLang, this);
  const std::pair<const char*, TWeekGridCopy> copies[] = {{"mniTOALLDAY", TWeekGridCopy::AllDays},
                                                          {"mniTOMOFR", TWeekGridCopy::MondayToFriday},
                                                          {"mniTOSASU", TWeekGridCopy::SaturdaySunday}};
  const char* copyTexts[] = {"Copy to all days", "Copy from Monday to Friday", "Copy for Saturday and Sunday"};
  for (int i = 0; i < 3; ++i) {
    auto* a = NewControl<QAction>(pmCopyMenu_NoLang, copies[i].first, QString::fromUtf8(copyTexts[i]));
    pmCopyMenu_NoLang->addAction(a);
    // Copied into the lambda by value, because the copies array is gone when the constructor
    // returns and the menu is used later.
    const TWeekGridCopy target = copies[i].second;
    connect(a, &QAction::triggered, this, [this, target] {
      // Grid copies from its own ActiveDay, so the chosen tab is handed over first; otherwise a
      // day set by an earlier action could be the source.
      Grid.ActiveDay = ActiveDay();
      Apply(Grid.CopyDay(target));
    });
  }
  connect(btnCopyTo, &QPushButton::clicked, this,
          [this] { pmCopyMenu_NoLang->popup(btnCopyTo->mapToGlobal(QPoint(0, btnCopyTo->height()))); });
  NEW_CONTROL(pmTopeni_NoLang, this);
  const std::pair<const char*, uint16_t> levels[] = {{"mniKomfort_NoLang", tlKomfort}, {"mniNormal_NoLang", tlNormal},
                                                     {"mniUtlum_NoLang", tlUtlum}, {"mniMinimum_NoLang", tlMinimum}};
  const char* levelTexts[] = {"Komfort", "Normal", "Utlum", "Minimum"};
  for (int i = 0; i < 4; ++i) {
    auto* a = NewControl<QAction>(pmTopeni_NoLang, levels[i].first, QString::fromUtf8(levelTexts[i]));
    pmTopeni_NoLang->addAction(a);
    const uint16_t level = levels[i].second;
    // The level goes to the place noted in FPopupTag. A popup returns at once and the choice comes
    // later, so the place is kept in a member and not in the mouse handler.
    connect(a, &QAction::triggered, this, [this, level] { Apply(Grid.SetLevelAt(FPopupTag, level)); });
  }
  NEW_CONTROL(pmONOFF_NoLang, this);
  // ON must stay first and OFF second, since FormShow sets the captions of these actions by
  // position.
  for (auto [name, value] : {std::pair{"mniON_NoLang", OnOffOn}, std::pair{"mniOFF_NoLang", OnOffOff}}) {
    auto* a = NewControl<QAction>(pmONOFF_NoLang, name, value ? QStringLiteral("zap") : QStringLiteral("vyp"));
    pmONOFF_NoLang->addAction(a);
    const uint16_t v = value;
    connect(a, &QAction::triggered, this, [this, v] { Apply(Grid.SetLevelAt(FPopupTag, v)); });
  }

  auto* bottom = new QHBoxLayout;
  NEW_CONTROL(btnPreview_NoLang, this, Q(Text(GlobalKey("txtTimeProgPreview"), "Preview")));
  NEW_CONTROL(btnExport_NoLang, this, Q(Text(GlobalKey("txtTimeProgExport"), "Export")));
  for (QPushButton* b : {btnPreview_NoLang, btnExport_NoLang}) bottom->addWidget(b);
  connect(btnPreview_NoLang, &QPushButton::clicked, this, [this] { ExportPrograms(true); });
  connect(btnExport_NoLang, &QPushButton::clicked, this, [this] { ExportPrograms(false); });
  bottom->addStretch();
  NEW_CONTROL(btnOK_GlobalLang, this, QStringLiteral("OK"));
  NEW_CONTROL(btnCancel_GlobalLang, this, QStringLiteral("Cancel"));
  for (QPushButton* b : {btnOK_GlobalLang, btnCancel_GlobalLang}) {
    b->setMinimumWidth(115);
    bottom->addWidget(b);
  }
  layout->addLayout(bottom);
  BindModalResult(btnOK_GlobalLang, mrOk);
  BindModalResult(btnCancel_GlobalLang, mrCancel);
  SetOnCloseQuery([this](TModalResult& result) { return CloseQuery(result); });

  connect(lvSeznamProgramu, &QTreeWidget::currentItemChanged, this, [this] {
    // FillRows clears and refills the list, which changes the current item. Without this guard
    // each such change would reach Presenter.Focus, with -1 while there is no current item.
    if (FUpdating) return;
    Presenter.Focus(lvSeznamProgramu->indexOfTopLevelItem(lvSeznamProgramu->currentItem()));
    lvSeznamProgramuChange();
  });
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  // textEdited, like the combo's activated below, comes only from the user and not from setText or
  // setCurrentIndex, so these handlers may pass true as a real edit.
  connect(edtTimeName, &QLineEdit::textEdited, this, [this] { edtTimeNameChange(true); });
  connect(cbbTyp, &QComboBox::activated, this, [this] { cbbTypChange(true); });
  connect(pgcTyden, &QTabBar::currentChanged, this, [this] { DrawTimeAxis(ActiveDay(), 0); });

  imgTimeOsa->OnMouseDown = [this](QMouseEvent* e) {
    Grid.ActiveDay = ActiveDay();
    Apply(Grid.MouseDown(e->position().toPoint().x(), e->position().toPoint().y()));
  };
  imgTimeOsa->OnMouseMove = [this](QMouseEvent* e) {
    Grid.ActiveDay = ActiveDay();
    Apply(Grid.MouseMove(e->position().toPoint().x(), e->position().toPoint().y()));
  };
  imgTimeOsa->OnMouseUp = [this](QMouseEvent* e) {
    Grid.ActiveDay = ActiveDay();
    const TWeekGridAnswer answer = Grid.MouseUp(ButtonOf(e), e->position().toPoint().x(), e->position().toPoint().y());
    Apply(answer);
    // The place is noted before the menu opens, since the menu's actions read it. An on/off
    // program gets the two-state menu and the others get the four levels.
    if (answer.PopupTag) {
      FPopupTag = *answer.PopupTag;
      (Grid.OnOff() ? pmONOFF_NoLang : pmTopeni_NoLang)->popup(e->globalPosition().toPoint());
    }
  };
}

std::string TfrmTimePrograms::Text(const char* key, const char* defaultText) const {
  return GlobalTextOr(Language(), key, defaultText);
}

// The inverse of the index set in lvSeznamProgramuChange. With no item chosen the index is -1 and
// the result is tpTeplota.
uint32_t TfrmTimePrograms::ProgramKind() const {
  const int item = cbbTyp->currentIndex();
  return item == 2 ? tpSector : item == 1 ? tpOnOff : tpTeplota;
}

// The subscription's record points at FTarget, which calls back into this form, so it is dropped
// while the members still exist.
TfrmTimePrograms::~TfrmTimePrograms() { FSubscription.Reset(); }

void TfrmTimePrograms::BuildEvents(QWidget* parent) {
  NEW_CONTROL(grpSetupEvents, parent, QStringLiteral("Events"));
  QWidget* box = BandContent(grpSetupEvents, true);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(lblActivate_LangTrip0, box, QStringLiteral("Activation"));
  NEW_CONTROL(cbbEventListACT, box);
  NEW_CONTROL(btnBinarAct_NoLang, box, QStringLiteral("..."));
  NEW_CONTROL(lblDeactivate_LangTrip0, box, QStringLiteral("Deactivation"));
  NEW_CONTROL(cbbEventListDEACT, box);
  NEW_CONTROL(btnBinarDeAct_NoLang, box, QStringLiteral("..."));
  // Both sides share their layout code and their handlers; the side passed to the handler tells
  // them apart. The lambdas below capture a copy of it because this array is local.
  const struct {
    QLabel* Label;
    QComboBox* Combo;
    QPushButton* Button;
    TTimeProgramEventSide Side;
  } sides[] = {{lblActivate_LangTrip0, cbbEventListACT, btnBinarAct_NoLang, tpeActivate},
               {lblDeactivate_LangTrip0, cbbEventListDEACT, btnBinarDeAct_NoLang, tpeDeactivate}};
  int row = 0;
  for (const auto& side : sides) {
    side.Label->setBuddy(side.Combo);
    side.Combo->setMinimumContentsLength(12);
    // The combo's width follows the 12 characters set above and not its longest entry, so a long
    // event caption cannot widen the panel.
    side.Combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    side.Button->setMaximumWidth(side.Button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    grid->addWidget(side.Label, row, 0);
    grid->addWidget(side.Combo, row, 1);
    grid->addWidget(side.Button, row, 2);
    const TTimeProgramEventSide which = side.Side;
    connect(side.Combo, &QComboBox::activated, this, [this, which] { cbbEventListACTChange(which); });
    connect(side.Button, &QPushButton::clicked, this, [this, which] { btnBinarAct_NoLangClick(which); });
    ++row;
  }
  grid->setColumnStretch(1, 1);
}

void TfrmTimePrograms::BuildSector(QWidget* parent) {
  NEW_CONTROL(grpTimeSectorSetup, parent, QStringLiteral("Date sector"));
  QWidget* box = BandContent(grpTimeSectorSetup, true);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(edtDayStart, box);
  NEW_CONTROL(cbbMonthStart, box);
  NEW_CONTROL(edtDayEnd, box);
  NEW_CONTROL(cbbMonthEnd, box);
  QLabel* lblBegin = NewControl<QLabel>(box, "lblSectorBegin", QStringLiteral("From"));
  QLabel* lblEnd = NewControl<QLabel>(box, "lblSectorEnd", QStringLiteral("To"));
  lblBegin->setBuddy(edtDayStart);
  lblEnd->setBuddy(edtDayEnd);
  QStringList months;
  for (const std::string& m : MonthNames(Language())) months << Q(m);
  for (QComboBox* c : {cbbMonthStart, cbbMonthEnd}) c->addItems(months);
  // The widest range a day can have. ShowSectorLimits narrows it to the chosen month once a
  // program is loaded.
  for (QSpinBox* d : {edtDayStart, edtDayEnd}) d->setRange(1, 31);
  grid->addWidget(lblBegin, 0, 0);
  grid->addWidget(edtDayStart, 0, 1);
  grid->addWidget(cbbMonthStart, 0, 2);
  grid->addWidget(lblEnd, 1, 0);
  grid->addWidget(edtDayEnd, 1, 1);
  grid->addWidget(cbbMonthEnd, 1, 2);
  grid->setColumnStretch(3, 1);
  // Unlike the combos' activated, valueChanged also fires when code sets the value or a lower
  // maximum cuts it. medtBeginTimeChange therefore relies on FUpdating to ignore those changes.
  connect(edtDayStart, &QSpinBox::valueChanged, this, [this] { medtBeginTimeChange(TSectorField::StartDay); });
  connect(edtDayEnd, &QSpinBox::valueChanged, this, [this] { medtBeginTimeChange(TSectorField::EndDay); });
  connect(cbbMonthStart, &QComboBox::activated, this, [this] { medtBeginTimeChange(TSectorField::StartMonth); });
  connect(cbbMonthEnd, &QComboBox::activated, this, [this] { medtBeginTimeChange(TSectorField::EndMonth); });
}

void TfrmTimePrograms::BuildScada(QWidget* parent) {
  NEW_CONTROL(grpSCADASetup, parent, QStringLiteral("SCADA"));
  QWidget* box = BandContent(grpSCADASetup, false);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(chkSCADA_ExportSetup, box, QStringLiteral("Export program setup"));
  NEW_CONTROL(chkSCADA_ExportControl, box, QStringLiteral("Export program control"));
  NEW_CONTROL(chkSCADA_ExportState, box, QStringLiteral("Export program status"));
  QCheckBox* boxes[3] = {chkSCADA_ExportSetup, chkSCADA_ExportControl, chkSCADA_ExportState};
  // The row of each group's check box, with its names below it. Control starts at 2 and its seven
  // names fill rows 3 to 9, so status starts at 10 and its nine names fill 11 to 19. A name added
  // to a group moves the groups after it.
  const int groupTop[3] = {0, 2, 10};
  for (int g = 0; g < 3; ++g) {
    grid->addWidget(boxes[g], groupTop[g], 0, 1, 2);
    // clicked comes only from the user, so ticking the boxes while a program is loaded does not
    // store anything. The second call puts default names into a group that was just unticked and
    // then stores the program.
    connect(boxes[g], &QCheckBox::clicked, this, [this] {
      ShowScadaStates();
      edtTimeNameChange(true);
    });
  }
  for (std::size_t i = 0; i < 17; ++i) {
    const TScadaEditSpec& spec = kScadaEdits[i];
    ScadaEdits[i] = NewControl<QLineEdit>(box, spec.Edit);
    ScadaLabels[i] = NewControl<QLabel>(box, spec.Label, QString::fromUtf8(spec.English));
    ScadaLabels[i]->setBuddy(ScadaEdits[i]);
    const int row = groupTop[spec.Group] + 1 + spec.Row;
    grid->addWidget(ScadaLabels[i], row, 0);
    grid->addWidget(ScadaEdits[i], row, 1);
    connect(ScadaEdits[i], &QLineEdit::textEdited, this, [this] { edtTimeNameChange(true); });
  }
  // the on/off program's force labels stand where the HVAC program's VM and VU labels do
  NEW_CONTROL(lblSCADA_ExportControl_ON, box, QStringLiteral("Force the ON"));
  NEW_CONTROL(lblSCADA_ExportControl_OFF, box, QStringLiteral("Force the OFF"));
  // These share a grid cell with the labels they replace: ON is in row 2 + 1 + 1 = 4 and OFF in
  // row 5. ShowScadaStates shows one label of each pair at a time.
  grid->addWidget(lblSCADA_ExportControl_ON, groupTop[1] + 1 + kScadaEdits[kScadaVM].Row, 0);
  grid->addWidget(lblSCADA_ExportControl_OFF, groupTop[1] + 1 + kScadaEdits[kScadaVU].Row, 0);
  grid->setColumnStretch(1, 1);
}

// Loads the programs into Presenter, fills the list and only then subscribes, so that a notice
// finds rows to refresh. With no communication thread the dialog still edits programs, but no
// notice refreshes the State column.
void TfrmTimePrograms::Setup(const TWindowContext& context, const std::string& preselectedGuid, uint32_t kindFilter) {
  TPLCCommThread* thread = context.CommThread;
  Presenter.NoneText = Text(GlobalKey("txtNonCheckOrNewEvent"), "nic/nova");
  Presenter.NewName = Text(GlobalKey("textNewWeekProgram"), "New week program");
  Presenter.Setup(context.ProjectIni, preselectedGuid, kindFilter, static_cast<int>(context.AccessLevel));
  cbbTyp->setEnabled(Presenter.KindChoiceEnabled());
  btnAdd->setEnabled(Presenter.CanAdd());
  btnDelete->setEnabled(Presenter.CanDelete());
  FillRows();
  // Drops a subscription left from an earlier call before FThread changes, so that the record and
  // the thread always belong together.
  FSubscription.Reset();
  FThread = thread;
  if (thread) {
    auto record = std::make_unique<TNotifyWindow>();
    record->Wnd = &FTarget;
    record->Tag = 0;
    record->Enabled = true;
    FSubscription = thread->Subscribe(std::move(record));
  }
}

// Each notice refreshes the state of one row, which spreads the reading over many notices. A
// notice is accepted only if its WParam is the address of the current record, so one still queued
// from a dropped subscription is ignored.
intptr_t TfrmTimePrograms::WndProc(const TMessage& message) {
  const TNotifyWindow* record = FSubscription.Record();
  if (message.Msg != WM_COMM_NOTIFY || !record || message.WParam != reinterpret_cast<uintptr_t>(record) || !FThread)
    return 0;
  // Worked out before the refresh, so that the text below goes to the row that was next when the
  // notice came. A value outside the list counts as row 0.
  const int row = Presenter.NextStateRow < 0 || Presenter.NextStateRow >= static_cast<int>(Presenter.Rows.size())
                      ? 0
                      : Presenter.NextStateRow;
  TPLCCommThread* thread = FThread;
  // The thread waits for this notice, so its link may be read here directly.
  Presenter.RefreshNextState([thread](int32_t address, int size) -> std::optional<std::vector<uint8_t>> {
    // Addresses are 16 bits wide and the casts below would wrap. A read of 4 bytes at 65534 would
    // end at 65538, beyond 65536, so it is refused and gives no data.
    if (address < 0 || address + size > 0x10000) return std::nullopt;
    std::vector<uint8_t> block(static_cast<std::size_t>(size));
    if (!thread->ReadArea(paR, static_cast<uint16_t>(address), static_cast<uint16_t>(size), block.data()))
      return std::nullopt;
    return block;
  });
  // With an empty list there is no item at row 0, so this test also keeps Rows from being indexed
  // when it is empty.
  if (QTreeWidgetItem* item = lvSeznamProgramu->topLevelItem(row))
    item->setText(1, Q(Presenter.Rows[static_cast<std::size_t>(row)].State));
  return 0;
}

void TfrmTimePrograms::done(int modalResult) {
  // The form can still be visible after this call when the close was refused. In that case the
  // subscription stays and the states go on refreshing.
  TDialogForm::done(modalResult);
  // closed: no notice reaches the window any more
  if (!isVisible()) FSubscription.Reset();
}

// Rebuilds the list in the order of Presenter.Rows, so an item's position is its row index; other
// methods depend on that. The row index is not the program index: row.Program leads to the
// program.
void TfrmTimePrograms::FillRows() {
  FUpdating = true;
  lvSeznamProgramu->clear();
  for (const TTimeProgramRow& row : Presenter.Rows) {
    auto* item = new QTreeWidgetItem(lvSeznamProgramu);
    item->setText(0, Q(Presenter.Programs[row.Program].Caption));
    item->setText(1, Q(row.State));
    QFont f = item->font(0);
    f.setBold(row.Changed);
    item->setFont(0, f);
  }
  if (Presenter.Focused >= 0) lvSeznamProgramu->setCurrentItem(lvSeznamProgramu->topLevelItem(Presenter.Focused));
  // Lowered before the last call, because lvSeznamProgramuChange raises and lowers the flag itself
  // and leaves it down.
  FUpdating = false;
  pnlProgram->setVisible(Presenter.PanelVisible());
  btnAdd->setEnabled(Presenter.CanAdd());
  lvSeznamProgramuChange();
}

// Updates the caption and the bold changed mark of the focused row in place. It is called after
// edits, where rebuilding the list would needlessly reload all the widgets.
void TfrmTimePrograms::MarkFocused() {
  if (Presenter.Focused < 0) return;
  const TTimeProgramRow& row = Presenter.Rows[static_cast<std::size_t>(Presenter.Focused)];
  QTreeWidgetItem* item = lvSeznamProgramu->topLevelItem(Presenter.Focused);
  if (!item) return;
  item->setText(0, Q(Presenter.Programs[row.Program].Caption));
  QFont f = item->font(0);
  f.setBold(row.Changed);
  item->setFont(0, f);
}

// Entries are added in the order of the choice list, so the combo's index can go back to
// Presenter.ChooseEvent unchanged.
void TfrmTimePrograms::FillChoice(TTimeProgramEventSide side) {
  QComboBox* combo = side == tpeActivate ? cbbEventListACT : cbbEventListDEACT;
  const TEventChoice& choice = Presenter.Choices[side];
  combo->clear();
  for (const TEventChoiceEntry& e : choice.Entries) combo->addItem(Q(e.Caption));
  combo->setCurrentIndex(choice.Selected);
}

void TfrmTimePrograms::lvSeznamProgramuChange() {
  TCasovyProgram* p = Presenter.FocusedProgram();
  // Set even when there is no program, so that Grid does not keep a pointer to one that was
  // focused before, for example after a delete.
  Grid.Program = p;
  if (!p) return;
  FUpdating = true;
  edtTimeName->setText(Q(p->Caption));
  for (std::size_t i = 0; i < 8; ++i) SetPointEdits[i]->setText(SetPointText(p->SetPoints[i]));
  chkSCADA_ExportSetup->setChecked(p->ScadaSetup);
  chkSCADA_ExportControl->setChecked(p->ScadaControl);
  chkSCADA_ExportState->setChecked(p->ScadaStatus);
  ScadaEdits[0]->setText(Q(p->ScadaSetupName));
  for (std::size_t i = 0; i < 7; ++i) ScadaEdits[1 + i]->setText(Q(p->ScadaControlNames[i]));
  for (std::size_t i = 0; i < 9; ++i) ScadaEdits[8 + i]->setText(Q(p->ScadaStatusNames[i]));
  FillChoice(tpeActivate);
  FillChoice(tpeDeactivate);
  // a day or month outside its range shows at the edge and stays as stored until edited
  edtDayStart->setValue(p->TimeSector[1]);
  edtDayEnd->setValue(p->TimeSector[3]);
  // Months are stored from 1 and the combo counts from 0: 4 selects item 3. A stored 0 or 13
  // selects item 0, without changing the program.
  cbbMonthStart->setCurrentIndex(p->TimeSector[2] >= 1 && p->TimeSector[2] <= 12 ? p->TimeSector[2] - 1 : 0);
  cbbMonthEnd->setCurrentIndex(p->TimeSector[4] >= 1 && p->TimeSector[4] <= 12 ? p->TimeSector[4] - 1 : 0);
  ShowSectorLimits();
  // a kind outside the table shows as item 0 and stays as stored until edited
  cbbTyp->setCurrentIndex(p->Kind <= tpSector ? static_cast<int>(p->Kind) : 0);
  // Called with FUpdating still raised, so it only arranges the bands and draws the axis. The kind
  // is not written back, and looking at a program does not change it.
  cbbTypChange(false);
  FUpdating = false;
  // Shows default names in the groups that are not ticked. The false keeps this from being stored
  // as an edit.
  edtTimeNameChange(false);
}

// Fits the panel to the chosen kind: set points for item 0, events for items 1 and 2, the date
// sector for item 2 and the week schedule for the others. bySender is handed on to Presenter to
// tell a user's choice from a call by code.
void TfrmTimePrograms::cbbTypChange(bool bySender) {
  const int item = cbbTyp->currentIndex();
  grpTP4Setup->setVisible(item == 0);
  grpSetupEvents->setVisible(item != 0 && Presenter.EventsLoaded);
  grpTimeSectorSetup->setVisible(item == 2);
  grpTimeStampSetup->setVisible(item != 2);
  grpSCADASetup->setVisible(item == 0 || item == 1);
  grpSCADASetup->setChecked(false);
  if (item != 2) grpTimeStampSetup->setChecked(true);
  if (item == 2) grpTimeSectorSetup->setChecked(true);
  Grid.Kind = ProgramKind();
  ShowScadaStates();
  if (!Presenter.FocusedProgram()) return;
  if (!FUpdating) {
    // The order matters: the new kind goes in first, then the default names are worked out for it
    // in the widgets, and StoreProgram reads them from there.
    Presenter.SetKind(ProgramKind(), bySender);
    MarkFocused();
    // the default names follow the kind's suffixes, in the program too
    edtTimeNameChange(false);
    StoreProgram(bySender);
  }
  DrawTimeAxis(ActiveDay(), 0);
}

// A name can be edited when its group is ticked and the kind allows it. The last part swaps the
// two force labels, as an on/off program uses the same two edits under other captions.
void TfrmTimePrograms::ShowScadaStates() {
  const uint32_t kind = ProgramKind();
  const bool ticked[3] = {chkSCADA_ExportSetup->isChecked(), chkSCADA_ExportControl->isChecked(),
                          chkSCADA_ExportState->isChecked()};
  for (std::size_t i = 0; i < 17; ++i) {
    const TScadaEditSpec& spec = kScadaEdits[i];
    const bool enabled = TimeProg_ScadaNameEnabled(ticked[spec.Group], spec.TemperatureOnly, kind);
    ScadaEdits[i]->setEnabled(enabled);
    ScadaLabels[i]->setEnabled(enabled);
  }
  const bool onOff = kind == tpOnOff;
  ScadaLabels[kScadaVM]->setVisible(!onOff);
  ScadaLabels[kScadaVU]->setVisible(!onOff);
  lblSCADA_ExportControl_ON->setVisible(onOff);
  lblSCADA_ExportControl_OFF->setVisible(onOff);
  lblSCADA_ExportControl_ON->setEnabled(ticked[1]);
  lblSCADA_ExportControl_OFF->setEnabled(ticked[1]);
}

// Lowering a maximum cuts a day above it and emits valueChanged, so FUpdating is raised here. The
// old value is put back rather than false, because lvSeznamProgramuChange calls this while it is
// still filling widgets.
void TfrmTimePrograms::ShowSectorLimits() {
  const bool updating = FUpdating;
  FUpdating = true;
  edtDayStart->setMaximum(Presenter.StartDayMax());
  edtDayEnd->setMaximum(Presenter.EndDayMax());
  FUpdating = updating;
}

// Takes a snapshot of the widgets without checking or changing anything. Set points stay text, and
// the offsets 1 and 8 follow the layout of kScadaEdits.
TTimeProgramEdits TfrmTimePrograms::Edits() const {
  TTimeProgramEdits edits;
  edits.Name = edtTimeName->text().toStdString();
  for (std::size_t i = 0; i < 8; ++i) edits.SetPoints[i] = SetPointEdits[i]->text().toStdString();
  edits.ScadaSetup = chkSCADA_ExportSetup->isChecked();
  edits.ScadaControl = chkSCADA_ExportControl->isChecked();
  edits.ScadaStatus = chkSCADA_ExportState->isChecked();
  edits.ScadaSetupName = ScadaEdits[0]->text().toStdString();
  for (std::size_t i = 0; i < 7; ++i) edits.ScadaControlNames[i] = ScadaEdits[1 + i]->text().toStdString();
  for (std::size_t i = 0; i < 9; ++i) edits.ScadaStatusNames[i] = ScadaEdits[8 + i]->text().toStdString();
  return edits;
}

// Works out default SCADA names from the current edits and the kind, but writes them only into
// groups that are not ticked, so names typed in a ticked group stay. With bySender the program is
// then stored, and StoreProgram reads the widgets again, so they must be up to date by then.
void TfrmTimePrograms::edtTimeNameChange(bool bySender) {
  if (FUpdating && bySender) return;
  const bool updating = FUpdating;
  FUpdating = true;
  TTimeProgramEdits edits = Edits();
  TimeProg_DefaultScadaNames(edits, ProgramKind());
  if (!edits.ScadaSetup) ScadaEdits[0]->setText(Q(edits.ScadaSetupName));
  if (!edits.ScadaControl)
    for (std::size_t i = 0; i < 7; ++i) ScadaEdits[1 + i]->setText(Q(edits.ScadaControlNames[i]));
  if (!edits.ScadaStatus)
    for (std::size_t i = 0; i < 9; ++i) ScadaEdits[8 + i]->setText(Q(edits.ScadaStatusNames[i]));
  // Must come before StoreProgram, which returns without storing while the flag is raised.
  FUpdating = updating;
  if (bySender) StoreProgram(true);
}

// Does nothing while widgets are being filled, since a half-filled form would mix the values of
// two programs. Callers pass mark as false when the call is not itself an edit, such as before
// adding a program.
void TfrmTimePrograms::StoreProgram(bool mark) {
  if (FUpdating || !Presenter.FocusedProgram()) return;
  Presenter.StoreProgram(Edits(), mark);
  MarkFocused();
}

void TfrmTimePrograms::medtBeginTimeChange(TSectorField field) {
  if (FUpdating || !Presenter.FocusedProgram()) return;
  switch (field) {
    case TSectorField::StartDay: Presenter.SetSector(field, edtDayStart->value()); break;
    case TSectorField::EndDay: Presenter.SetSector(field, edtDayEnd->value()); break;
    case TSectorField::StartMonth: Presenter.SetSector(field, cbbMonthStart->currentIndex() + 1); break;
    case TSectorField::EndMonth: Presenter.SetSector(field, cbbMonthEnd->currentIndex() + 1); break;
  }
  // Say the start day is 31 and the month becomes April. The new maximum cuts the box to 30, but
  // that signal is ignored because FUpdating is raised, so the program still holds 31. The
  // comparison below finds the difference and stores 30.
  ShowSectorLimits();
  // a day the new month has not is cut to its last day, and stored so
  if (edtDayStart->value() != Presenter.FocusedProgram()->TimeSector[1] && field == TSectorField::StartMonth)
    Presenter.SetSector(TSectorField::StartDay, edtDayStart->value());
  // The test of the field limits this to a change of the end month. A stored day outside its range
  // is thus not overwritten because some other field was edited.
  if (edtDayEnd->value() != Presenter.FocusedProgram()->TimeSector[3] && field == TSectorField::EndMonth)
    Presenter.SetSector(TSectorField::EndDay, edtDayEnd->value());
  MarkFocused();
}

void TfrmTimePrograms::cbbEventListACTChange(TTimeProgramEventSide side) {
  if (FUpdating) return;
  Presenter.ChooseEvent(side, (side == tpeActivate ? cbbEventListACT : cbbEventListDEACT)->currentIndex());
}

void TfrmTimePrograms::btnBinarAct_NoLangClick(TTimeProgramEventSide side) {
  if (!Presenter.FocusedProgram()) return;
  const QLabel* label = side == tpeActivate ? lblActivate_LangTrip0 : lblDeactivate_LangTrip0;
  // The label text names the side in the call. The ampersand that marks the shortcut key is taken
  // out so that it does not show up in the name.
  Presenter.RunEventButton(side, label->text().remove(QLatin1Char('&')).toStdString(),
                           [this](std::unique_ptr<TMasterEventList> event, const std::string& select) {
                             TEventsManagerRequest request;
                             request.PreselectedGUID = select;
                             // Without an event to create, the request carries only the GUID to
                             // select. NewEvent stays unset in that case.
                             if (event) request.NewEvent = TNewEvent{event->GUID, event->Caption, event->GroupMask};
                             request.TimePrograms = &Presenter.Programs;
                             const TEventsManagerResult result = OpenEventsManager(FOpeners, this, Language(), request);
                             return TEventButtonAnswer{result.Result == mrOk, result.GUID};
                           });
  // Both lists are filled again, not just the one whose button was pressed, because the run may
  // have changed what either of them offers.
  FUpdating = true;
  FillChoice(tpeActivate);
  FillChoice(tpeDeactivate);
  FUpdating = false;
  MarkFocused();
}

void TfrmTimePrograms::btnAddClick() {
  // FillRows reloads the widgets, so text not yet stored for the current program is saved first or
  // it would be lost.
  StoreProgram(false);
  if (!Presenter.Add()) return;
  FillRows();
}

void TfrmTimePrograms::btnDeleteClick() {
  // The question is handed over as a callback, so Presenter decides whether and when to ask. If
  // nothing was deleted, the list and the widgets stay as they are.
  const bool deleted = Presenter.DeleteFocused([this] {
    return FQuestions.Confirm(this, Text(GlobalKey("textMSG_DeleteTimeProgramConfirm"),
                                         "Delete the selected time program with its whole schedule?"));
  });
  if (deleted) FillRows();
}

void TfrmTimePrograms::DrawTimeAxis(int day, int editPoint) {
  Grid.ActiveDay = day;
  std::string text;
  // Draws the day into the picture and gives back a box only when a time is to be edited. The edit
  // is centred on it: a centre at x 100 and a width of 40 put its left edge at 80.
  const auto box = Grid.DrawTimeAxis(imgTimeOsa->Picture, day, editPoint, FStyle, &text);
  if (box) {
    edtTime->setText(Q(text));
    edtTime->move(box->center().x() - edtTime->width() / 2, box->center().y() - edtTime->height() / 2);
    // Remembers which point the box belongs to. eventFilter reads it back and passes it to
    // Grid.TimeBoxKey with the typed time.
    edtTime->setProperty("tag", editPoint);
    edtTime->show();
  }
  imgTimeOsa->update();
}

// Carries out one answer of Grid. Grid works directly on the focused program, so the changed marks
// are set here and not through StoreProgram. The hover box comes after the redraw, so where both
// place the time edit, the hover position wins.
void TfrmTimePrograms::Apply(const TWeekGridAnswer& answer) {
  if (answer.Changed && Presenter.Focused >= 0) {
    Presenter.Rows[static_cast<std::size_t>(Presenter.Focused)].Changed = true;
    Presenter.Modified = true;
    MarkFocused();
  }
  if (answer.Redraw) DrawTimeAxis(ActiveDay(), answer.EditPoint);
  if (answer.HoverBox) {
    edtTime->setText(Q(answer.HoverText));
    edtTime->move(answer.HoverBox->center().x() - edtTime->width() / 2,
                  answer.HoverBox->center().y() - edtTime->height() / 2);
    edtTime->setProperty("tag", answer.HoverTag);
    edtTime->show();
  }
  switch (answer.Cursor) {
    case TWeekGridCursor::Split: imgTimeOsa->setCursor(Qt::SplitHCursor); break;
    case TWeekGridCursor::Hand: imgTimeOsa->setCursor(Qt::PointingHandCursor); break;
    case TWeekGridCursor::Default: imgTimeOsa->unsetCursor(); break;
  }
}

bool TfrmTimePrograms::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the key before the edit does, so the text passed on is the one from before
  // this key press.
  if (watched == edtTime && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    Grid.ActiveDay = ActiveDay();
    // displayText is needed here: text() leaves out the mask's blank characters, and as the blank
    // is 0, "10:00" would arrive as "1:".
    const TWeekGridAnswer answer = Grid.TimeBoxKey(enter, edtTime->displayText().toStdString(), edtTime->property("tag").toInt());
    if (Presenter.FocusedProgram()) Presenter.Modified = true;
    Apply(answer);
    // Enter ends here, so that it does not travel on to the dialog, where it could press a default
    // button.
    if (enter) return true;
  }
  if (event->type() == QEvent::FocusOut)
    for (QLineEdit* e : SetPointEdits)
      if (watched == e) {
        // The entry is brought into its stored form before it is saved, and the edit is rewritten
        // only if that changed the text. The event then goes on to the base class, so the edit
        // still handles its loss of focus.
        const std::string shown = TimeProg_SetPointEntry(e->text().toStdString());
        if (e->text().toStdString() != shown) e->setText(Q(shown));
        StoreProgram(true);
      }
  return TDialogForm::eventFilter(watched, event);
}

// Fills in the texts and fonts that depend on the language. The styles must be complete before the
// two pictures are drawn, since captions become part of the pixels and do not change later by
// themselves.
void TfrmTimePrograms::FormShow() {
  cbbTyp->setItemText(0, Q(Text(GlobalKey("tpTeplota"), "teplota")));
  cbbTyp->setItemText(1, Q(Text(GlobalKey("tpOnOff"), "onoff")));
  cbbTyp->setItemText(2, Q(Text(GlobalKey("tpSector"), "spojitý časový úsek")));
  FStyle.OnText = Text(GlobalKey("lbON"), "zap");
  FStyle.OffText = Text(GlobalKey("lbOFF"), "vyp");
  // The picture has fixed pixel geometry: its labels keep a pixel size whatever the desktop's font.
  FStyle.TimeFont = edtTime->font();
  FStyle.TimeFont.setPixelSize(9);
  FStyle.LevelFont = font();
  FStyle.LevelFont.setPixelSize(11);
  // The order matches the heating levels in the popup menu, from comfort down to minimum. The set
  // point chart and the week axis share these captions.
  FStyle.LevelCaptions = {Text(GlobalKey("txtModeKomfort"), "Komfort"), Text(GlobalKey("txtModeNormal"), "Normal"),
                          Text(GlobalKey("txtModeUtlum"), "Utlum"), Text(GlobalKey("txtModeMinimum"), "Minimum")};
  SetPointChart_Draw(drwgrdTimeSetup->Picture, FStyle.LevelCaptions, FStyle.LevelFont);
  drwgrdTimeSetup->update();
  pmONOFF_NoLang->actions()[0]->setText(Q(FStyle.OnText));
  pmONOFF_NoLang->actions()[1]->setText(Q(FStyle.OffText));
  if (Presenter.FileUnclean)
    FQuestions.Tell(this,
                    Text(GlobalKey("textMSG_TimeProgramsFileUnclean"),
                         "The time programs file could not be read as written; OK asks before writing over it:") +
                        " " + Presenter.SideFileName(),
                    true);
  // Draws the axis again now that FStyle holds its captions and fonts; a drawing made while a
  // program was being loaded may have lacked them.
  DrawTimeAxis(ActiveDay(), 0);
}

bool TfrmTimePrograms::CloseQuery(TModalResult& result) {
  // a set point still being typed goes in with OK; any other close asks only about real edits
  if (result == mrOk) StoreProgram(false);
  // The shared routine runs the dialog part and gets Presenter's check as a callback, with the
  // questions to ask passed in. It takes result by reference, so the caller's close result can be
  // changed by the answers.
  return SideFileFormCloseQuery(*this, FQuestions, result, Presenter.SideFileName(),
                                [this](bool& ok, const std::function<TSaveAnswer()>& askSave,
                                       const std::function<bool()>& askOverwrite, std::string* error) {
                                  return Presenter.CloseQuery(ok, askSave, askOverwrite, error);
                                });
}

// Serves both buttons. It works on the programs held by Presenter, so changes not yet saved to the
// file are included.
void TfrmTimePrograms::ExportPrograms(bool preview) {
  TLanguage* lang = Language();
  // With no language loaded, each text lookup gives an empty string instead of using a null
  // pointer.
  TExportTimeProg exporter(lang, [lang](std::string_view section, std::string_view key) {
    return lang ? lang->GetText(section, key, false, "") : std::string();
  });
  TMemIniFile noSettings;
  exporter.Programs = &Presenter.Programs;
  exporter.Selected = Presenter.FocusedProgram();
  // Points to an empty in-memory file when there are no global settings, so the exporter has a
  // settings object in both cases. That object is local and lives until the export below is done.
  exporter.Ini = GlobalIni ? GlobalIni.get() : &noSettings;
  exporter.Preview = preview;
  exporter.AskAll = [this](const std::string& question, const std::string& caption) {
    switch (FQuestions.Ask(this, question, mbYesNoCancel, caption)) {
      case mrYes: return TExportChoice::Yes;
      case mrNo: return TExportChoice::No;
      // Closing the question without an answer counts as Cancel, not as No.
      default: return TExportChoice::Cancel;
    }
  };
  exporter.AskOpen = [this](const std::string& question) { return FQuestions.Confirm(this, question, "Export"); };
  // The preview window is modal and local to this callback, so the export goes on only after the
  // user has closed it.
  exporter.ShowPreview = [this, lang](const QImage& chart) {
    TfrmImagePreview window(this, lang);
    window.SetPicture(QPixmap::fromImage(chart));
    (void)window.ShowModal();
  };
  // A preview is shown in a window through ShowPreview, so no file is asked for: the name is empty
  // and the filter index is 1.
  if (preview) {
    (void)exporter.Export(std::string(), 1);
    return;
  }
  const auto pick = FQuestions.PickFile(
      this, {TFilePickKind::Save, {},
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString() + "/time_programs",
             exporter.GetFilter()});
  // The user gave up choosing a file, so nothing is exported and no message appears.
  if (!pick) return;
  // A failure is reported only if the exporter left a text for it. One without a text ends
  // quietly.
  if (!exporter.Export(pick->File(), pick->FilterIndex) && !exporter.LastError().empty())
    FQuestions.Tell(this, exporter.LastError(), true);
}
