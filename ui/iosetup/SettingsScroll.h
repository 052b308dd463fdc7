#pragma once
// A page's settings beside its list scroll only downwards: the area is as wide as they need, so
// that nothing is cut at the side; the list beside it gives up the width.
#include <QScrollArea>
#include <QScrollBar>

class TSettingsScroll : public QScrollArea {
 public:
  explicit TSettingsScroll(QWidget* parent = nullptr) : QScrollArea(parent) {
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
  }
  QSize minimumSizeHint() const override { return Widen(QScrollArea::minimumSizeHint()); }
  QSize sizeHint() const override { return Widen(QScrollArea::sizeHint()); }

 private:
  QSize Widen(QSize size) const {
    if (widget())
      size.setWidth(widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
    return size;
  }
};
