#include "app/MonitorHider.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <algorithm>

TMonitorHider::TMonitorHider(std::function<QWidget*()> monitor) : FMonitor(std::move(monitor)) {
  qApp->installEventFilter(this);
}

TMonitorHider::~TMonitorHider() { qApp->removeEventFilter(this); }

bool TMonitorHider::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  // A minimised or restored owner hides and shows its dialogs too; they stay open all the same.
  if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous()) return false;
  auto* dialog = qobject_cast<QDialog*>(watched);
  // Questions and notices are short and belong over whatever is open, the monitor included.
  if (!dialog || qobject_cast<QMessageBox*>(dialog)) return false;
  if (type == QEvent::Hide) {
    DialogGone(dialog);
    return false;
  }
  if (!dialog->isModal()) return false;
  if (std::find(FOpen.begin(), FOpen.end(), dialog) == FOpen.end()) {
    FOpen.emplace_back(dialog);
    connect(dialog, &QObject::destroyed, this, [this](QObject* gone) { DialogGone(gone); });
  }
  QWidget* monitor = FMonitor ? FMonitor() : nullptr;
  if (monitor && monitor->isVisible()) {
    FHidden = monitor;
    monitor->hide();
  }
  return false;
}

void TMonitorHider::DialogGone(QObject* dialog) {
  const auto before = FOpen.size();
  std::erase_if(FOpen, [dialog](const QPointer<QObject>& open) { return open.isNull() || open == dialog; });
  if (FOpen.size() == before || !FOpen.empty()) return;
  // Shown again only when it is still the monitor: one closed with its connection stays closed.
  QWidget* monitor = FMonitor ? FMonitor() : nullptr;
  if (FHidden && FHidden == monitor) monitor->show();
  FHidden = nullptr;
}
