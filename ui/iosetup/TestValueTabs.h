#pragma once
// The tab set of the analog input's eight test values: the current tab's caption bold in blue, a
// test value that is not enabled in italics, the others plain.
#include <QTabBar>
#include <functional>

class TTestValueTabs : public QTabBar {
 public:
  explicit TTestValueTabs(QWidget* parent);
  // Whether the test value of a tab index is enabled for the current row.
  std::function<bool(int index)> Enabled;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
