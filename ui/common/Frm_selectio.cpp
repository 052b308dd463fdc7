/*
 * Lets the user pick one I/O point from a list narrowed by unit, by text and by whether unused
 * devices are shown. Setup stores the request and fills the unit box; each filter change then
 * rebuilds the rows through cbbJednotkaChange, and the model presents them. CloseQuery turns the
 * way the dialog was closed into SelectedIO and remembers the filters. FUnits mirrors the ticks of
 * the unit box, and FFilling keeps a rebuild from starting while the controls are being filled.
 */
#include "ui/common/Frm_selectio.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "common/Globals.h"
#include "common/TextProvider.h"
#include "lang/Fce_language.h"
#include "model/ShownGroupCaption.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The mark of the caller's reference; the list has no image list to take it from.
QPixmap ReferenceMark() {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(0x10, 0x60, 0x10), 2.2));
  g.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
  return p;
}
}  // namespace

TIOPickerModel::TIOPickerModel(QObject* parent)
    : TTableModel({QStringLiteral("Unit"), QStringLiteral("Device"), QStringLiteral("I/O name in device")}, parent),
      FMark(ReferenceMark()) {}

int TIOPickerModel::RowCount() const { return static_cast<int>(FRows.size()); }

// A row outside the list gives empty text. The device name passes through ShownGroupCaption with
// Texts, so it can differ from the stored caption.
QString TIOPickerModel::CellText(int row, int column) const {
  const TIOPickerRow* r = Row(row);
  if (!r) return {};
  switch (column) {
    case 0: return Q(r->Module->Caption);
    case 1: return Q(ShownGroupCaption(r->Group->Caption, Texts));
    case 2: return Q(r->Point->Caption);
    default: return {};
  }
}

QVariant TIOPickerModel::data(const QModelIndex& index, int role) const {
  // The mark belongs to the first column only; the other columns and roles fall through to the
  // base model.
  if (role == Qt::DecorationRole && index.column() == 0) {
    const TIOPickerRow* r = Row(index.row());
    if (r && r->Marked) return FMark;
    return {};
  }
  return TTableModel::data(index, role);
}

// Replaces all rows and then tells the view. Pointers obtained from Row before this call are no
// longer valid.
void TIOPickerModel::SetRows(std::vector<TIOPickerRow> rows) {
  FRows = std::move(rows);
  RowsReset();
}

// Returns null outside the list. An invalid index has row -1, so callers can pass the view's
// current row without checking that there is one.
const TIOPickerRow* TIOPickerModel::Row(int row) const {
  return row >= 0 && row < RowCount() ? &FRows[static_cast<std::size_t>(row)] : nullptr;
}

TfrmSelectIO::TfrmSelectIO(QWidget* owner, TLanguage* language) : TDialogForm(owner, "frmSelectIO", language) {
  setWindowTitle(QStringLiteral("Select of control/controlled device"));
  setWindowFlag(Qt::Tool);
  SetDesignedSize(430, 600);
  auto* layout = new QVBoxLayout(this);
  auto* filters = new QGridLayout;
  NEW_CONTROL(cbbJednotka, this);
  // Starts with the text that Remember stored when a dialog was last closed.
  NEW_CONTROL(edtCaption, this, Q(SelectIOTextFilter));
  edtCaption->setClearButtonEnabled(true);
  filters->addWidget(cbbJednotka, 0, 0);
  filters->addWidget(edtCaption, 1, 0);
  layout->addLayout(filters);
  NEW_CONTROL(lblHiddenUnits_NoLang, this);
  lblHiddenUnits_NoLang->setWordWrap(true);
  lblHiddenUnits_NoLang->hide();
  layout->addWidget(lblHiddenUnits_NoLang);

  NEW_CONTROL(lvSeznamZarizeni, this);
  FRows = new TIOPickerModel(lvSeznamZarizeni);
  FRows->Texts = Language();
  lvSeznamZarizeni->setModel(FRows);
  lvSeznamZarizeni->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvSeznamZarizeni->setSelectionMode(QAbstractItemView::SingleSelection);
  lvSeznamZarizeni->SetColumnWidths({125, 125, 125});
  lvSeznamZarizeni->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(lvSeznamZarizeni, 1);

  NEW_CONTROL(chkShowAllDevices, this, QStringLiteral("Display also unused device"));
  layout->addWidget(chkShowAllDevices);

  auto* buttons = new QHBoxLayout;
  NEW_CONTROL(btnClear, this, QStringLiteral("Clear"));
  buttons->addWidget(btnClear);
  buttons->addStretch();
  NEW_CONTROL(btnOK_GlobalLang, this, QStringLiteral("OK"));
  NEW_CONTROL(btnCancel_GlobalLang, this, QStringLiteral("Cancel"));
  for (QPushButton* b : {btnClear, btnOK_GlobalLang, btnCancel_GlobalLang}) b->setMinimumWidth(90);
  buttons->addWidget(btnOK_GlobalLang);
  buttons->addWidget(btnCancel_GlobalLang);
  layout->addLayout(buttons);
  SetDefaultButton(btnOK_GlobalLang);

  BindModalResult(btnOK_GlobalLang, mrOk);
  BindModalResult(btnCancel_GlobalLang, mrCancel);
  // Clear closes with mrNo, which CloseQuery turns into an empty address, distinct from Cancel.
  BindModalResult(btnClear, mrNo);
  connect(lvSeznamZarizeni, &QAbstractItemView::doubleClicked, this, [this] { SetModalResult(mrOk); });
  connect(cbbJednotka, &TCheckComboBox::ChecksChanged, this, [this] {
    // Entry i of the box is unit i of FUnits, because Setup adds them in that order. The ticks
    // must be copied before the rebuild, which reads FUnits and not the box.
    for (int i = 0; i < static_cast<int>(FUnits.size()); ++i) FUnits[static_cast<std::size_t>(i)].Checked = cbbJednotka->IsChecked(i);
    ShowHiddenUnits();
    cbbJednotkaChange();
  });
  connect(edtCaption, &QLineEdit::textChanged, this, [this] { cbbJednotkaChange(); });
  connect(chkShowAllDevices, &QCheckBox::toggled, this, [this] { cbbJednotkaChange(); });
  SetOnCloseQuery([this](TModalResult& result) { return CloseQuery(result); });
}

