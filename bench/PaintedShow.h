#pragma once
// A window shown and painted, as the user first sees it: the paint comes with the events the show
// posts, and the count of paint events says that it came.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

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

// The fastest time of each side over the rounds, the order turned every other round so that a
// stretch of load falls on both sides; `between` runs after each round, untimed.
template <class First, class Second, class Between>
std::pair<double, double> BestOfAlternated(int rounds, const First& first, const Second& second,
                                           const Between& between) {
  double bestFirst = std::numeric_limits<double>::max(), bestSecond = bestFirst;
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      bestFirst = std::min(bestFirst, SecondsOf(first));
      bestSecond = std::min(bestSecond, SecondsOf(second));
    } else {
      bestSecond = std::min(bestSecond, SecondsOf(second));
      bestFirst = std::min(bestFirst, SecondsOf(first));
    }
    between();
  }
  return {bestFirst, bestSecond};
}
