/*
 * Paints the chart cell by cell, row by row, with a colour rule that depends on position alone.
 * The colours form two staircases around the green row 5.
 */
#include "automation/SetPointChart.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
const QColor kIdle(0, 200, 0);
const QColor kCooling(0, 255, 255);
const QColor kHeating(255, 170, 170);
}  // namespace

QColor SetPointChart_CellColour(int column, int row) {
  if (row <= 0) return Qt::white;
  // Row 1 cools all four columns and row 4 only column 0; below, row 6 heats column 0 and row 9
  // all four.
  if (row <= 4) return column <= 4 - row ? kCooling : kIdle;
  if (row == 5) return kIdle;
  return column <= row - 6 ? kHeating : kIdle;
}

void SetPointChart_Draw(QImage& picture, const std::array<std::string, 4>& captions, const QFont& font) {
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setFont(font);
  const QFontMetrics metrics(font);
  for (int row = 0; row < SetPointChartRows; ++row)
    for (int column = 0; column < SetPointChartColumns; ++column) {
      // one pixel larger to the top and left, so that neighbours share their borders
      const QRect cell(column * SetPointChartCellWidth - 1, row * SetPointChartCellHeight - 1,
                       SetPointChartCellWidth + 1, SetPointChartCellHeight + 1);
      // The white pen leaves the caption row without visible borders.
      p.setPen(row == 0 ? Qt::white : Qt::black);
      p.setBrush(SetPointChart_CellColour(column, row));
      p.drawRect(cell);
      if (row == 0) {
        const QString text = QString::fromStdString(captions[static_cast<std::size_t>(column)]);
        p.setPen(Qt::black);
        // A 40-pixel text starts 30 pixels into the cell; one wider than the cell spills over both
        // sides equally.
        p.drawText(cell.left() + (SetPointChartCellWidth - metrics.horizontalAdvance(text)) / 2, 2 + metrics.ascent(),
                   text);
      }
    }
}
