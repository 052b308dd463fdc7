/*
 * Exercises the weekly time-program editor as mouse positions in and program changes out, then its
 * painting. On the axis x 90 is minute 0 and x 570 is minute 1440, so a pixel is worth three
 * minutes. Pressing on a point starts a drag, moving changes its time and releasing sorts the day;
 * a left release without a drag is a click that changes the level of the segment under it. The
 * grid edits the program it points to, so results are read straight from there.
 */
#include "automation/WeekGrid.h"

#include <gtest/gtest.h>

#include "GuiApplicationFixture.h"

namespace {

// A day whose points all lie at the day's end, so that only the points a case sets can be hit.
TCasovyProgram EmptyDays(uint32_t kind) {
  TCasovyProgram program(kind, false);
  for (auto& day : program.Days)
    for (auto& slot : day) {
      // Temperature and on-off programs keep separate times in the same slot, so both are moved
      // out of the way.
      slot.TempTime = TimeProgDayEnd;
      slot.OnOffTime = TimeProgDayEnd;
    }
  return program;
}

// Fills slots from 0 up with (minute, value) pairs, in both the temperature and the on-off fields,
// so one helper serves either kind. Later slots keep what they had, and the caller must not pass
// more points than a day has slots.
void SetDay(TCasovyProgram& program, int day, const std::vector<std::pair<uint16_t, uint16_t>>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    program.Days[day][i].TempTime = points[i].first;
    program.Days[day][i].TempLevel = points[i].second;
    program.Days[day][i].OnOffTime = points[i].first;
    program.Days[day][i].OnOffValue = points[i].second;
  }
}

struct HitCase {
  int x;
  uint16_t minute;
  bool hit;
};

// x 200 is minute 330, so minutes 315 to 345 hit: 15 minutes, or 5 pixels, on either side with
// both ends included.
TEST(WeekGrid, HitZoneCoversFiveHalfPixelsOfMinutesOnEitherSide) {
  const HitCase cases[] = {{90, 0, true},    {90, 15, true},   {90, 16, false}, {95, 30, true},  {95, 31, false},
                           {200, 314, false}, {200, 315, true}, {200, 345, true}, {200, 346, false}};
  for (const HitCase& c : cases) {
    TCasovyProgram program = EmptyDays(tpTeplota);
    program.Days[0][2].TempTime = c.minute;
    TWeekGrid grid;
    grid.Program = &program;
    EXPECT_EQ(grid.HitTestPoint(c.x), c.hit ? 2 : -1) << "x " << c.x << " minute " << c.minute;
  }
}

TEST(WeekGrid, LowestSlotWinsAndNoProgramHitsPointZero) {
  TCasovyProgram program = EmptyDays(tpTeplota);
  program.Days[0][3].TempTime = 330;
  program.Days[0][5].TempTime = 320;
  TWeekGrid grid;
  // Without a program the answer is 0, not the -1 of a miss.
  EXPECT_EQ(grid.HitTestPoint(200), 0);
  grid.Program = &program;
  EXPECT_EQ(grid.HitTestPoint(200), 3);
}

TEST(WeekGrid, LevelHeights) {
  // The rows fit 100 - 0.59 * level with the fraction dropped: level 75 gives 55.75, so y 55.
  const std::pair<int, int> cases[] = {{100, 41}, {75, 55}, {50, 70}, {25, 85}, {0, 100}};
  for (auto [level, y] : cases) EXPECT_EQ(WeekGrid_LevelY(level), y) << level;
}

struct DragCase {
  int toX;
  uint16_t expected;
};

