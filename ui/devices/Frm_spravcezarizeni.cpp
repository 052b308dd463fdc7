/*
 * Edits a controller's list of units, groups and points, one master and line at a time. Bind turns
 * the list and the selected tabs into table rows, and the edit handlers write through a row's
 * pointers into the unit or group behind it. A list lent by the caller is shown as it is until the
 * first change, when Own copies it and redirects the rows; unit edits must therefore go through
 * Own. FFilling marks the times when the window itself fills the fields. A read from the
 * controller runs in steps from the event loop, and closing with OK checks and then saves.
 */
#include "ui/devices/Frm_spravcezarizeni.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "common/Functions.h"
#include "generator/run/GeneratorRun.h"
#include "platform/FileIO.h"
#include "common/Globals.h"
#include "lang/Fce_language.h"
#include "link/CommAccess.h"
#include "link/ControllerMapAccess.h"
#include "link/OrvanMap.h"
#include "link/Plccommthread.h"
#include "model/BusLineLoad.h"
#include "model/ShownGroupCaption.h"
#include "online/FirmwareFlash.h"
#include "online/UnitConfigurationRead.h"
#include "platform/IniFile.h"
#include "ui/common/Frm_info.h"
#include "ui/devices/Frm_selectmodule.h"
#include "ui/devices/Frm_unitsetup.h"
#include "ui/forms/Frm_Dialogs.h"
#include "ui/forms/SingleLineDelegate.h"
#include "ui/forms/WindowOpeners.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The order is that of the headings in TUnitListModel and of the widths set in the window's
// constructor. colName has to stay last, since RowChanged uses it as the end of the row.
enum TColumn { colID, colAddress, colChannel, colType, colStatus, colName };

std::string Text(TLanguage* language, const TCloseProblem& p) { return GlobalTextOr(language, p.Key, p.Text); }

}  // namespace

TUnitListModel::TUnitListModel(QObject* parent)
    : TTableModel({QStringLiteral("ID"), QStringLiteral("Adresa"), QStringLiteral("Kanal"),
                   QStringLiteral("TypJednotky"), QStringLiteral("Stav"), QStringLiteral("Popis")},
                  parent) {}

// The row is used unchecked; data() tests it before it passes a role on to the base model.
QString TUnitListModel::CellText(int row, int column) const {
  const TUnitRow& r = Rows[static_cast<size_t>(row)];
  switch (column) {
    case colID: return Q(r.Caption);
    case colAddress: return Q(r.Address);
    case colChannel: return Q(r.Channel);
    case colType: return Q(r.TypeName);
    case colStatus: return Q(r.Status);
    case colName: return Q(r.Name);
    default: return {};
  }
}

// Adds the colours, the fonts and the edit mark in the first column; other roles go to the base
// model. An index past the last row gives an empty value, so a late request from the view does not
// reach Rows.
QVariant TUnitListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= RowCount()) return {};
  const TUnitRow& r = Rows[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::BackgroundRole:
      if (r.IsUnit()) return QColor(0xC0, 0xEF, 0xC0);
      if (r.IsIO()) return QColor(0xFA, 0xFF, 0xE6);
      return {};
    case Qt::FontRole: {
      // Bind sets BoldUnits when the groups are listed as well, so unit rows stand out among them;
      // with units alone nothing is bold.
      const bool bold = r.IsUnit() && BoldUnits;
      // A group not in use is struck through.
      const bool struck = r.IsGroup() && !r.Group->Used && !r.Group->AlwaysUsed;
      // A plain row takes the list's own font, with no font of its own to resolve and measure.
      if (!bold && !struck) return {};
      QFont f;
      f.setBold(bold);
      f.setStrikeOut(struck);
      return f;
    }
    case Qt::DecorationRole:
      if (index.column() == colID && r.Edited) return QColor(Qt::darkYellow);
      return {};
    default:
      return TTableModel::data(index, role);
  }
}

// Announces the whole row, so the view refreshes its mark and status along with the text that was
// edited.
void TUnitListModel::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, colName)); }

// Stores the address of the list, not a copy: the list must live on, and SetModules must be called
// whenever the window changes to another one.
TLineLoadBars::TLineLoadBars(QWidget* parent, const THardwareList& modules) : QWidget(parent), FModules(&modules) {
  setMinimumHeight(23);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TLineLoadBars::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width(), h = height(), half = h / 2;
  const float perPercent = static_cast<float>(w) * 0.01f;
  for (int line = 0; line < 2; ++line) {
    const int load = LineLoadPercent(LineLoadInputs(*FModules, FMaster, line));
    const TLoadColour colour = LineLoadColour(load);
    const QColor c = colour == TLoadColour::Red ? QColor(Qt::red) : colour == TLoadColour::Yellow ? QColor(Qt::yellow)
                                                                                                    : QColor(0, 255, 0);
    const int top = line == 0 ? 0 : half + 1;
    const int bottom = line == 0 ? half : 2 * half;
    p.fillRect(QRect(0, top, static_cast<int>(static_cast<float>(load) * perPercent), bottom - top), c);
  }
  // The frame and the dotted mark at 80 percent are drawn after the bars so that they stay visible
  // on top; at a width of 200 the mark stands at 160.
  p.setPen(Qt::black);
  p.drawRect(0, 0, w - 1, h - 1);
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  const int mark = static_cast<int>(perPercent * 80.0f);
  p.drawLine(mark, 0, mark, h);
}

