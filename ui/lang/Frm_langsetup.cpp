/*
 * Shows the presenter's three row lists on three tabs and lets their texts be edited in place.
 * Each list has its own model, which reads and writes the presenter's rows directly, so the window
 * holds no copy of them. An edit is in the presenter at once, but goes further only when the save
 * button calls the presenter's Save. After rows change from outside, RowsChanged has to run so
 * that the views read them again.
 */
#include "ui/lang/Frm_langsetup.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TLangRowsModel::TLangRowsModel(TLangSetupPresenter& presenter, TLangList list, QObject* parent)
    : TTableModel({QStringLiteral("Key"), QStringLiteral("Value")}, parent), FPresenter(presenter), FList(list) {}

int TLangRowsModel::RowCount() const { return static_cast<int>(FPresenter.Rows(FList).size()); }

// The rows are fetched anew on each call, so a list that has grown or shrunk is read as it is now;
// a row out of range gives an empty text.
QString TLangRowsModel::CellText(int row, int column) const {
  const std::vector<TLangRow>& rows = FPresenter.Rows(FList);
  if (row < 0 || row >= static_cast<int>(rows.size())) return {};
  const TLangRow& r = rows[static_cast<std::size_t>(row)];
  return QString::fromStdString(column == 0 ? r.Key : r.Text);
}

bool TLangRowsModel::CellEditable(int row, int column) const { return column == 1 && row >= 0 && row < RowCount(); }

bool TLangRowsModel::SetCellText(int row, int column, const QString& text) {
  // The check also keeps the index below in range, since CellEditable compares the row with the
  // current row count.
  if (!CellEditable(row, column)) return false;
  FPresenter.Rows(FList)[static_cast<std::size_t>(row)].Text = text.toStdString();
  return true;
}

TfrmLangSetup::TfrmLangSetup(TLangSetupPresenter& presenter, QWidget* owner)
    : TWindowForm(owner, "frmLangSetup"), FPresenter(presenter) {
  setWindowTitle(QStringLiteral("Lang setup"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  SetDesignedSize(342, 551);
  auto* layout = new QVBoxLayout(Client());
  layout->setContentsMargins(0, 0, 0, 0);
  NEW_CONTROL(PageControl1, Client());
  // All three page tabs stay readable at the minimum width instead of scrolling out of sight.
  PageControl1->setUsesScrollButtons(false);
  PageControl1->setElideMode(Qt::ElideNone);
  layout->addWidget(PageControl1, 1);
  NEW_CONTROL(tsNove, PageControl1);
  NEW_CONTROL(tsHotove, PageControl1);
  NEW_CONTROL(tsGlobalni, PageControl1);
  PageControl1->addTab(tsNove, QStringLiteral("new lang items"));
  PageControl1->addTab(tsHotove, QStringLiteral("exist lang item"));
  PageControl1->addTab(tsGlobalni, QStringLiteral("Global lang item"));
  PageControl1->setCurrentWidget(tsHotove);
  NewList(vleNove, "vleNove", tsNove, TLangList::Nove);
  NewList(vleHotove, "vleHotove", tsHotove, TLangList::Hotove);
  NewList(vleGlobal, "vleGlobal", tsGlobalni, TLangList::Global);

  NEW_CONTROL(pnlButtons, Client());
  auto* buttons = new QHBoxLayout(pnlButtons);
  NEW_CONTROL(btnSave, pnlButtons, QStringLiteral("Save language"));
  NEW_CONTROL(btnExport, pnlButtons, QStringLiteral("Export to ..."));
  btnExport->hide();
  buttons->addWidget(btnSave);
  buttons->addWidget(btnExport);
  buttons->addStretch();
  layout->addWidget(pnlButtons);
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
}

// Binds one page's list to one of the presenter's lists. The model is a child of its view and goes
// with it, while the presenter is only referenced and must outlive the window.
void TfrmLangSetup::NewList(TTableView*& list, const char* name, QWidget* page, TLangList rows) {
  list = NewControl<TTableView>(page, name);
  list->setModel(new TLangRowsModel(FPresenter, rows, list));
  list->SetColumnWidths({154, 168});
  auto* l = new QVBoxLayout(page);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(list);
}

// The call does not say which list changed, so all three views are reset.
void TfrmLangSetup::RowsChanged() {
  for (TTableView* list : {vleNove, vleHotove, vleGlobal}) list->TableModel()->RowsReset();
}

void TfrmLangSetup::btnSaveClick() { FPresenter.Save(); }

TfrmLangSetup* LangEditorWindow(TLanguage& language) {
  if (!language.Editor()) return nullptr;
  // Without a widget owner the form belongs to the language alone through the unique_ptr, so it is
  // not deleted twice.
  if (!language.EditorWindow()) language.AttachEditorWindow(std::make_unique<TfrmLangSetup>(*language.Editor()));
  // The cast is right only while the attached window is a TfrmLangSetup, as the one created above
  // is.
  return static_cast<TfrmLangSetup*>(language.EditorWindow());
}
