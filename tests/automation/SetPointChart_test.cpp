/*
 * Checks the chart's colour rule cell by cell and then a drawn picture at a few chosen pixels.
 * SetPointChart_CellColour answers for one column and row without a picture, so the full table is
 * tested there. The drawing test samples just enough to show that cells, borders and the caption
 * row land in the right place.
 */
#include "automation/SetPointChart.h"

#include <gtest/gtest.h>

#include "GuiApplicationFixture.h"

namespace {

// Columns comfort, normal, setback, minimum; C cooling, H heating, . neither.
TEST(SetPointChart, CellsShowWhichModesCoolOrHeatAtEachSetPoint) {
  // Row 0 is the caption row and stays white. Cooling loses one column per row from the right, row
  // 5 is neutral, then heating gains one from the left.
  const char* rows[SetPointChartRows] = {"    ", "CCCC", "CCC.", "CC..", "C...", "....",
                                         "H...", "HH..", "HHH.", "HHHH"};
  for (int row = 0; row < SetPointChartRows; ++row)
    for (int column = 0; column < SetPointChartColumns; ++column) {
      const QColor c = SetPointChart_CellColour(column, row);
      const char want = rows[row][column];
      const char got = c == QColor(Qt::white) ? ' ' : c == QColor(0, 255, 255) ? 'C'
                                                     : c == QColor(255, 170, 170) ? 'H'
                                                                                  : '.';
      EXPECT_EQ(got, want) << "row " << row << " column " << column;
    }
}

// Drawing text with a QFont needs a running GUI application; the colour table above does not.
class SetPointChartDrawing : public GuiApplicationTest {};

TEST_F(SetPointChartDrawing, CellsAreFramedInBlackBelowTheCaptionRow) {
  // 400 by 200 gives four columns of 100 and ten rows of 20 pixels, so (50, 30) falls in column 0,
  // row 1.
  QImage picture(400, 200, QImage::Format_RGB32);
  SetPointChart_Draw(picture, {"Komfort", "Normal", "Utlum", "Minimum"}, QFont());
  EXPECT_EQ(picture.pixelColor(50, 30), QColor(0, 255, 255));   // row 1, comfort: cools
  EXPECT_EQ(picture.pixelColor(350, 190), QColor(255, 170, 170));  // row 9, minimum: heats
  EXPECT_EQ(picture.pixelColor(50, 119), QColor(Qt::black));  // border between rows 5 and 6
  EXPECT_EQ(picture.pixelColor(99, 5), QColor(Qt::white));    // no frame in the caption row
}

}  // namespace