// The context must carry Questions, while CommThread may be null, which is the off-line case. The
// controls are created before the signals are connected, so adding the master tabs does not run
// TabChange on a half-built window.
TfrmSpravceZarizeni::TfrmSpravceZarizeni(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmSpravceZarizeni", context.Language),
      FContext(context),
      FQuestions(*context.Questions),
      FSwitches(context.Switches),
      FThread(context.CommThread),
      FAccessLevel(context.AccessLevel),
      FTarget(this, [this](const TMessage& m) { return WndProc(m); }) {
  setWindowTitle(QStringLiteral("Správce zařízení"));
  SetDesignedSize(750, 600);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  auto* tabs = new QVBoxLayout;
  NEW_CONTROL(tbcMasterIndex_NoLang, this);
  NEW_CONTROL(tbcRWB_NoLangE2, this);
  for (const char* name : {"MI", "MI0", "MI2"}) tbcMasterIndex_NoLang->addTab(QString::fromLatin1(name));
  tabs->addWidget(tbcMasterIndex_NoLang);
  tabs->addWidget(tbcRWB_NoLangE2);
  top->addLayout(tabs);
  auto* loadColumn = new QVBoxLayout;
  pbMemory_NoLang = new TLineLoadBars(this, FDevices.Modules);
  pbMemory_NoLang->setObjectName(QStringLiteral("pbMemory_NoLang"));
  loadColumn->addWidget(pbMemory_NoLang);
  NEW_CONTROL(btnFlashFirmwareMA, this, QStringLiteral("Firmware MA"));
  btnFlashFirmwareMA->setVisible(FSwitches.EnableFlashCU);
  loadColumn->addWidget(btnFlashFirmwareMA, 0, Qt::AlignRight);
  top->addLayout(loadColumn, 1);
  layout->addLayout(top);

  auto* middle = new QHBoxLayout;
  NEW_CONTROL(lvSeznamZarizeni, this);
  FModel = new TUnitListModel(lvSeznamZarizeni);
  lvSeznamZarizeni->setModel(FModel);
  lvSeznamZarizeni->setItemDelegate(new TSingleLineDelegate(lvSeznamZarizeni));
  lvSeznamZarizeni->SetColumnWidths({60, 60, 40, 150, 45, 150});
  lvSeznamZarizeni->horizontalHeader()->setStretchLastSection(true);
  lvSeznamZarizeni->setSelectionMode(QAbstractItemView::SingleSelection);
  lvSeznamZarizeni->installEventFilter(this);
  middle->addWidget(lvSeznamZarizeni, 1);

  NEW_CONTROL(grpNastaveni, this, QStringLiteral("Nastavení"));
  auto* detail = new QVBoxLayout(grpNastaveni);
  NEW_CONTROL(lblJednotka, grpNastaveni, QStringLiteral("Jednotka"));
  NEW_CONTROL(lblJednotkaPopis, grpNastaveni, QStringLiteral("Popis"));
  NEW_CONTROL(edtJednotkaPopis, grpNastaveni);
  edtJednotkaPopis->installEventFilter(this);
  NEW_CONTROL(lblFAddress, grpNastaveni, QStringLiteral("Adresa"));
  NEW_CONTROL(edtFAddress, grpNastaveni);
  NEW_CONTROL(btnModuleSetup, grpNastaveni, QStringLiteral("Rozšířené nastavení"));
  NEW_CONTROL(chkDeviceUsed, grpNastaveni, QStringLiteral("Použito"));
  NEW_CONTROL(grpSCADA, grpNastaveni, QStringLiteral("SCADA"));
  auto* scada = new QVBoxLayout(grpSCADA);
  NEW_CONTROL(chkUseForSCADA, grpSCADA, QStringLiteral("Publikovat pro SCADA"));
  NEW_CONTROL(lblNameForSCADA, grpSCADA, QStringLiteral("Jméno pro SCADA"));
  NEW_CONTROL(edtNameForSCADA, grpSCADA);
  // Identifier characters only; letters beyond ASCII pass, MakeIdentifier strips their marks.
  edtNameForSCADA->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9_\\x{80}-\\x{FFFF}]*")), edtNameForSCADA));
  // On leaving the field the user sees the identifier that was stored. edtJednotkaPopisChange
  // applies the same MakeIdentifier at each keystroke, but leaves the text being typed alone.
  connect(edtNameForSCADA, &QLineEdit::editingFinished, this, [this] {
    edtNameForSCADA->setText(Q(MakeIdentifier(edtNameForSCADA->text().toStdString())));
  });
  scada->addWidget(chkUseForSCADA);
  scada->addWidget(lblNameForSCADA);
  scada->addWidget(edtNameForSCADA);
  NEW_CONTROL(btnFlashFirmware, grpNastaveni, QStringLiteral("Firmware"));
  btnFlashFirmware->setVisible(FSwitches.EnableFlashCU);
  for (QWidget* w : std::initializer_list<QWidget*>{lblJednotka, lblJednotkaPopis, edtJednotkaPopis, lblFAddress,
                                                   edtFAddress, btnModuleSetup, chkDeviceUsed, grpSCADA,
                                                   btnFlashFirmware})
    detail->addWidget(w);
  detail->addStretch(1);
  grpNastaveni->setMinimumWidth(200);
  middle->addWidget(grpNastaveni);
  layout->addLayout(middle, 1);

  auto* below = new QHBoxLayout;
  NEW_CONTROL(chkShowAllDevices, this, QStringLiteral("Zobrazit všechna zařízení"));
  NEW_CONTROL(chkShowAllIO, this, QStringLiteral("Zobrazit všechny IO"));
  chkShowAllIO->setEnabled(false);
  NEW_CONTROL(btnAddUnit, this, QStringLiteral("Přidat"));
  NEW_CONTROL(btnDeleteUnit, this, QStringLiteral("Smazat"));
  NEW_CONTROL(btnDeleteAll, this, QStringLiteral("Smazat vše"));
  NEW_CONTROL(pmDeleteAll, this);
  NEW_CONTROL(mniRWBLine, pmDeleteAll, QStringLiteral("z aktuální RWB/RF linky"));
  NEW_CONTROL(mniMaster, pmDeleteAll, QStringLiteral("z aktulálního mastera"));
  NEW_CONTROL(mniTotalAll, pmDeleteAll, QStringLiteral("ze všech masterů"));
  pmDeleteAll->addAction(mniRWBLine);
  pmDeleteAll->addAction(mniMaster);
  pmDeleteAll->addAction(mniTotalAll);
  NEW_CONTROL(btnChange, this, QStringLiteral("Výměna"));
  btnChange->hide();
  NEW_CONTROL(btnBond007, this, QStringLiteral("RF párování"));
  btnBond007->hide();
  NEW_CONTROL(btnReload, this, QStringLiteral("Načíst z PLC"));
  NEW_CONTROL(Button1, this, QStringLiteral("Button1"));
  Button1->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{chkShowAllDevices, chkShowAllIO}) below->addWidget(w);
  below->addStretch(1);
  layout->addLayout(below);
  auto* commands = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{btnAddUnit, btnDeleteUnit, btnDeleteAll, btnChange, btnBond007,
                                                   btnReload})
    commands->addWidget(w);
  commands->addStretch(1);
  layout->addLayout(commands);

  auto* buttons = new QHBoxLayout;
  NEW_CONTROL(chKeybUSE, this, QStringLiteral("Bázová adresa zón"));
  NEW_CONTROL(eKeyb, this);
  chKeybUSE->hide();
  eKeyb->hide();
  NEW_CONTROL(pbProgress, this);
  pbProgress->hide();
  NEW_CONTROL(btnOK_GlobalLang, this, QStringLiteral("OK"));
  NEW_CONTROL(btnCancel_GlobalLang, this, QStringLiteral("Cancel"));
  NEW_CONTROL(btnHelp_GlobalLang, this, QStringLiteral("Help"));
  btnHelp_GlobalLang->setEnabled(false);
  // In this mode OK is off, and CloseQuery turns the result into Cancel.
  btnOK_GlobalLang->setEnabled(!FSwitches.TradeFair);
  buttons->addWidget(chKeybUSE);
  buttons->addWidget(eKeyb);
  buttons->addWidget(pbProgress, 1);
  buttons->addStretch(1);
  buttons->addWidget(btnOK_GlobalLang);
  buttons->addWidget(btnCancel_GlobalLang);
  buttons->addWidget(btnHelp_GlobalLang);
  layout->addLayout(buttons);

  BindModalResult(btnOK_GlobalLang, mrOk);
  // Cancel first stops what is running: a firmware run, then a read; it closes the window when
  // neither is active. The read is not cut off here: ReadNextStep looks at the flag before its
  // next step.
  connect(btnCancel_GlobalLang, &QPushButton::clicked, this, [this] {
    if (FFlashRunner.Running())
      FFlashRunner.Cancel();
    else if (FRead)
      FCancelRead = true;
    else
      SetModalResult(mrCancel);
  });
  // The button adds a unit. A double click replaces the focused unit, or adds one if the focused
  // row is a group or a point.
  connect(btnAddUnit, &QPushButton::clicked, this, [this] { btnAddUnitClick(false); });
  connect(lvSeznamZarizeni, &QAbstractItemView::doubleClicked, this, [this] { btnAddUnitClick(true); });
  connect(btnDeleteUnit, &QPushButton::clicked, this, [this] { btnDeleteUnitClick(); });
  connect(btnDeleteAll, &QPushButton::clicked, this, [this] { pmDeleteAll->popup(QCursor::pos()); });
  connect(mniRWBLine, &QAction::triggered, this, [this] { DeleteAll(TDeleteScope::Line); });
  connect(mniMaster, &QAction::triggered, this, [this] { DeleteAll(TDeleteScope::Master); });
  connect(mniTotalAll, &QAction::triggered, this, [this] { DeleteAll(TDeleteScope::All); });
  connect(btnChange, &QPushButton::clicked, this, [this] { btnChangeClick(); });
  connect(btnModuleSetup, &QPushButton::clicked, this, [this] { btnModuleSetupClick(); });
  connect(btnReload, &QPushButton::clicked, this, [this] { btnReloadClick(); });
  connect(btnFlashFirmware, &QPushButton::clicked, this, [this] { btnFlashFirmwareMAClick(btnFlashFirmware); });
  connect(btnFlashFirmwareMA, &QPushButton::clicked, this, [this] { btnFlashFirmwareMAClick(btnFlashFirmwareMA); });
  connect(btnBond007, &QPushButton::clicked, this, [this] { btnBond007Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  // toggled also fires on setChecked, and Bind relies on this when it restores the setting.
  connect(chkShowAllDevices, &QCheckBox::toggled, this, [this] { chkShowAllDevicesClick(); });
  connect(chkShowAllIO, &QCheckBox::toggled, this, [this] { chkShowAllDevicesClick(); });
  connect(chKeybUSE, &QCheckBox::toggled, this, [this](bool on) { eKeyb->setEnabled(on); });
  connect(tbcMasterIndex_NoLang, &QTabBar::currentChanged, this, [this] { TabChange(true); });
  connect(tbcRWB_NoLangE2, &QTabBar::currentChanged, this, [this] { TabChange(false); });
  connect(lvSeznamZarizeni->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { lvSeznamZarizeniClick(); });
  // textEdited and clicked report the user's own input, not setText or setChecked, so filling the
  // fields does not count as an edit.
  connect(edtJednotkaPopis, &QLineEdit::textEdited, this, [this] { edtJednotkaPopisChange(); });
  connect(chkDeviceUsed, &QCheckBox::clicked, this, [this] { edtJednotkaPopisChange(); });
  connect(chkUseForSCADA, &QCheckBox::clicked, this, [this] { edtJednotkaPopisChange(); });
  connect(edtNameForSCADA, &QLineEdit::textEdited, this, [this] { edtJednotkaPopisChange(); });
  connect(edtFAddress, &QLineEdit::textEdited, this, [this] { edtLogAddressChange(); });
  SetOnCloseQuery([this](TModalResult& result) { return CloseQuery(result); });

  // The record carries the address of FTarget, so the subscription has to end before FTarget is
  // gone; the destructor resets it explicitly.
  if (FThread) {
    auto record = std::make_unique<TNotifyWindow>();
    record->Wnd = &FTarget;
    record->Enabled = true;
    FSubscription = FThread->Subscribe(std::move(record));
  }
  FillLineTabs();
  // The on-line buttons stay off until WndProc has handled a notice from the link.
  EnableOnlineButtons(false);
}

// The read goes before the access it works under, the same order as in EndRead.
TfrmSpravceZarizeni::~TfrmSpravceZarizeni() {
  FRead.reset();
  FAccess.reset();
  FSubscription.Reset();
}

// currentIndex() is -1 when no tab is selected; this counts as master 0.
int TfrmSpravceZarizeni::SelectedMaster() const { return std::max(0, tbcMasterIndex_NoLang->currentIndex()); }

// The line is the number stored with the tab, not the tab's position: the third tab carries
// kRFLine.
int TfrmSpravceZarizeni::SelectedLine() const {
  const int i = tbcRWB_NoLangE2->currentIndex();
  return i < 0 ? 0 : tbcRWB_NoLangE2->tabData(i).toInt();
}

// Removing and adding tabs can change the current one, and each change would rebuild the table
// from a half-made set; the blocker prevents this. The first line is selected afterwards whatever
// was selected before, and the caller refreshes the table itself, as TabChange does.
void TfrmSpravceZarizeni::FillLineTabs() {
  const QSignalBlocker block(tbcRWB_NoLangE2);
  while (tbcRWB_NoLangE2->count() > 0) tbcRWB_NoLangE2->removeTab(0);
  tbcRWB_NoLangE2->addTab(QStringLiteral("RWB1"));
  tbcRWB_NoLangE2->setTabData(0, 0);
  tbcRWB_NoLangE2->addTab(QStringLiteral("RWB2"));
  tbcRWB_NoLangE2->setTabData(1, 1);
  // Only the controller's own master has an RF line.
  if (SelectedMaster() == 0) {
    tbcRWB_NoLangE2->addTab(QStringLiteral("RF"));
    tbcRWB_NoLangE2->setTabData(2, kRFLine);
  }
  tbcRWB_NoLangE2->setCurrentIndex(0);
}

bool TfrmSpravceZarizeni::OnlineAllowed() const { return FThread != nullptr && FAccessLevel != 0; }

// btnBond007 gets its tool tip here but not its state, which TabChange sets from the line and the
// level.
void TfrmSpravceZarizeni::EnableOnlineButtons(bool enable) {
  for (QPushButton* b : {btnFlashFirmwareMA, btnFlashFirmware, btnReload}) b->setEnabled(enable);
  // Off line every on-line tool says that it needs the connection.
  const QString offLine =
      FThread ? QString()
              : Q(GlobalTextOr(Language(), "textHINT_NeedsConnection", "needs a connection to the controller"));
  // The tool tip names what is in the way: off line the connection, when connected at level 0 the
  // level, otherwise nothing.
  btnReload->setToolTip(FThread && FAccessLevel == 0
                            ? Q(GlobalTextOr(Language(), "textReloadNeedsLevel",
                                             "Načtení jednotek z řídicího systému vyžaduje úroveň konfigurátor nebo "
                                             "administrátor."))
                            : offLine);
  const QString why = FThread && FAccessLevel == 0
                          ? Q(GlobalTextOr(Language(), "textDeviceToolsNeedLevel",
                                           "Nahrání firmwaru a RF párování vyžadují úroveň konfigurátor nebo "
                                           "administrátor."))
                          : offLine;
  for (QPushButton* b : {btnFlashFirmwareMA, btnFlashFirmware, btnBond007}) b->setToolTip(why);
}

// With an ini the list is loaded from it and a lent one is forgotten. Without one the list in hand
// stays and the table is rebuilt, which is what the handlers need after they have changed the
// units.
void TfrmSpravceZarizeni::Setup(TMemIniFile* projectIni) {
  if (projectIni) {
    FShared = nullptr;
    FSharedIDs = nullptr;
    FDevices.Load(projectIni, Language());
    pbMemory_NoLang->SetModules(FDevices.Modules);
  }
  Bind(projectIni);
}

// Shows the caller's list without copying it, so units and ids must stay alive until Own has made
// the copy or another list is set. The window's own list is emptied, leaving no units of an
// earlier one.
void TfrmSpravceZarizeni::Setup(TMemIniFile* projectIni, const THardwareList& units, const TModuleIDBitmap& ids) {
  FDevices.Modules.clear();
  FDevices.Notes.clear();
  FShared = &units;
  FSharedIDs = &ids;
  pbMemory_NoLang->SetModules(units);
  Bind(projectIni);
}

// Returns the list that may be changed, copying a lent one at the first call; later calls return
// at once. The rows point into the lent list, so RebaseUnitRows needs both lists and must run
// before FShared is dropped. A unit pointer taken before that first call still leads into the lent
// list and has to be fetched anew.
TDeviceList& TfrmSpravceZarizeni::Own() {
  if (!FShared) return FDevices;
  FDevices.CopyFrom(*FShared, *FSharedIDs);
  RebaseUnitRows(FModel->Rows, *FShared, FDevices.Modules);
  FShared = nullptr;
  FSharedIDs = nullptr;
  pbMemory_NoLang->SetModules(FDevices.Modules);
  return FDevices;
}

void TfrmSpravceZarizeni::Bind(TMemIniFile* projectIni) {
  FFilling = true;
  EnableOnlineButtons(false);
  if (projectIni) {
    ProjectIni = projectIni;
    const TDeviceSettings settings = ReadDeviceSettings(*projectIni);
    chKeybUSE->setChecked(settings.UseOffset);
    eKeyb->setText(QString::number(settings.Offset));
    // The guard is lifted so that the check box reaches chkShowAllDevicesClick, whose Setup runs
    // Bind once more inside this call. That inner run leaves FFilling false, so it is set again
    // before the table is filled here.
    FFilling = false;
    // As a click would: the list shows the groups, and the window counts as changed.
    if (settings.ShowAllDevices) chkShowAllDevices->setChecked(true);
    FFilling = true;
  }
  // The focus is kept by row number, not by unit. With row 7 focused and 4 rows after the rebuild
  // it goes to row 0.
  const int focused = std::max(0, FocusedRow());
  TUnitListView view;
  view.Master = SelectedMaster();
  view.Line = SelectedLine();
  view.ShowAllDevices = chkShowAllDevices->isChecked();
  view.ShowAllIO = chkShowAllIO->isChecked();
  view.DebugMode = FSwitches.Debug;
  view.ShowAddresses = ShowAddresses;
  view.HDMode = FSwitches.HD;
  FModel->BoldUnits = view.ShowAllDevices;
  FModel->Rows = BuildUnitRows(Units(), view, Language());
  FModel->RowsReset();
  // btnAddUnitClick tests this limit again, because a double click leads there without passing
  // this button.
  btnAddUnit->setEnabled(LineUnitCount(Units(), view.Master, view.Line) < kMaxLineUnits);
  pbMemory_NoLang->SetMaster(view.Master);
  pbMemory_NoLang->update();
  if (FModel->RowCount() > 0) FocusRow(focused < FModel->RowCount() ? focused : 0);
  // Moving the focus may already have called lvSeznamZarizeniClick, which returned because of
  // FFilling. The details are therefore filled by the explicit call below, once the guard is down.
  FFilling = false;
  lvSeznamZarizeniClick();
}

int TfrmSpravceZarizeni::FocusedRow() const {
  const QModelIndex i = lvSeznamZarizeni->currentIndex();
  return i.isValid() ? i.row() : -1;
}

// A row outside the table is ignored, so callers may step past either end or name a row that was
// not created.
void TfrmSpravceZarizeni::FocusRow(int row) {
  if (row < 0 || row >= FModel->RowCount()) return;
  const QModelIndex i = FModel->index(row, 0);
  lvSeznamZarizeni->setCurrentIndex(i);
  lvSeznamZarizeni->scrollTo(i);
}

// The pointer leads into FModel->Rows and is void once Bind replaces them, so it must not be kept
// across Setup().
const TUnitRow* TfrmSpravceZarizeni::Focused() const {
  const int row = FocusedRow();
  return row < 0 || row >= FModel->RowCount() ? nullptr : &FModel->Rows[static_cast<size_t>(row)];
}

void TfrmSpravceZarizeni::TabChange(bool masterChanged) {
  // The line tabs come first, since SelectedLine() below has to read the new set and not a line of
  // the former master.
  if (masterChanged) FillLineTabs();
  const bool rf = SelectedMaster() == 0 && SelectedLine() == kRFLine;
  btnBond007->setVisible(rf);
  // RF bonding needs the controller at configurator or administrator level.
  btnBond007->setEnabled(rf && OnlineAllowed());
  Setup();
}

void TfrmSpravceZarizeni::lvSeznamZarizeniClick() {
  // Switched off before anything else, so it stays off without a row and for groups and points;
  // the unit branch turns it on.
  btnChange->setEnabled(false);
  const TUnitRow* row = Focused();
  if (!row || FFilling) return;
  FFilling = true;
  grpSCADA->hide();
  btnModuleSetup->hide();
  edtJednotkaPopis->setText(Q(row->Name));
  edtFAddress->setEnabled(row->IsUnit());
  btnFlashFirmware->setEnabled(row->IsUnit() && OnlineAllowed() && !FFlashRunner.Running());
  if (row->IsUnit()) {
    lblJednotkaPopis->setText(Q(Language() ? Language()->GetText("frmSpravceZarizeni", "lblJednotkaPopis", true, "")
                                           : std::string()));
    btnChange->setEnabled(true);
    chkDeviceUsed->setEnabled(false);
    edtFAddress->setText(Q(BusAddressText(row->Module->BusAddress)));
    btnModuleSetup->setVisible(UnitHasSetup(row->TypeCode));
  } else if (row->IsGroup()) {
    lblJednotkaPopis->setText(Q(Language() ? Language()->GetText("frmSpravceZarizeni", "lblZarizeniPopis", true, "")
                                           : std::string()));
    // A group marked AlwaysUsed can be changed in HD mode alone, and one with UsedLocked not at
    // all. The box is ticked for AlwaysUsed even if Used itself is false.
    chkDeviceUsed->setEnabled(!row->Group->UsedLocked && (!row->Group->AlwaysUsed || FSwitches.HD));
    chkDeviceUsed->setChecked(row->Group->Used || row->Group->AlwaysUsed);
  } else {
    lblJednotkaPopis->setText(Q(Language() ? Language()->GetText("frmSpravceZarizeni", "lblIOPopis", true, "")
                                           : std::string()));
    chkDeviceUsed->setEnabled(false);
    const int kind = row->Group->Kind;
    // Publishing is offered for these kinds of points; for the others the box stays hidden, as it
    // was set above.
    grpSCADA->setVisible(kind == ikDI || kind == ikAI || kind == ikTHERM || kind == ikAI2 || kind == ikDO ||
                         kind == ikAO);
    const TIOZarizeni& p = row->Group->Points[row->IO];
    chkUseForSCADA->setChecked(p.Scada);
    edtNameForSCADA->setText(Q(MakeIdentifier(p.ScadaName.view())));
  }
  FFilling = false;
}

// The row must be a valid one. The load bars are repainted as well, since they draw from the same
// list of units.
void TfrmSpravceZarizeni::MarkRow(int row) {
  FModel->Rows[static_cast<size_t>(row)].Edited = true;
  FModel->RowChanged(row);
  pbMemory_NoLang->update();
}

// Serves the caption, both check boxes and the SCADA name. Each edit writes the fields that belong
// to the row's kind, not just the one touched. Own must run before the row's pointers are used,
// because it may redirect them to the copy.
void TfrmSpravceZarizeni::edtJednotkaPopisChange() {
  if (FFilling) return;
  const int index = FocusedRow();
  if (index < 0) return;
  Own().Changed = true;
  TUnitRow& row = FModel->Rows[static_cast<size_t>(index)];
  const std::string caption = edtJednotkaPopis->text().toStdString();
  if (row.IsUnit()) {
    row.Module->Caption = caption;
    row.Module->Changed = true;
  } else if (row.IsGroup()) {
    // The box shows a catalogue caption in the window's language: only a rename is stored.
    if (caption != ShownGroupCaption(row.Group->Caption, Language())) row.Group->Caption = caption;
    // The box is ticked for AlwaysUsed too. Were it read while disabled, renaming such a group
    // would store Used as true although the user had not touched it.
    if (chkDeviceUsed->isEnabled()) row.Group->Used = chkDeviceUsed->isChecked();
    row.Group->Changed = true;
  } else {
    TIOZarizeni& p = row.Group->Points[row.IO];
    p.Caption = caption;
    p.Scada = chkUseForSCADA->isChecked();
    p.ScadaName = MakeIdentifier(edtNameForSCADA->text().toStdString());
    row.Group->Changed = true;
  }
  row.Name = caption;
  MarkRow(index);
}

// Stores the address at each keystroke that parses. Text that does not parse leaves the unit and
// the table as they were, and the field stays red until it parses again.
void TfrmSpravceZarizeni::edtLogAddressChange() {
  if (FFilling) return;
  const int index = FocusedRow();
  if (index < 0) return;
  TUnitRow& row = FModel->Rows[static_cast<size_t>(index)];
  if (!row.IsUnit()) return;
  const auto address = ParseBusAddress(edtFAddress->text().toStdString());
  if (!address) {
    // No unit can have it: the unit keeps its address and the field says why.
    edtFAddress->setStyleSheet(QStringLiteral("color: red"));
    edtFAddress->setToolTip(Q(GlobalTextOr(Language(), "textAddressRefused", "Adresa jednotky může být nejvýše FFFE.")));
    return;
  }
  edtFAddress->setStyleSheet(QString());
  edtFAddress->setToolTip(QString());
  Own().Changed = true;
  // row.Module is read after Own, which may have redirected it from the lent unit to its copy.
  row.Module->BusAddress = *address;
  row.Address = BusAddressText(*address);
  MarkRow(index);
}

void TfrmSpravceZarizeni::chkShowAllDevicesClick() {
  chkShowAllIO->setEnabled(chkShowAllDevices->isChecked());
  if (FFilling) return;
  // The state of chkShowAllDevices is saved with the project, so a change of it makes leaving
  // without OK ask first.
  FDevices.Changed = true;
  Setup();
}

void TfrmSpravceZarizeni::btnAddUnitClick(bool replaceFocused) {
  // Comes before Focused(), so that old points into the list that is changed below.
  Own();
  const TUnitRow* focused = Focused();
  THardware_Module* old = replaceFocused && focused && focused->IsUnit() ? focused->Module : nullptr;
  const int master = SelectedMaster(), line = SelectedLine();
  // Replacing keeps the number of units, so the limit applies to adding alone.
  if (!old && LineUnitCount(FDevices.Modules, master, line) >= kMaxLineUnits) return;
  TfrmSelectModule picker(this, FContext);
  const TOfferedTypes offered = OfferedTypesFor(master, line);
  picker.Setup(old ? old->TypeCode : 0, offered.Wired, offered.RF);
  const auto chosen = picker.Choose();
  if (!chosen) return;
  const int32_t type = chosen->toInt();
  // The old row count is the index just past the last row. With 5 rows that is 5, which exists
  // after Setup once the table has grown; if the unit was refused it does not, and FocusRow
  // ignores it.
  int select = FModel->RowCount();
  THardware_Module* unit = nullptr;
  if (old) {
    select = FocusedRow();
    unit = FDevices.ReplaceUnit(old, type, Language());
  } else {
    unit = FDevices.AddUnit(type, master, line, Language());
    if (!unit) FQuestions.Tell(this, Text(Language(), FDevices.Refusal), true);
  }
  // This ties a replacement to the selected line and master in the same way as a new unit.
  if (unit) {
    unit->Line = static_cast<uint8_t>(line);
    unit->MasterIndex = static_cast<uint8_t>(master);
  }
  Setup();
  FocusRow(select);
  tbcMasterIndex_NoLang->update();
}

void TfrmSpravceZarizeni::btnDeleteUnitClick() {
  if (!Focused() || !Focused()->IsUnit()) return;
  // Under the C++17 rules Own() is evaluated before the argument, so Focused()->Module is already
  // the unit in the copy. Setup then replaces the rows, which still hold the pointer to the
  // deleted unit.
  Own().DeleteUnit(Focused()->Module);
  Setup();
  tbcMasterIndex_NoLang->update();
}

void TfrmSpravceZarizeni::DeleteAll(TDeleteScope scope) {
  Own().DeleteAll(scope, SelectedMaster(), SelectedLine());
  Setup();
  tbcMasterIndex_NoLang->update();
}

void TfrmSpravceZarizeni::btnChangeClick() {
  Own();
  const TUnitRow* row = Focused();
  if (!row || !row->IsUnit()) return;
  THardware_Module* unit = row->Module;
  TfrmSelectModule picker(this, FContext);
  // The unit's address travels through the picker as an integer and is turned back into a pointer
  // below, so the list must not change while the picker is open.
  for (THardware_Module* other : FDevices.ExchangeCandidates(unit))
    picker.AddRow(Q(BusAddressText(other->BusAddress)), Q(other->Caption),
                  QVariant::fromValue(reinterpret_cast<quintptr>(other)));
  // In this use the picker's first column holds addresses, so it takes the heading of the table's
  // address column.
  picker.lvModules->headerItem()->setText(0, FModel->headerData(colAddress, Qt::Horizontal, Qt::DisplayRole).toString());
  const auto chosen = picker.Choose();
  if (!chosen) return;
  FDevices.ExchangeUnits(unit, reinterpret_cast<THardware_Module*>(chosen->value<quintptr>()), Language());
  Setup();
}

void TfrmSpravceZarizeni::btnModuleSetupClick() {
  // The dialog writes into the unit as the user edits.
  Own();
  const TUnitRow* row = Focused();
  if (!row || !row->IsUnit()) return;
  TfrmUnitSetup dialog(this, FContext);
  if (!dialog.Setup(row->Module)) return;
  if (dialog.ShowModal() == mrOk) {
    // What the dialog wrote is in the unit now: Cancel must ask before dropping it.
    FDevices.Changed = true;
    row->Module->Changed = true;
    MarkRow(FocusedRow());
  }
}

// Prepares a read and queues its first step; a second one is refused while FRead exists. The
// access is kept in a member because the read goes on after this method has returned, and EndRead
// gives it up.
void TfrmSpravceZarizeni::btnReloadClick() {
  if (!FThread || FRead || !OnlineAllowed()) return;
  FInfo = std::make_unique<TfrmInfo>(Language());
  FInfo->ShowText("textINFO_NowReadConfiguration");
  FAccess = std::make_unique<TCommAccess>(*FThread);
  if (!FAccess->Granted()) {
    FAccess.reset();
    FInfo.reset();
    return;
  }
  // The read adds and replaces units as it goes.
  Own();
  // A no here, or at the remote question that follows, drops just the restart; the read still
  // takes place.
  bool restart = FQuestions.Confirm(this, GlobalTextOr(Language(), "textINFO_HardRestart",
                                                       "Přejete si provést důkladnou analýzu připojených jednotek?"));
  // HALT and the reset of a controller that looks remote need the user's word.
  if (restart) restart = ConfirmRemote();
  // One of Ctrl, Shift or Alt is enough, and it must be down at this moment, after the questions
  // have been answered.
  const bool moreMasters = (QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier |
                                                                 Qt::AltModifier)) != 0;
  FRead = std::make_unique<TUnitConfigurationRead>(*FThread, restart, moreMasters);
  FCancelRead = false;
  pbProgress->setRange(0, FRead->StepCount());
  pbProgress->setValue(0);
  pbProgress->show();
  // Editing is locked because each step may change the list. Cancel is left enabled as the way to
  // stop the read.
  for (QWidget* w : std::initializer_list<QWidget*>{btnOK_GlobalLang, btnAddUnit, btnDeleteUnit, btnDeleteAll,
                                                   btnReload, lvSeznamZarizeni, grpNastaveni})
    w->setEnabled(false);
  QTimer::singleShot(0, this, [this] { ReadNextStep(); });
}

