#pragma once
// The cells of a long one-line list painted as the style paints them, with the text laid out once:
// the style lays each cell's text out three times (to place it, to see whether it must be cut
// short, to draw it), most of a list's first paint. Text too long for its cell is cut short as the
// style cuts it. A cell that is not plain (a check box, an icon, the focus or the selection, text on
// several lines or too long where the view does not cut it) is left to the style.
#include <QStyledItemDelegate>

class TSingleLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
