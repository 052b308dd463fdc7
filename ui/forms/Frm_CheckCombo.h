#pragma once
// A combo box whose entries carry check marks: the drop-down stays open while entries are
// ticked, and two command entries at its top tick or clear them all. The closed box shows the
// checked entries' texts. ChecksChanged fires after every change the user makes.
#include <QComboBox>
#include <QStandardItemModel>
#include <vector>

class TCheckComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TCheckComboBox(QWidget* parent = nullptr);

  // The texts of the two command entries.
  void SetCommandTexts(const QString& selectAll, const QString& deselectAll);
  void ClearEntries();
  void AddEntry(const QString& text, bool checked);
  int EntryCount() const;
  bool IsChecked(int entry) const;
  void SetChecked(int entry, bool checked);
  void SetAllChecked(bool checked);
  // As the user would: toggles the entry or runs the command row (-1 select all, -2 deselect all)
  // and reports the change.
  void ClickEntry(int entry);
  QString DisplayText() const;
  void showPopup() override;

 signals:
  void ChecksChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kCommandRows = 2;
  QStandardItemModel* FModel;
  // A release counts only after a press in the open list: the click that opened it ends there too.
  bool FPressedInList = false;
};