// Describes the list as shown, lent or own, without copying it. If the folder cannot be made,
// error is still empty and the message names the folder; otherwise it shows what WriteFileAtomic
// put into error.
void TfrmSpravceZarizeni::Button1Click() {
  const std::string dir = GeneratorWorkDir();
  std::string error;
  if (dir.empty() || !ForceDirectories(dir) ||
      !WriteFileAtomic(JoinPath(dir, "XMLDESC.XML"), UnitsXmlDescription(Units()), &error))
    FQuestions.Tell(this, error.empty() ? dir : error, true);
}

// Does one step and queues itself again as long as the step answers Continue. A timer that fires
// after the end finds no FRead and returns.
void TfrmSpravceZarizeni::ReadNextStep() {
  if (!FRead) return;
  // A cancelled read ends like a finished one: what was added so far stays in the list, and the
  // report counts it.
  if (FCancelRead) {
    EndRead(false);
    return;
  }
  // A step at a time from the window's own loop: no nested loop, and Cancel is heard between steps.
  TDeviceList& devices = Own();
  const TReadStep result = FRead->Step(devices.Modules, devices.IDBitmap, Language());
  pbProgress->setValue(FRead->StepsDone());
  if (FInfo) FInfo->WndProc(TMessage{WM_TIMECHANGE, 0, 0});
  if (result == TReadStep::Continue) {
    QTimer::singleShot(0, this, [this] { ReadNextStep(); });
    return;
  }
  EndRead(result == TReadStep::Failed);
}

