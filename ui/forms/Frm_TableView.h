#pragma once
// The list for long lists (points, events, log lines, language keys): a table model that answers
// rows on demand and a table view over it. The localisation service translates the column
// headers from the keys <view name>0, <view name>1, ... as for TListView, and the form bases keep
// the column widths with the window placement. TListView stays for short lists.
#include <QAbstractTableModel>
#include <QTableView>
#include <initializer_list>
#include <vector>

class TTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The designed column captions; the translation replaces them.
  explicit TTableModel(std::initializer_list<QString> columns, QObject* parent = nullptr);

  virtual int RowCount() const = 0;
  virtual QString CellText(int row, int column) const = 0;
  // An editable cell takes the typed text here; false refuses it.
  virtual bool CellEditable(int row, int column) const;
  virtual bool SetCellText(int row, int column, const QString& text);
  // After the rows behind the model changed wholesale.
  void RowsReset();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

 private:
  std::vector<QString> FColumns;
};

// Whole rows are selected; rows have one text line each, so that long lists scroll fast.
class TTableView : public QTableView {
  Q_OBJECT

 public:
  explicit TTableView(QWidget* parent = nullptr);
  // The designed widths, before the stored ones are restored.
  void SetColumnWidths(std::initializer_list<int> widths);
  TTableModel* TableModel() const { return qobject_cast<TTableModel*>(model()); }
};
