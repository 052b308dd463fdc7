/*
 * Fills combo boxes with event choices and converts equal entry lists only once. Push gives the
 * combo its model on first use, takes the rows from RowsOf and hands them to SetRows, which leaves
 * the model alone when it already holds that very list. RowsOf keeps recent conversions beside the
 * entries they were made from.
 */
#include "ui/iosetup/EventComboFill.h"

#include <QSignalBlocker>
#include <algorithm>

int TEventComboModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

QVariant TEventComboModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= FRows.size()) return {};
  const TEventComboRow& r = FRows.at(index.row());
  if (role == Qt::DisplayRole || role == Qt::EditRole) return r.Caption;
  if (role == Qt::UserRole) return r.GUID;
  return {};
}

bool TEventComboModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= FRows.size()) return false;
  TEventComboRow& r = FRows[index.row()];
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    r.Caption = value.toString();
  else if (role == Qt::UserRole)
    r.GUID = value.toString();
  else
    return false;
  emit dataChanged(index, index, {role});
  return true;
}

bool TEventComboModel::insertRows(int row, int count, const QModelIndex& parent) {
  // A row equal to the size is allowed and appends.
  if (parent.isValid() || row < 0 || row > FRows.size() || count <= 0) return false;
  // The last row is included: 3 rows inserted at 2 are announced as 2 to 4.
  beginInsertRows(parent, row, row + count - 1);
  FRows.insert(row, count, TEventComboRow{});
  endInsertRows();
  return true;
}

bool TEventComboModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || count <= 0 || row + count > FRows.size()) return false;
  beginRemoveRows(parent, row, row + count - 1);
  FRows.remove(row, count);
  endRemoveRows();
  return true;
}

void TEventComboModel::SetRows(const TEventComboRows& rows) {
  // Compares the shared data, not the texts: equal rows held in a separate copy still cause a
  // reset.
  if (FRows.isSharedWith(rows)) return;
  beginResetModel();
  FRows = rows;
  endResetModel();
}

const TEventComboRows& TEventComboFill::RowsOf(const std::vector<TEventChoiceEntry>& entries) {
  auto same = [&](const auto& c) {
    return std::equal(c.first.begin(), c.first.end(), entries.begin(), entries.end(),
                      [](const TEventChoiceEntry& a, const TEventChoiceEntry& b) {
                        return a.GUID == b.GUID && a.Caption == b.Caption;
                      });
  };
  // The latest first: a refill pushes a list and then its copies.
  auto it = std::find_if(FConverted.rbegin(), FConverted.rend(), same);
  // The reference points into FConverted and holds only until the next call that adds or erases an
  // entry.
  if (it != FConverted.rend()) return it->second;
  TEventComboRows rows;
  rows.reserve(static_cast<qsizetype>(entries.size()));
  for (const TEventChoiceEntry& e : entries) rows.push_back({QString::fromStdString(e.Caption), QString::fromStdString(e.GUID)});
  // The lists of one refill are few; older ones go so that the cache stays that small.
  if (FConverted.size() >= 16) FConverted.erase(FConverted.begin());
  FConverted.emplace_back(entries, std::move(rows));
  return FConverted.back().second;
}

void TEventComboFill::Push(QComboBox* combo, const TEventChoice& choice) {
  // Only the combo's own signals are blocked; the model's reset still reaches the combo.
  const QSignalBlocker block(combo);
  auto* model = dynamic_cast<TEventComboModel*>(combo->model());
  if (!model) {
    model = new TEventComboModel(combo);
    combo->setModel(model);
  }
  model->SetRows(RowsOf(choice.Entries));
  // Set after the rows, since a reset drops the current index.
  combo->setCurrentIndex(choice.Selected);
}
