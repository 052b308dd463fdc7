#pragma once
// The monitor stays on top of everything; while one of the program's dialogs is open it would
// cover it. This filter hides it when a modal dialog shows and brings it back once the last one
// has closed, so that no command has to remember it.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class TMonitorHider : public QObject {
 public:
  // `monitor` gives the monitor window, or null while there is none.
  explicit TMonitorHider(std::function<QWidget*()> monitor);
  ~TMonitorHider() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool Hiding() const { return FHidden; }

 private:
  void DialogGone(QObject* dialog);

  std::function<QWidget*()> FMonitor;
  std::vector<QPointer<QObject>> FOpen;
  QPointer<QWidget> FHidden;
};