TfrmSelectIO::~TfrmSelectIO() = default;

// Prepares the dialog for one request. The module list is kept as a pointer and read again at each
// filter change, so it must stay alive and unchanged in place while the dialog is in use. A null
// current address stands for an empty one.
bool TfrmSelectIO::Setup(const THardwareList* modules, int32_t filter, const TIOAddress* current,
                         bool wholeSystemModule, bool ioKindsOnly) {
  FSetup = {modules, filter, current ? *current : TIOAddress(), wholeSystemModule, ioKindsOnly};
  SelectedIO = FSetup.Initial;
  FFilling = true;
  // Unticked units are remembered separately for each filter value; a value with no entry starts
  // with an empty list.
  const auto unticked = SelectIOUnitFilter.find(filter);
  FUnits = IOPicker_Units(FSetup, unticked == SelectIOUnitFilter.end() ? std::vector<uint16_t>{} : unticked->second);
  cbbJednotka->ClearEntries();
  for (const TIOPickerUnit& u : FUnits) cbbJednotka->AddEntry(Q(u.Module->Caption), u.Checked);
  cbbJednotka->setMaxVisibleItems(IOPicker_DropDownLines(FUnits.size()) + 2);
  FFilling = false;
  ShowHiddenUnits();
  // Changes made while FFilling was set caused no rebuild, so the rows are built once here, after
  // the units are complete.
  cbbJednotkaChange();
  return true;
}

void TfrmSelectIO::ShowHiddenUnits() {
  const int hidden = IOPicker_HiddenUnits(FUnits);
  lblHiddenUnits_NoLang->setVisible(hidden > 0);
  // With nothing hidden the label is invisible and its old text does not matter. Otherwise 3
  // hidden units out of 8 read as "hides 3 of 8 units".
  if (hidden == 0) return;
  const QString text = Q(GlobalTextOr(Language(), GlobalKey("textMSG_SelectIOUnitsHidden"),
                                      "The unit filter hides %1 of %2 units."));
  lblHiddenUnits_NoLang->setText(text.arg(hidden).arg(FUnits.size()));
}

// Rebuilds the list from the current filters. Before Setup has supplied modules there is nothing
// to list, and filter changes are ignored.
void TfrmSelectIO::cbbJednotkaChange() {
  if (!FSetup.Modules || FFilling) return;
  FFilling = true;
  // Painting is held back until the new rows and the focus are both in place, and must be switched
  // on again before leaving.
  lvSeznamZarizeni->setUpdatesEnabled(false);
  TIOPickerRows rows =
      IOPicker_Rows(FSetup, FUnits, edtCaption->text().toStdString(), chkShowAllDevices->isChecked(), SelectedIO);
  FRows->SetRows(std::move(rows.Rows));
  // A negative Focused means no row was chosen for focus, so the current row is not set here.
  if (rows.Focused >= 0) {
    const QModelIndex index = FRows->index(rows.Focused, 0);
    lvSeznamZarizeni->setCurrentIndex(index);
    lvSeznamZarizeni->scrollTo(index);
  }
  lvSeznamZarizeni->setUpdatesEnabled(true);
  FFilling = false;
}

// Gives the address of the current row, or an empty address when no row is current. SelectedIO is
// not touched.
TIOAddress TfrmSelectIO::FocusedIO() const {
  const TIOPickerRow* row = FRows->Row(lvSeznamZarizeni->currentIndex().row());
  return row ? row->IO : TIOAddress();
}

void TfrmSelectIO::FormShow() {
  if (TLanguage* language = Language())
    cbbJednotka->SetCommandTexts(Q(language->GetGlobalText(GlobalKey("glbSelectAll"), "Select all")),
                                 Q(language->GetGlobalText(GlobalKey("glbDeSelectAll"), "Unselect all")));
}

// Decides SelectedIO for each way of closing: OK takes the current row, Clear empties the address
// and anything else restores the one Setup was given.
bool TfrmSelectIO::CloseQuery(TModalResult& result) {
  if (result == mrOk) {
    const TIOPickerRow* row = FRows->Row(lvSeznamZarizeni->currentIndex().row());
    // OK without a current row, for instance when the text filter matches nothing, keeps the
    // dialog open and remembers nothing.
    if (!row) return false;
    SelectedIO = row->IO;
  } else if (result == mrNo) {
    SelectedIO = TIOAddress();
  } else {
    SelectedIO = FSetup.Initial;
  }
  // The filters are kept after Cancel as well, not only after a choice.
  Remember();
  return true;
}

// Stores the text once for all requests, but the unticked units under the request's filter value.
// With units 5 and 9 unticked under filter 2, the next Setup with filter 2 gets 5 and 9 back,
// while filter 3 is unaffected.
void TfrmSelectIO::Remember() {
  SelectIOTextFilter = edtCaption->text().toStdString();
  std::vector<uint16_t> unticked = IOPicker_UncheckedIDs(FUnits);
  // Setup reads a missing entry as an empty list, so erasing it means that no unit is unticked.
  if (unticked.empty())
    SelectIOUnitFilter.erase(FSetup.Filter);
  else
    SelectIOUnitFilter[FSetup.Filter] = std::move(unticked);
}
