/*
 * Paints the tab bar by hand: the style draws each tab without its text, then the caption goes
 * over it in a font and colour chosen by the tab's state.
 */
#include "ui/iosetup/TestValueTabs.h"

#include <QStyleOptionTab>
#include <QStylePainter>

TTestValueTabs::TTestValueTabs(QWidget* parent) : QTabBar(parent) {}

void TTestValueTabs::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  for (int i = 0; i < count(); ++i) {
    QStyleOptionTab option;
    initStyleOption(&option, i);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_TabBarTab, option);
    QFont font = painter.font();
    font.setBold(false);
    font.setItalic(false);
    QColor colour = Qt::black;
    // The current tab is tested first, so it is bold even when its value is not enabled; without
    // an Enabled function no tab is italic.
    if (i == currentIndex()) {
      font.setBold(true);
      colour = Qt::blue;
    } else if (Enabled && !Enabled(i)) {
      font.setItalic(true);
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(option.rect.translated(1, 1), Qt::AlignCenter, caption);
    painter.restore();
  }
}