TEST(WeekGrid, DragSnapsToFiveMinutesAndStopsAtTheDayEnd) {
  // x 92 is minute 6 and snaps to 5. Positions beyond 570 are ignored, not clamped: the point
  // keeps its old, unsnapped 6 and no redraw is asked for.
  const DragCase cases[] = {{571, 6}, {600, 6}, {92, 5}, {570, 1440}};
  for (const DragCase& c : cases) {
    TCasovyProgram program = EmptyDays(tpTeplota);
    SetDay(program, 0, {{6, 75}});
    TWeekGrid grid;
    grid.Program = &program;
    grid.MouseDown(92, 50);
    ASSERT_TRUE(grid.Dragging());
    const TWeekGridAnswer moved = grid.MouseMove(c.toX, 50);
    EXPECT_EQ(program.Days[0][0].TempTime, c.expected) << c.toX;
    EXPECT_EQ(moved.Redraw, c.toX <= 570) << c.toX;
  }
}

TEST(WeekGrid, PointDraggedPastItsNeighbourExchangesTimesAfterTheRelease) {
  TCasovyProgram program = EmptyDays(tpTeplota);
  SetDay(program, 0, {{300, 25}, {600, 100}});
  TWeekGrid grid;
  grid.Program = &program;
  grid.MouseDown(WeekGrid_MinuteX(300), 50);
  grid.MouseMove(WeekGrid_MinuteX(900), 50);
  EXPECT_EQ(program.Days[0][0].TempTime, 900);  // unsorted while dragging
  const TWeekGridAnswer released = grid.MouseUp(TWeekGridButton::Left, WeekGrid_MinuteX(900), 50);
  EXPECT_FALSE(grid.Dragging());
  EXPECT_TRUE(grid.Modified);
  EXPECT_TRUE(released.Changed);
  // Only the times are sorted; levels stay in their slots. The dragged point had level 25, yet its
  // 900 now sits in slot 1 with level 100.
  EXPECT_EQ(program.Days[0][0].TempTime, 600);
  EXPECT_EQ(program.Days[0][1].TempTime, 900);
  EXPECT_EQ(program.Days[0][0].TempLevel, 25);
  EXPECT_EQ(program.Days[0][1].TempLevel, 100);
}

TEST(WeekGrid, ReleaseLeftOfTheAxisEndsTheDragSortedAndMarked) {
  TCasovyProgram program = EmptyDays(tpTeplota);
  SetDay(program, 0, {{300, 25}, {600, 100}});
  TWeekGrid grid;
  grid.Program = &program;
  grid.MouseDown(WeekGrid_MinuteX(600), 50);
  grid.MouseMove(WeekGrid_MinuteX(0), 50);
  // x 40 is left of the axis start at 90, but the release must still end the drag.
  const TWeekGridAnswer released = grid.MouseUp(TWeekGridButton::Left, 40, 50);
  EXPECT_FALSE(grid.Dragging());
  EXPECT_TRUE(grid.Modified);
  EXPECT_TRUE(released.Changed);
  EXPECT_EQ(program.Days[0][0].TempTime, 0);
  EXPECT_EQ(program.Days[0][1].TempTime, 300);
  // and the point no longer follows the pointer
  grid.MouseMove(WeekGrid_MinuteX(900), 50);
  EXPECT_EQ(program.Days[0][1].TempTime, 300);
}

TEST(WeekGrid, LeftClicksStepTheLevel) {
  TCasovyProgram program = EmptyDays(tpTeplota);
  SetDay(program, 0, {{300, tlKomfort}, {600, tlNormal}});
  TWeekGrid grid;
  grid.Program = &program;
  // Minute 450 lies between the points at 300 and 600, so the click belongs to slot 0, whose level
  // holds from 300 on.
  const int x = WeekGrid_MinuteX(450);
  grid.MouseUp(TWeekGridButton::Left, x, 60);
  EXPECT_EQ(program.Days[0][0].TempLevel, tlMinimum);
  const TWeekGridAnswer again = grid.MouseUp(TWeekGridButton::Left, x, 60);
  EXPECT_EQ(program.Days[0][0].TempLevel, tlUtlum);
  EXPECT_TRUE(again.Redraw);
  EXPECT_EQ(again.EditPoint, 0);
  // on the baseline nothing changes, but the click still marks the program
  grid.Modified = false;
  grid.MouseUp(TWeekGridButton::Left, x, 100);
  EXPECT_EQ(program.Days[0][0].TempLevel, tlUtlum);
  EXPECT_TRUE(grid.Modified);
}

