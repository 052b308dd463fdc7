/*
 * Shows a modal list of rows, each with a hidden value in its first column, and hands back the
 * value of the focused row. A caller fills the list through Setup, or through AddRow with rows of
 * its own, and then calls Choose, which waits for the user. A double click counts as OK.
 */
#include "ui/devices/Frm_selectmodule.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "lang/Fce_language.h"
#include "model/ModuleTypePicker.h"

TfrmSelectModule::TfrmSelectModule(QWidget* owner, const TWindowContext& context)
    : TDialogForm(owner, "frmSelectModule", context.Language) {
  setWindowTitle(QStringLiteral("Select unit"));
  SetDesignedSize(626, 350);
  auto* layout = new QVBoxLayout(this);
  NEW_CONTROL(lvModules, this);
  lvModules->SetColumns({{QStringLiteral("Jmeno"), 100}, {QStringLiteral("Popis"), 450}});
  lvModules->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvModules->setSelectionMode(QAbstractItemView::SingleSelection);
  // In a Qt item view the viewport receives the mouse events, not the list itself, so the filter
  // has to sit there.
  lvModules->viewport()->installEventFilter(this);
  layout->addWidget(lvModules, 1);
  NEW_CONTROL(pnlButtons, this);
  auto* buttons = new QHBoxLayout(pnlButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch(1);
  NEW_CONTROL(btnOK_GlobalLang, pnlButtons, QStringLiteral("OK"));
  NEW_CONTROL(btnCancel_GlobalLang, pnlButtons, QStringLiteral("Cancel"));
  buttons->addWidget(btnOK_GlobalLang);
  buttons->addWidget(btnCancel_GlobalLang);
  layout->addWidget(pnlButtons);
  BindModalResult(btnOK_GlobalLang, mrOk);
  BindModalResult(btnCancel_GlobalLang, mrCancel);
  SetDefaultButton(btnOK_GlobalLang);
}

void TfrmSelectModule::AddRow(const QString& name, const QString& description, const QVariant& data) {
  auto* item = new QTreeWidgetItem(lvModules);
  item->setText(0, name);
  item->setText(1, description);
  // Kept under UserRole beside the visible text, so reading it back does not depend on what is
  // shown.
  item->setData(0, Qt::UserRole, data);
}

void TfrmSelectModule::Setup(int32_t currentType, bool wired, bool rf) {
  const auto rows = ModuleTypePickerRows(currentType, wired, rf, Language());
  for (const TModuleTypeRow& row : rows) {
    AddRow(QString::fromStdString(row.Name), QString::fromStdString(row.Description), QVariant(row.Code));
    if (row.Current) {
      // AddRow appends, so the row just added is the last one.
      auto* item = lvModules->topLevelItem(lvModules->topLevelItemCount() - 1);
      item->setIcon(0, style()->standardIcon(QStyle::SP_ArrowRight));
    }
  }
  // This index counts within rows, so it fits the list just when that was empty before Setup. A
  // negative one means that no row is the current type, and no focus is set.
  const int current = CurrentModuleTypeRow(rows);
  if (current < 0) return;
  QTreeWidgetItem* item = lvModules->topLevelItem(current);
  lvModules->setCurrentItem(item);
  lvModules->scrollToItem(item, QAbstractItemView::EnsureVisible);
}

std::optional<QVariant> TfrmSelectModule::FocusedData() const {
  QTreeWidgetItem* item = lvModules->currentItem();
  if (!item) return std::nullopt;
  return item->data(0, Qt::UserRole);
}

// Cancel and OK without a focused row both give nullopt; the caller cannot tell them apart.
std::optional<QVariant> TfrmSelectModule::Choose() {
  if (ShowModal() != mrOk) return std::nullopt;
  return FocusedData();
}

void TfrmSelectModule::FormShow() {
  // The list has its size only now: bring the current row wholly into view.
  QTimer::singleShot(0, this, [this] {
    if (QTreeWidgetItem* item = lvModules->currentItem()) lvModules->scrollToItem(item, QAbstractItemView::EnsureVisible);
  });
}

void TfrmSelectModule::lvModulesDblClick() { SetModalResult(mrOk); }

bool TfrmSelectModule::eventFilter(QObject* watched, QEvent* event) {
  // A double click anywhere in the list, also below the rows, confirms the focused row.
  if (watched == lvModules->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    lvModulesDblClick();
    return true;
  }
  return TDialogForm::eventFilter(watched, event);
}
