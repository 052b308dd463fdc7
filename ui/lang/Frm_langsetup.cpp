#include "ui/lang/Frm_langsetup.h"

#include <QHeaderView>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmLangSetup::TfrmLangSetup(TLangSetupPresenter& presenter, QWidget* owner)
    : TForm(owner, "frmLangSetup"), FPresenter(presenter) {
  setWindowTitle(QStringLiteral("Lang setup"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  resize(342, 551);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageControl1 = NewControl<QTabWidget>(this, "PageControl1");
  layout->addWidget(PageControl1, 1);
  tsNove = NewControl<QWidget>(PageControl1, "tsNove");
  tsHotove = NewControl<QWidget>(PageControl1, "tsHotove");
  tsGlobalni = NewControl<QWidget>(PageControl1, "tsGlobalni");
  PageControl1->addTab(tsNove, QStringLiteral("new lang items"));
  PageControl1->addTab(tsHotove, QStringLiteral("exist lang item"));
  PageControl1->addTab(tsGlobalni, QStringLiteral("Global lang item"));
  PageControl1->setCurrentWidget(tsHotove);
  vleNove = NewList(tsNove, "vleNove");
  vleHotove = NewList(tsHotove, "vleHotove");
  vleGlobal = NewList(tsGlobalni, "vleGlobal");

  pnlButtons = NewControl<QWidget>(this, "pnlButtons");
  auto* buttons = new QHBoxLayout(pnlButtons);
  btnSave = NewControl<QPushButton>(pnlButtons, "btnSave", QStringLiteral("Save language"));
  btnExport = NewControl<QPushButton>(pnlButtons, "btnExport", QStringLiteral("Export to ..."));
  btnExport->hide();
  buttons->addWidget(btnSave);
  buttons->addWidget(btnExport);
  buttons->addStretch();
  layout->addWidget(pnlButtons);
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
  connect(vleNove, &QTableWidget::cellChanged, this, [this](int r, int c) { TakeEdit(vleNove, TLangList::Nove, r, c); });
  connect(vleHotove, &QTableWidget::cellChanged, this,
          [this](int r, int c) { TakeEdit(vleHotove, TLangList::Hotove, r, c); });
  connect(vleGlobal, &QTableWidget::cellChanged, this,
          [this](int r, int c) { TakeEdit(vleGlobal, TLangList::Global, r, c); });
  RowsChanged();
}

QTableWidget* TfrmLangSetup::NewList(QWidget* page, const char* name) {
  auto* table = NewControl<QTableWidget>(page, name, 0, 2);
  table->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
  table->setColumnWidth(0, 154);
  table->setColumnWidth(1, 168);
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->hide();
  auto* l = new QVBoxLayout(page);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(table);
  return table;
}

void TfrmLangSetup::Fill(QTableWidget* table, const std::vector<TLangRow>& rows) {
  table->setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    auto* key = new QTableWidgetItem(QString::fromStdString(rows[i].Key));
    key->setFlags(key->flags() & ~Qt::ItemIsEditable);
    table->setItem(i, 0, key);
    table->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(rows[i].Text)));
  }
}

void TfrmLangSetup::RowsChanged() {
  FFilling = true;
  Fill(vleNove, FPresenter.vleNove);
  Fill(vleHotove, FPresenter.vleHotove);
  Fill(vleGlobal, FPresenter.vleGlobal);
  FFilling = false;
}

void TfrmLangSetup::TakeEdit(QTableWidget* table, TLangList list, int row, int column) {
  if (FFilling || column != 1) return;
  std::vector<TLangRow>& rows = FPresenter.Rows(list);
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  rows[static_cast<std::size_t>(row)].Text = table->item(row, 1)->text().toStdString();
}

void TfrmLangSetup::btnSaveClick() { FPresenter.Save(); }

TfrmLangSetup* LangEditorWindow(TLanguage& language) {
  if (!language.Editor()) return nullptr;
  if (!language.EditorWindow()) language.AttachEditorWindow(std::make_unique<TfrmLangSetup>(*language.Editor()));
  return static_cast<TfrmLangSetup*>(language.EditorWindow());
}