TEST(WeekGrid, OnOffClicksToggle) {
  // Values other than 0 and 100 are switched too: 75 still counts as off and 90 as on, so the
  // boundary lies between them.
  const std::pair<uint16_t, uint16_t> cases[] = {{0, 100}, {100, 0}, {30, 100}, {75, 100}, {90, 0}};
  for (auto [before, after] : cases) {
    TCasovyProgram program = EmptyDays(tpOnOff);
    SetDay(program, 0, {{300, before}});
    TWeekGrid grid;
    grid.Program = &program;
    grid.Kind = tpOnOff;
    grid.MouseUp(TWeekGridButton::Left, WeekGrid_MinuteX(450), 60);
    EXPECT_EQ(program.Days[0][0].OnOffValue, after) << before;
  }
}

TEST(WeekGrid, ClickBeforeTheFirstPointChangesThePreviousDaysLast) {
  TCasovyProgram program = EmptyDays(tpTeplota);
  SetDay(program, 0, {{300, tlNormal}});
  // Until the first point of day 0 the level of day 6's last slot still applies, so a click at
  // minute 100 steps that one. The point to edit is still slot 0.
  program.Days[6][7].TempLevel = tlKomfort;
  TWeekGrid grid;
  grid.Program = &program;
  const TWeekGridAnswer answer = grid.MouseUp(TWeekGridButton::Left, WeekGrid_MinuteX(100), 60);
  EXPECT_EQ(program.Days[6][7].TempLevel, tlMinimum);
  EXPECT_EQ(program.Days[0][0].TempLevel, tlNormal);
  EXPECT_EQ(answer.EditPoint, 0);
}

TEST(WeekGrid, RightReleaseOpensThePopupAndItsItemSetsTheSegment) {
  TCasovyProgram program = EmptyDays(tpTeplota);
  SetDay(program, 2, {{300, tlNormal}, {600, tlNormal}});
  TWeekGrid grid;
  grid.Program = &program;
  grid.ActiveDay = 2;
  const TWeekGridAnswer up = grid.MouseUp(TWeekGridButton::Right, WeekGrid_MinuteX(700), 60);
  ASSERT_TRUE(up.PopupTag);
  // The tag carries the clicked position from the release to the menu choice; minute 700 falls in
  // the segment of slot 1.
  const TWeekGridAnswer set = grid.SetLevelAt(*up.PopupTag, tlUtlum);
  EXPECT_EQ(program.Days[2][1].TempLevel, tlUtlum);
  EXPECT_EQ(set.EditPoint, 1);
  EXPECT_TRUE(grid.Modified);
  // a position on a point's own x lies in no segment
  grid.Modified = false;
  EXPECT_FALSE(grid.SetLevelAt(WeekGrid_MinuteX(600), tlKomfort).Changed);
  EXPECT_FALSE(grid.Modified);
}

TEST(WeekGrid, TypedTimeGoesIntoTheTaggedPointAndTheBoxMovesOn) {
  // 07:30 is 7 * 60 + 30 = 450. Hours are not limited to 24, so 25:00 is stored as 1500, and text
  // without digits becomes 0.
  const std::pair<const char*, uint16_t> cases[] = {{"07:30", 450}, {"25:00", 1500}, {"ab:cd", 0}};
  for (auto [text, minute] : cases) {
    TCasovyProgram program(tpTeplota, false);
    TWeekGrid grid;
    grid.Program = &program;
    // Slot 7 is the last one, so the box moves on to 0.
    const TWeekGridAnswer answer = grid.TimeBoxKey(true, text, 7);
    EXPECT_EQ(answer.EditPoint, 0) << text;
    // Sorting may move the typed time out of slot 7, so the whole day is searched for it.
    bool stored = false;
    for (int i = 0; i < 8; ++i) stored = stored || program.Days[0][i].TempTime == minute;
    EXPECT_TRUE(stored) << text;
    for (int i = 0; i + 1 < 8; ++i) EXPECT_LE(program.Days[0][i].TempTime, program.Days[0][i + 1].TempTime) << text;
  }
}