void TfrmSpravceZarizeni::EndRead(bool failed) {
  // The counts and the failure text are copied out first, because FRead is destroyed just below.
  const TReadCounts counts = FRead->Counts();
  const std::string failure = GlobalTextOr(Language(), FRead->Failure().Key, FRead->Failure().Text);
  FRead.reset();
  FAccess.reset();
  FInfo.reset();
  pbProgress->hide();
  // btnReload is not turned on here: Setup below leaves the on-line buttons off, and the next
  // notice handled by WndProc enables them.
  for (QWidget* w : std::initializer_list<QWidget*>{btnAddUnit, btnDeleteUnit, btnDeleteAll, lvSeznamZarizeni,
                                                   grpNastaveni})
    w->setEnabled(true);
  btnOK_GlobalLang->setEnabled(!FSwitches.TradeFair);
  // What the read added or replaced is an edit of the list like any other.
  if (counts.Added + counts.Replaced > 0) FDevices.Changed = true;
  Setup();
  // Reported after the table was rebuilt, so the list behind the message already shows what was
  // added before the failure.
  if (failed) {
    FQuestions.Tell(this, failure, true);
    return;
  }
  FQuestions.Tell(this,
                 ReadReportText(GlobalTextOr(Language(), "textINFO_Config", kReadReportDefault),
                                GlobalTextOr(Language(), "textINFO_ConfigSkipped", kReadSkippedDefault), counts),
                 false);
}

