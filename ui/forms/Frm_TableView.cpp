/*
 * Adapts a flat table of texts to Qt's model interface and sets up a compact, row-selecting view
 * for it. Qt's calls are checked for index and role and then passed on to RowCount, CellText,
 * CellEditable and SetCellText. Column captions live in the model itself and can be replaced
 * through setHeaderData.
 */
#include "ui/forms/Frm_TableView.h"

#include <QHeaderView>

TTableModel::TTableModel(std::initializer_list<QString> columns, QObject* parent)
    : QAbstractTableModel(parent), FColumns(columns) {}

// This and SetCellText refuse as given here, which leaves the cells read-only.
bool TTableModel::CellEditable(int, int) const { return false; }

bool TTableModel::SetCellText(int, int, const QString&) { return false; }

// Call after the rows changed as a whole: attached views read everything anew and lose their
// selection and current cell.
void TTableModel::RowsReset() {
  beginResetModel();
  endResetModel();
}

// A valid parent is a cell, and cells have no children in a flat table.
int TTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RowCount(); }

int TTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TTableModel::data(const QModelIndex& index, int role) const {
  // The edit role gets the same text, so an editor opens with the cell's content.
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return CellText(index.row(), index.column());
}

bool TTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !CellEditable(index.row(), index.column())) return false;
  // The signal follows only a successful store, so views do not refresh for a refused value.
  if (!SetCellText(index.row(), index.column(), value.toString())) return false;
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

Qt::ItemFlags TTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && CellEditable(index.row(), index.column())) f |= Qt::ItemIsEditable;
  return f;
}

QVariant TTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= static_cast<int>(FColumns.size()))
    return QAbstractTableModel::headerData(section, orientation, role);
  return FColumns[static_cast<std::size_t>(section)];
}

bool TTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 ||
      section >= static_cast<int>(FColumns.size()))
    return false;
  FColumns[static_cast<std::size_t>(section)] = value.toString();
  // Attached headers repaint the caption only on this signal.
  emit headerDataChanged(orientation, section, section);
  return true;
}

TTableView::TTableView(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setWordWrap(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Fixed rows spare the view from measuring contents. A font height of 16 gives rows of 22
  // pixels, taken from the font at construction.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setStretchLastSection(true);
}

// Widths apply by position from column 0. Set the model first, since a width for a column that
// does not exist yet is ignored; the last visible column stretches regardless.
void TTableView::SetColumnWidths(std::initializer_list<int> widths) {
  int i = 0;
  for (int w : widths) setColumnWidth(i++, w);
}