TEST(WeekGrid, CopyMondayToFridayFromWednesdayLeavesTheWeekend) {
  TCasovyProgram program(tpOnOff, false);
  SetDay(program, 2, {{60, 100}, {120, 0}});
  const auto saturday = program.Days[5];
  const auto sunday = program.Days[6];
  const auto wednesday = program.Days[2];
  TWeekGrid grid;
  grid.Program = &program;
  grid.Kind = tpOnOff;
  grid.ActiveDay = 2;
  grid.CopyDay(TWeekGridCopy::MondayToFriday);
  // Day 2 is the source, so it is left out here and checked apart.
  for (int d : {0, 1, 3, 4}) {
    EXPECT_EQ(program.Days[d][0].OnOffTime, 60) << d;
    EXPECT_EQ(program.Days[d][1].OnOffValue, 0) << d;
  }
  EXPECT_EQ(program.Days[2][15].OnOffTime, wednesday[15].OnOffTime);
  EXPECT_EQ(program.Days[5][0].OnOffTime, saturday[0].OnOffTime);
  EXPECT_EQ(program.Days[6][1].OnOffValue, sunday[1].OnOffValue);
  EXPECT_TRUE(grid.Modified);
}

// Painting text with Qt needs a running QGuiApplication, hence a fixture for these tests.
class WeekGridDrawing : public GuiApplicationTest {};

TEST_F(WeekGridDrawing, OnOffOffIsARedBarFromTheOnBandDown) {
  TCasovyProgram program = EmptyDays(tpOnOff);
  SetDay(program, 0, {{0, 0}, {600, 100}});
  program.Days[6][15].OnOffValue = 0;
  TWeekGrid grid;
  grid.Program = &program;
  grid.Kind = tpOnOff;
  QImage picture(WeekGridWidth, WeekGridHeight, QImage::Format_RGB32);
  std::string text;
  // Point 1 is the one being edited: its 600 minutes come back as 10:00, with a box starting 15
  // pixels left of the point.
  const auto box = grid.DrawTimeAxis(picture, 0, 1, TWeekGridStyle{}, &text);
  ASSERT_TRUE(box);
  EXPECT_EQ(text, "10:00");
  EXPECT_EQ(box->left(), WeekGrid_MinuteX(600) - 15);
  const int offX = WeekGrid_MinuteX(300);
  const QColor red = picture.pixelColor(offX, 85);
  EXPECT_GT(red.red(), 150);
  EXPECT_LT(red.green(), 50);
  EXPECT_EQ(picture.pixelColor(offX, 70), red);
  EXPECT_EQ(picture.pixelColor(offX, 99), red);
  EXPECT_NE(picture.pixelColor(offX, 69), red);
  // the on segment fills from the top of the on band down to 70, green
  const int onX = WeekGrid_MinuteX(900);
  const QColor green = picture.pixelColor(onX, 50);
  EXPECT_GT(green.green(), 100);
  EXPECT_LT(green.red(), 50);
  EXPECT_EQ(picture.pixelColor(onX, 69), green);
  EXPECT_NE(picture.pixelColor(onX, 75), green);
}

TEST_F(WeekGridDrawing, OutOfRangeMinutesDrawWithoutFailure) {
  TCasovyProgram program = EmptyDays(tpTeplota);
  // Minutes past the day end can occur, since typing 25:00 stores 1500; 60000 and level 300 go
  // further still.
  SetDay(program, 0, {{1500, 100}, {60000, 300}});
  TWeekGrid grid;
  grid.Program = &program;
  // A new QImage starts with undefined pixels, so the black corner has to come from the drawing.
  QImage picture(WeekGridWidth, WeekGridHeight, QImage::Format_RGB32);
  grid.DrawTimeAxis(picture, 0, 0, TWeekGridStyle{});
  EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black));
}

}  // namespace