// Handles the notices of this window's own subscription: WParam must be the address of its record.
// Other messages, and notices that come while FToolsOpen is set, are answered with 0 and have no
// effect.
intptr_t TfrmSpravceZarizeni::WndProc(const TMessage& message) {
  const TNotifyWindow* record = FSubscription.Record();
  if (message.Msg != WM_COMM_NOTIFY || !record || message.WParam != reinterpret_cast<uintptr_t>(record) || !FThread ||
      FToolsOpen)
    return 0;
  try {
    TOrvanMap map;
    GetTOrvanMap(FThread, &map, false);
    std::array<uint8_t, SYSTEM_BLOCK_SIZE> system{};
    FThread->GetSystemBlock(system);
    // The list handed to FStatus leaves out groups and points, so at remembers where each unit
    // stands in the table. For a unit, a group and a unit it is {0, 2}, and texts[1] goes to row
    // 2.
    std::vector<TStatusRow> rows;
    std::vector<int> at;
    for (size_t i = 0; i < FModel->Rows.size(); ++i) {
      const TUnitRow& r = FModel->Rows[i];
      if (!r.IsUnit()) continue;
      rows.push_back({r.Module->Line, r.Module->BusAddress});
      at.push_back(static_cast<int>(i));
    }
    const auto texts = FStatus.Notice(FThread->Link, map, system, SelectedMaster(), rows);
    for (size_t i = 0; i < texts.size(); ++i) {
      FModel->Rows[static_cast<size_t>(at[i])].Status = texts[i];
      FModel->RowChanged(at[i]);
    }
  } catch (const std::exception&) {
  }
  // Reached even if reading the status threw a standard exception. During a read or a firmware run
  // a notice leaves the buttons alone, so they are not enabled halfway through.
  if (!FRead && !FFlashRunner.Running()) EnableOnlineButtons(OnlineAllowed());
  return 0;
}

