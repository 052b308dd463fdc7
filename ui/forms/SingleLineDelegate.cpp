#include "ui/forms/SingleLineDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>

namespace {
bool Plain(const QStyleOptionViewItem& o) {
  constexpr QStyleOptionViewItem::ViewItemFeatures plain = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::Alternate;
  if ((o.features & ~plain) || !(o.features & QStyleOptionViewItem::HasDisplay)) return false;
  if (o.state & (QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_Editing)) return false;
  if (o.decorationPosition != QStyleOptionViewItem::Left) return false;
  for (QChar c : o.text)
    if (c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) return false;
  return true;
}
}  // namespace

void TSingleLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem o = option;
  initStyleOption(&o, index);
  if (!Plain(o)) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QWidget* widget = o.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  // Without a check box or an icon the text takes the whole cell, less the style's margins.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect textRect = o.rect.adjusted(margin, 0, -margin, 0);
  QTextOption textOption;
  textOption.setWrapMode(QTextOption::ManualWrap);
  textOption.setTextDirection(o.direction);
  textOption.setAlignment(QStyle::visualAlignment(o.direction, o.displayAlignment));
  QTextLayout layout(o.text, o.font);
  layout.setTextOption(textOption);
  // Kept past endLayout, else the draw below shapes the text a second time.
  layout.setCacheEnabled(true);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  const bool single = line.isValid();
  if (single) {
    line.setLineWidth(textRect.width());
    line.setPosition(QPointF(0, 0));
  }
  const bool more = single && layout.createLine().isValid();
  layout.endLayout();
  if (!single || more) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // Text too long for its cell is cut short as the style cuts it, and placed by the height of the
  // whole text's line, as the style places it.
  QTextLayout shortened;
  const bool cut = line.naturalTextWidth() > textRect.width();
  if (cut) {
    if (o.textElideMode == Qt::ElideNone || o.text.contains(QChar(0x9c))) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    shortened.setText(QFontMetrics(o.font).elidedText(o.text, o.textElideMode, textRect.width()));
    shortened.setFont(o.font);
    shortened.setTextOption(textOption);
    shortened.setCacheEnabled(true);
    shortened.beginLayout();
    QTextLine shortLine = shortened.createLine();
    if (shortLine.isValid()) {
      shortLine.setLineWidth(textRect.width());
      shortLine.setPosition(QPointF(0, 0));
    }
    shortened.endLayout();
  }
  // The panel (background, alternate colour) as the style draws it, without the text: the item's
  // primitive, which is all the style's item draws of a cell without a check box, an icon or the
  // focus, less the placing of the parts it does not have.
  o.text.clear();
  o.features &= ~QStyleOptionViewItem::HasDisplay;
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, painter, widget);
  painter->save();
  painter->setClipRect(o.rect);
  QPalette::ColorGroup group = (o.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(o.state & QStyle::State_Active)) group = QPalette::Inactive;
  painter->setPen(o.palette.color(group, QPalette::Text));
  const QRect placed = QStyle::alignedRect(o.direction, o.displayAlignment,
                                           QSize(textRect.width(), static_cast<int>(line.height())), textRect);
  (cut ? shortened : layout).draw(painter, QPointF(textRect.x(), placed.top()));
  painter->restore();
}
