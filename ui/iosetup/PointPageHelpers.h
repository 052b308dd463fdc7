#pragma once
// Small helpers the IO editor's point page handlers share.
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <algorithm>
#include <optional>
#include <string>

#include "automation/IOSetupState.h"
#include "automation/PointEdit.h"
#include "ui/forms/Frm_Form.h"

namespace iosetup_pages {
inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

inline QFormLayout* FormOf(QWidget* settings) { return static_cast<QFormLayout*>(settings->layout()); }

// Puts the settings box of a page at the top of its settings panel.
inline QGroupBox* AddSettingsBox(QWidget* settings, const char* name) {
  auto* box = NewControl<QGroupBox>(settings, name, QString());
  FormOf(settings)->insertRow(0, box);
  return box;
}

// Restores the guard to the loading flag however the showing ends.
class TUpdatingGuard {
 public:
  explicit TUpdatingGuard(TIOSetupState& state) : FState(state) { FState.Updating = true; }
  ~TUpdatingGuard() { FState.Updating = FState.Loading; }
  TUpdatingGuard(const TUpdatingGuard&) = delete;
  TUpdatingGuard& operator=(const TUpdatingGuard&) = delete;

 private:
  TIOSetupState& FState;
};

// The focused and selected rows of a short list, as the edits take them.
inline TPointSelection ListViewSelection(QTreeWidget* list) {
  TPointSelection s;
  if (QTreeWidgetItem* current = list->currentItem()) s.Focused = list->indexOfTopLevelItem(current);
  for (QTreeWidgetItem* item : list->selectedItems()) s.Selected.push_back(list->indexOfTopLevelItem(item));
  std::sort(s.Selected.begin(), s.Selected.end());
  return s;
}

// The changed mark of an edited row.
inline const QIcon& ChangedMarkIcon() {
  static const QIcon mark = [] {
    QPixmap pm(10, 10);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setBrush(QColor(220, 60, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 8, 8);
    return QIcon(pm);
  }();
  return mark;
}

inline std::optional<int32_t> ComboCode(const QComboBox* combo) {
  if (combo->currentIndex() < 0) return std::nullopt;
  return combo->currentData().toInt();
}

inline void SelectCode(QComboBox* combo, int32_t code) {
  const int i = combo->findData(code);
  combo->setCurrentIndex(i < 0 ? 0 : i);
}
}  // namespace iosetup_pages