bool TfrmSpravceZarizeni::ConfirmRemote() {
  // Without the program's remote question nothing is confirmed.
  return FContext.Openers && FContext.Openers->ConfirmRemotePLC && FContext.Openers->ConfirmRemotePLC("");
}

// Decides whether and how the window ends; false keeps it open. During a read or a firmware run it
// refuses without a question, and Cancel has to stop the work first.
bool TfrmSpravceZarizeni::CloseQuery(TModalResult& result) {
  if (FRead || FFlashRunner.Running()) return false;
  if (FSwitches.TradeFair) {
    result = mrCancel;
    return true;
  }
  // After an edit, closing with Cancel asks: Yes turns the result into OK and goes on to the check
  // and the save, No lets the window close without saving, and Cancel returns to it.
  if (FDevices.Changed && result != mrOk) {
    const TModalResult answer = FQuestions.Ask(this, "", mbYesNoCancel);
    if (answer == mrCancel) return false;
    if (answer == mrYes) result = mrOk;
  }
  if (result != mrOk) return true;
  // The check comes before the save, so a list with a problem is not written and the user can put
  // it right in the open window.
  if (const TCloseProblem problem = Own().CheckForClose()) {
    FQuestions.Tell(this, Text(Language(), problem), false);
    return false;
  }
  SaveOnOk();
  return true;
}

