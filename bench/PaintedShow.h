#pragma once
// A window shown and painted, as the user first sees it: the paint comes with the events the show
// posts, and the count of paint events says that it came.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <chrono>

class TPaintCount : public QObject {
 public:
  int Paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

// True when the window was painted.
inline bool ShowPainted(QWidget& window) {
  TPaintCount count;
  window.installEventFilter(&count);
  window.show();
  QApplication::processEvents();
  window.removeEventFilter(&count);
  return count.Paints > 0;
}

template <class Work>
double SecondsOf(const Work& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
