#pragma once
// The week schedule grid without its window: one day of a week program drawn as a time axis, and
// the mouse, popup, typed-time and day-copy edits on its switch points. The window passes in
// picture coordinates and carries out what the answers ask for (redraw, time box, cursor, popup).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <QFont>
#include <QImage>
#include <QRect>

#include "automation/Timeprograms.h"

// The picture's design size and the axis: minute m lies at x = m / 3 + 90.
constexpr int WeekGridWidth = 595;
constexpr int WeekGridHeight = 137;
constexpr int WeekGridAxisLeft = 90;
constexpr int WeekGridBaseline = 100;

int WeekGrid_MinuteX(int minute);
// The bar top of a level: 100 -> 41, 75 -> 55, 50 -> 70, 25 -> 85, 0 -> 100.
int WeekGrid_LevelY(int level);

enum class TWeekGridCursor { Default, Split, Hand };
enum class TWeekGridButton { Left, Right, Other };
enum class TWeekGridCopy { AllDays, MondayToFriday, SaturdaySunday };

// What the window does after an event of the grid.
struct TWeekGridAnswer {
  bool Redraw = false;
  int EditPoint = 0;       // the point that gets the time box in the redraw
  bool Changed = false;    // the program's list item gets the changed mark
  TWeekGridCursor Cursor = TWeekGridCursor::Default;
  // A hovered point: the time box goes over its label with this text and tag.
  std::optional<QRect> HoverBox;
  std::string HoverText;
  int HoverTag = -1;
  // A right release: the kind's level popup opens at the cursor with this tag.
  std::optional<int> PopupTag;
};

// The texts and fonts of the picture.
struct TWeekGridStyle {
  QFont TimeFont;   // edtTime's: hour labels and point labels
  QFont LevelFont;  // lblKomfort's: level labels
  std::array<std::string, 4> LevelCaptions{"Komfort", "Normal", "Utlum", "Minimum"};
  std::string OnText = "ON";
  std::string OffText = "OFF";
};

class TWeekGrid {
 public:
  // The focused program (not owned; null: none) and the kind chosen in the window (0 temperature).
  TCasovyProgram* Program = nullptr;
  uint32_t Kind = tpTeplota;
  int ActiveDay = 0;
  int TimeBoxWidth = 31;
  int TimeBoxHeight = 18;
  bool Modified = false;
  // The dragged point's index, -1 when nothing is dragged.
  int DragIndex = -1;
  bool Dragging() const { return DragIndex >= 0; }

  bool OnOff() const { return Kind != tpTeplota; }
  int PointCount() const { return OnOff() ? TimeProgOnOffPoints : TimeProgTempPoints; }
  uint16_t PointTime(int day, int index) const;
  uint16_t PointLevel(int day, int index) const;

  // The first point of the active day, in slot order, whose minute lies in the hit zone of x; -1
  // for none, 0 without a program.
  int HitTestPoint(int x) const;

  TWeekGridAnswer MouseDown(int x, int y);
  TWeekGridAnswer MouseMove(int x, int y);
  TWeekGridAnswer MouseUp(TWeekGridButton button, int x, int y);
  // A level popup's item (25, 50, 75, 100 or 0, 100) for the segment at the popup's tag x.
  TWeekGridAnswer SetLevelAt(int tagX, uint16_t level);
  // A key in the time box; Enter stores the typed "hh:mm" into the point of the box's tag.
  TWeekGridAnswer TimeBoxKey(bool enter, const std::string& text, int tag);
  TWeekGridAnswer CopyDay(TWeekGridCopy target);

  // Redraws the day into picture (its own size); the edit point's label rectangle comes back for
  // the time box, with the text it shows.
  std::optional<QRect> DrawTimeAxis(QImage& picture, int day, int editPoint, const TWeekGridStyle& style,
                                    std::string* editText = nullptr) const;

 private:
  // The segment under x: the point's time and level, and the edit point it gives; none when x lies
  // in no segment.
  struct TSegment {
    uint16_t* Level;
    int EditPoint;
  };
  std::optional<TSegment> SegmentAt(int x);
  TSwitchSlot& Slot(int day, int index) const;
};
