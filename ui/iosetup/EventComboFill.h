#pragma once
// The IO editor's event combos over a list model of their own whose rows are an implicitly shared
// list: the combos that show the same choice share one copy of its rows, and a refill that shows
// what a combo already holds costs nothing. A combo's own additions (addItem, clear, setItemText)
// copy its rows first, so they never reach another combo; rows hold a caption and a GUID.
#include <QAbstractListModel>
#include <QComboBox>
#include <QList>
#include <QString>
#include <utility>
#include <vector>

#include "automation/EventChoice.h"

struct TEventComboRow {
  QString Caption;
  QString GUID;
};
using TEventComboRows = QList<TEventComboRow>;

class TEventComboModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  // Shows the rows; nothing changes when they are the ones shown.
  void SetRows(const TEventComboRows& rows);

 private:
  TEventComboRows FRows;
};

class TEventComboFill {
 public:
  // The combo shows the choice's entries with its entry selected, signals blocked; it gets its own
  // model the first time.
  void Push(QComboBox* combo, const TEventChoice& choice);

 private:
  const TEventComboRows& RowsOf(const std::vector<TEventChoiceEntry>& entries);
  // The entry lists converted last, with their rows: the copies of a list share them.
  std::vector<std::pair<std::vector<TEventChoiceEntry>, TEventComboRows>> FConverted;
};