// The subscription ends first, so no notice touches the rows during the save. Without an ini
// nothing is written here.
void TfrmSpravceZarizeni::SaveOnOk() {
  FSubscription.Reset();
  if (!ProjectIni) return;
  TDeviceSettings s;
  s.UseOffset = chKeybUSE->isChecked();
  bool ok = false;
  // Text that is not a number is saved as offset 0.
  s.Offset = eKeyb->text().toInt(&ok);
  if (!ok) s.Offset = 0;
  s.ShowAllDevices = chkShowAllDevices->isChecked();
  if (!Own().Save(ProjectIni, s))
    FQuestions.Tell(this, GlobalTextOr(Language(), "textProjectSaveFailed", "Projekt se nepodařilo uložit."), true);
}

// Gives the table and the caption field their shortcuts. A handled key returns true and goes no
// further; the rest is left to the base class.
bool TfrmSpravceZarizeni::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == lvSeznamZarizeni) {
      if (key->key() == Qt::Key_Delete) {
        btnDeleteUnitClick();
        return true;
      }
      const QString text = key->text();
      // A printable key without a modifier starts a new caption with that character in place of
      // the old one. setText does not emit textEdited, so the handler is called by hand. With
      // Shift held the modifier test fails and the key goes to the base class.
      if (!text.isEmpty() && text.at(0).isPrint() && key->modifiers() == Qt::NoModifier) {
        edtJednotkaPopis->setFocus();
        edtJednotkaPopis->setText(text);
        edtJednotkaPopis->setCursorPosition(text.size());
        edtJednotkaPopisChange();
        return true;
      }
    } else if (watched == edtJednotkaPopis && (key->modifiers() & Qt::ControlModifier) &&
               (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
      // Moves to the next or previous row while the caption field keeps the keyboard. On the first
      // row Up gives 0 - 1 = -1, which FocusRow ignores. The caption is selected afterwards so
      // that typing replaces it.
      FocusRow(FocusedRow() + (key->key() == Qt::Key_Down ? 1 : -1));
      edtJednotkaPopis->setFocus();
      edtJednotkaPopis->selectAll();
      return true;
    }
  }
  return TDialogForm::eventFilter(watched, event);
}
