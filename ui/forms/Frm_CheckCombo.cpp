/*
 * Shows a combo box whose list entries can be ticked and whose closed field lists the ticked
 * texts. The first two rows of the model are commands that tick or untick everything; an entry's
 * number is its row minus kCommandRows. Clicks and Space go through eventFilter to ClickEntry, the
 * one place that emits ChecksChanged, so checks set directly through SetChecked or SetAllChecked
 * raise no signal.
 */
#include "ui/forms/Frm_CheckCombo.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStylePainter>
#include <utility>

TCheckComboBox::TCheckComboBox(QWidget* parent) : QComboBox(parent), FModel(new QStandardItemModel(this)) {
  setModel(FModel);
  for (const char* text : {"Select all", "Unselect all"}) {
    auto* item = new QStandardItem(QString::fromUtf8(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    FModel->appendRow(item);
  }
  // Mouse events of a list arrive at its viewport and key events at the view, so both need the
  // filter.
  view()->viewport()->installEventFilter(this);
  view()->installEventFilter(this);
}

void TCheckComboBox::SetCommandTexts(const QString& selectAll, const QString& deselectAll) {
  FModel->item(0)->setText(selectAll);
  FModel->item(1)->setText(deselectAll);
}

void TCheckComboBox::ClearEntries() {
  FModel->removeRows(kCommandRows, FModel->rowCount() - kCommandRows);
  update();
}

void TCheckComboBox::AddEntry(const QString& text, bool checked) {
  auto* item = new QStandardItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  FModel->appendRow(item);
  update();
}

int TCheckComboBox::EntryCount() const { return FModel->rowCount() - kCommandRows; }

bool TCheckComboBox::IsChecked(int entry) const {
  const QStandardItem* item = FModel->item(entry + kCommandRows);
  return item && item->checkState() == Qt::Checked;
}

void TCheckComboBox::SetChecked(int entry, bool checked) {
  if (QStandardItem* item = FModel->item(entry + kCommandRows)) item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  update();
}

void TCheckComboBox::SetAllChecked(bool checked) {
  for (int i = 0; i < EntryCount(); ++i) SetChecked(i, checked);
}

void TCheckComboBox::ClickEntry(int entry) {
  // -1 ticks all entries and -2 unticks them; other numbers outside the entries do nothing. The
  // signal comes once per click, even if no tick changed.
  if (entry == -1 || entry == -2)
    SetAllChecked(entry == -1);
  else if (entry >= 0 && entry < EntryCount())
    SetChecked(entry, !IsChecked(entry));
  else
    return;
  emit ChecksChanged();
}

QString TCheckComboBox::DisplayText() const {
  QStringList texts;
  for (int i = 0; i < EntryCount(); ++i)
    if (IsChecked(i)) texts << FModel->item(i + kCommandRows)->text();
  return texts.join(QStringLiteral(", "));
}

void TCheckComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The style option starts with the current item's text, which says nothing about the ticks. With
  // A and C ticked the field reads "A, C".
  option.currentText = DisplayText();
  option.currentIcon = {};
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void TCheckComboBox::showPopup() {
  // The mouse button that opened the list may be released over it, so a press has to be seen
  // inside the list first.
  FPressedInList = false;
  QComboBox::showPopup();
}

bool TCheckComboBox::eventFilter(QObject* watched, QEvent* event) {
  // A row clicked or Space pressed in the open list changes the checks and keeps the list open.
  int row = -1;
  if (watched == view()->viewport() && event->type() == QEvent::MouseButtonPress) {
    FPressedInList = true;
    return QComboBox::eventFilter(watched, event);
  }
  if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
    // A release without such a press is swallowed, so it neither changes a tick nor closes the
    // list.
    if (!std::exchange(FPressedInList, false)) return true;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    row = view()->indexAt(mouse->position().toPoint()).row();
  } else if (watched == view() && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    row = view()->currentIndex().row();
  } else {
    return QComboBox::eventFilter(watched, event);
  }
  if (row < 0) return false;
  // Rows 0 and 1 become the commands -1 and -2; with these two command rows, row 5 becomes entry
  // 3.
  ClickEntry(row - kCommandRows < 0 ? -(row + 1) : row - kCommandRows);
  return true;
}
