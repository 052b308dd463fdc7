#pragma once
// The fixed chart beside a temperature program's set points: the four modes (columns comfort,
// normal, setback, minimum) against the eight set points (rows), showing which modes cool (aqua),
// heat (light red) or leave the room alone (green) at each set point.
#include <array>
#include <string>

#include <QFont>
#include <QImage>

constexpr int SetPointChartColumns = 4;
constexpr int SetPointChartRows = 10;
constexpr int SetPointChartCellWidth = 100;
constexpr int SetPointChartCellHeight = 20;

// The colour of a cell: row 0 holds the captions; rows 1-4 face the cooling set points (minimum at
// the top), row 5 lies between, rows 6-9 face the heating set points (comfort at the top).
QColor SetPointChart_CellColour(int column, int row);

// Draws the whole chart into picture (400 x 200 at the design size), the mode captions centred in
// row 0.
void SetPointChart_Draw(QImage& picture, const std::array<std::string, 4>& captions, const QFont& font);
