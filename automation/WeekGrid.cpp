/*
 * Draws one day of a week program and turns mouse, popup and typed input into edits of its switch
 * points. A press picks a point, moves rewrite its time, and the left release sorts the day and
 * ends the drag; a left release without a drag steps the level under the pointer instead. Edits go
 * straight into Program, and the returned answer tells the window what to refresh. Kind selects
 * which time and level fields of the slots are used, so it must stay the same during a drag.
 */
#include "automation/WeekGrid.h"

#include <cstdio>
#include <cstdlib>

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

namespace {

const QColor kBarColour(0, 160, 0);
const QColor kOffColour(220, 0, 0);

// Reads the leading number and ignores what follows: "30x" gives 30, and text without a number
// gives 0.
int ParseDecimal(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return 0;
  return static_cast<int>(value);
}

std::string MinuteText(int minute) {
  char text[16];
  std::snprintf(text, sizeof text, "%02i:%02i", minute / 60, minute % 60);
  return text;
}

}  // namespace

// Integer division puts three minutes on one pixel: 480, 481 and 482 all give 250.
int WeekGrid_MinuteX(int minute) { return minute / 3 + WeekGridAxisLeft; }

int WeekGrid_LevelY(int level) { return static_cast<int>(100.0 - level * 59.0 / 100.0); }

// The remainder of a negative day is negative, so 7 is added before the second one: -1 becomes 6
// and 7 becomes 0. Program must be set and index within PointCount().
TSwitchSlot& TWeekGrid::Slot(int day, int index) const { return Program->Days[((day % 7) + 7) % 7][index]; }

uint16_t TWeekGrid::PointTime(int day, int index) const {
  const TSwitchSlot& slot = Slot(day, index);
  return OnOff() ? slot.OnOffTime : slot.TempTime;
}

uint16_t TWeekGrid::PointLevel(int day, int index) const {
  const TSwitchSlot& slot = Slot(day, index);
  return OnOff() ? slot.OnOffValue : slot.TempLevel;
}

int TWeekGrid::HitTestPoint(int x) const {
  if (!Program) return 0;
  // The zone reaches 5 pixels, or 15 minutes, to each side: x = 250 accepts 465 to 495 around 480.
  // Left of 85 both limits are 0, so a point at 00:00 is still hit there.
  const int lo = x < 95 ? 0 : (x - 95) * 3;
  const int hi = x < 85 ? 0 : (x - 85) * 3;
  for (int i = 0; i < PointCount(); ++i) {
    const int m = PointTime(ActiveDay, i);
    if (lo <= m && m <= hi) return i;
  }
  return -1;
}

TWeekGridAnswer TWeekGrid::MouseDown(int x, int y) {
  if (Program && y < WeekGridBaseline) {
    const int hit = HitTestPoint(x);
    if (hit >= 0) DragIndex = hit;
  }
  return {};
}

TWeekGridAnswer TWeekGrid::MouseMove(int x, int y) {
  TWeekGridAnswer answer;
  if (!Program) return answer;
  // The reverse of WeekGrid_MinuteX; left of the axis it stays 0, so a drag past that edge holds
  // the point at 00:00.
  const int m = x < WeekGridAxisLeft ? 0 : (x - WeekGridAxisLeft) * 3;
  if (y < WeekGridBaseline) {
    const int hit = HitTestPoint(x);
    if (hit >= 0 && !Dragging()) {
      const int minute = PointTime(ActiveDay, hit);
      answer.HoverBox = QRect(WeekGrid_MinuteX(minute) - TimeBoxWidth / 2, 30 - TimeBoxHeight, TimeBoxWidth,
                              TimeBoxHeight);
      answer.HoverText = MinuteText(minute);
      answer.HoverTag = hit;
      answer.Cursor = TWeekGridCursor::Split;
    } else if (y > 41 && m <= TimeProgDayEnd) {
      // This band, from the top of a full bar to the baseline, is where a left release can step a
      // level.
      answer.Cursor = TWeekGridCursor::Hand;
    }
  }
  // This stands outside the height check, so a drag goes on below the baseline. Past the end of
  // the day the point keeps its last time.
  if (Dragging() && m <= TimeProgDayEnd) {
    // The time is rounded down to 5 minutes: x = 251 gives 483, stored as 480. The day is not
    // sorted here, because that could move the dragged point away from DragIndex.
    TSwitchSlot& slot = Slot(ActiveDay, DragIndex);
    (OnOff() ? slot.OnOffTime : slot.TempTime) = static_cast<uint16_t>(m / 5 * 5);
    answer.Redraw = true;
    answer.EditPoint = DragIndex;
    answer.Changed = true;
  }
  return answer;
}

std::optional<TWeekGrid::TSegment> TWeekGrid::SegmentAt(int x) {
  // Before the day's first point the level of the preceding point still holds, so an edit here
  // changes that point, while the time box goes to point 0. The callers have checked Program.
  if (x < WeekGrid_MinuteX(PointTime(ActiveDay, 0))) {
    TSwitchPointRef previous = TimeProg_GetPreviousPoint(*Program, ActiveDay, 0, OnOff());
    return TSegment{&previous.Value, 0};
  }
  for (int i = 0; i < PointCount(); ++i) {
    const int start = WeekGrid_MinuteX(PointTime(ActiveDay, i));
    const int end = WeekGrid_MinuteX(TimeProg_GetPointEndTime(*Program, ActiveDay, i, OnOff()));
    // Both ends are excluded: a segment from 08:00 to 09:00 spans 250 to 270 and answers for 251
    // to 269. The pixel of a switch point thus picks neither neighbour.
    if (start < x && x < end) {
      TSwitchSlot& slot = Slot(ActiveDay, i);
      return TSegment{OnOff() ? &slot.OnOffValue : &slot.TempLevel, i};
    }
  }
  return std::nullopt;
}

TWeekGridAnswer TWeekGrid::MouseUp(TWeekGridButton button, int x, int y) {
  TWeekGridAnswer answer;
  if (!Program) return answer;
  // A drag ends with any left release, also one left of the axis, so the day never stays unsorted.
  if (button == TWeekGridButton::Left && Dragging()) {
    TimeProg_SortDay(*Program, ActiveDay, OnOff());
    answer.Redraw = true;
    answer.EditPoint = DragIndex;
    answer.Changed = true;
    // Cleared only after the sort and the answer have used it; left set, the next move would go on
    // dragging.
    DragIndex = -1;
    Modified = true;
    return answer;
  }
  if (x < WeekGridAxisLeft) return answer;
  if (button == TWeekGridButton::Right) {
    // The tag is the x position, from which SetLevelAt finds the segment again.
    answer.PopupTag = x;
    return answer;
  }
  if (button != TWeekGridButton::Left) return answer;
  if (auto segment = SegmentAt(x); segment && y > 41 && y < WeekGridBaseline) {
    // On/off goes from 0 through 25 up to 100, and from 100 through 125 back to 0. Temperature
    // climbs by 25, and 100 wraps to tlMinimum.
    int level = *segment->Level + 25;
    if (OnOff()) {
      level = level < 100 ? 100 : (level > 100 ? 0 : level);
    } else if (level > 100) {
      level = tlMinimum;
    }
    *segment->Level = static_cast<uint16_t>(level);
    answer.Redraw = true;
    answer.EditPoint = segment->EditPoint;
  }
  answer.Changed = true;
  Modified = true;
  return answer;
}

TWeekGridAnswer TWeekGrid::SetLevelAt(int tagX, uint16_t level) {
  TWeekGridAnswer answer;
  if (!Program) return answer;
  // The segment is looked up afresh, so ActiveDay and Kind must still be those of the moment the
  // popup opened.
  auto segment = SegmentAt(tagX);
  if (!segment) return answer;
  *segment->Level = level;
  Modified = true;
  answer.Changed = true;
  answer.Redraw = true;
  answer.EditPoint = segment->EditPoint;
  return answer;
}

TWeekGridAnswer TWeekGrid::TimeBoxKey(bool enter, const std::string& text, int tag) {
  TWeekGridAnswer answer;
  if (!Program) return answer;
  Modified = true;
  if (!enter || tag < 0 || tag >= PointCount()) return answer;
  const std::size_t colon = text.find(':');
  const int hours = ParseDecimal(text.substr(0, colon));
  // Text without a colon counts as hours: "7" is stored as 420, "7:30" as 450.
  const int minutes = colon == std::string::npos ? 0 : ParseDecimal(text.substr(colon + 1));
  TSwitchSlot& slot = Slot(ActiveDay, tag);
  (OnOff() ? slot.OnOffTime : slot.TempTime) = static_cast<uint16_t>(hours * 60 + minutes);
  // The time box moves on to the following slot, and from the last one back to 0.
  const int next = tag + 1 >= PointCount() ? 0 : tag + 1;
  TimeProg_SortDay(*Program, ActiveDay, OnOff());
  answer.Redraw = true;
  answer.EditPoint = next;
  answer.Changed = true;
  return answer;
}

TWeekGridAnswer TWeekGrid::CopyDay(TWeekGridCopy target) {
  TWeekGridAnswer answer;
  if (!Program) return answer;
  const int first = target == TWeekGridCopy::SaturdaySunday ? 5 : 0;
  const int last = target == TWeekGridCopy::MondayToFriday ? 4 : 6;
  // Days is indexed directly below, so the day is wrapped here the same way as in Slot.
  const int day = ((ActiveDay % 7) + 7) % 7;
  for (int d = first; d <= last; ++d) {
    // Whole days are copied, the temperature and the on/off fields alike, whatever Kind is. The
    // active day itself does not change, so no redraw is asked for.
    if (d != day) Program->Days[d] = Program->Days[day];
  }
  Modified = true;
  answer.Changed = true;
  return answer;
}

std::optional<QRect> TWeekGrid::DrawTimeAxis(QImage& picture, int day, int editPoint, const TWeekGridStyle& style,
                                             std::string* editText) const {
  if (!Program) return std::nullopt;
  const int width = picture.width();
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(picture.rect(), Qt::white);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, width - 1, picture.height() - 1);

  painter.drawLine(5, WeekGridBaseline, width - 5, WeekGridBaseline);
  painter.setFont(style.TimeFont);
  const QFontMetrics timeMetrics(style.TimeFont);
  for (int m = 0; m <= TimeProgDayEnd; m += 30) {
    const int x = WeekGrid_MinuteX(m);
    const bool hour = m % 60 == 0;
    painter.drawLine(x, WeekGridBaseline, x, WeekGridBaseline + (hour ? 10 : 5));
    if (hour) {
      const QString label = QString::number(m / 60);
      // drawText places the text's baseline, so the ascent is added to the wanted top edge.
      painter.drawText(x - timeMetrics.horizontalAdvance(label) / 2, 108 + timeMetrics.ascent(), label);
    }
  }

  const bool onOff = OnOff();
  QPen guide(QColor(192, 192, 192));
  guide.setStyle(Qt::DotLine);
  painter.setPen(guide);
  const std::array<int, 4> tempGuides{40, 55, 70, 85};
  const std::array<int, 2> onOffGuides{40, 70};
  if (onOff) {
    for (int y : onOffGuides) painter.drawLine(85, y, width - 5, y);
  } else {
    for (int y : tempGuides) painter.drawLine(85, y, width - 5, y);
  }
  painter.setPen(Qt::black);
  painter.setFont(style.LevelFont);
  const QFontMetrics levelMetrics(style.LevelFont);
  if (onOff) {
    // 55 and 85 are the middles of the on band, 41 to 70, and the off band, 70 to 100.
    painter.drawText(5, 55 - levelMetrics.height() / 2 + levelMetrics.ascent(), QString::fromStdString(style.OnText));
    painter.drawText(5, 85 - levelMetrics.height() / 2 + levelMetrics.ascent(), QString::fromStdString(style.OffText));
  } else {
    const std::array<int, 4> tops{41, 56, 71, 86};
    for (int i = 0; i < 4; ++i)
      painter.drawText(5, tops[i] + levelMetrics.ascent(), QString::fromStdString(style.LevelCaptions[i]));
  }

  TCasovyProgram& program = *Program;
  std::optional<QRect> editBox;
  const int count = PointCount();
  // Round -1 is the stretch from midnight to the first point, drawn with the level carried over
  // from the preceding point.
  for (int r = -1; r < count; ++r) {
    int start = 0;
    int level = 0;
    if (r < 0) {
      level = TimeProg_GetPreviousPoint(program, day, 0, onOff).Value;
    } else {
      start = PointTime(day, r);
      level = PointLevel(day, r);
    }
    const int end = TimeProg_GetPointEndTime(program, day, r, onOff);
    const int x0 = WeekGrid_MinuteX(start);
    // One past the last pixel, so a bar includes the pixel where the next one starts, and the next
    // bar paints over it.
    const int x1 = WeekGrid_MinuteX(end) + 1;
    int top = WeekGrid_LevelY(level);
    int bottom = WeekGridBaseline;
    QColor colour = kBarColour;
    if (onOff) {
      // On/off bars hang on the middle line at 70: level 100 fills 41 to 70, level 0 fills 70 to
      // 100.
      if (level >= 50) {
        bottom = 70;
      } else {
        top = 70;
        bottom = WeekGrid_LevelY(level);
      }
      if (level == 0) colour = kOffColour;
    }
    // A temperature level of 0 has its top on the baseline and draws nothing. QRect includes both
    // corner points, hence the -1.
    if (x1 > x0 && bottom > top) painter.fillRect(QRect(QPoint(x0, top), QPoint(x1 - 1, bottom - 1)), colour);
    // The carried-over stretch has no switch point in this day, so it gets no line or label.
    if (r < 0) continue;

    const int x = WeekGrid_MinuteX(start);
    painter.setPen(Qt::black);
    painter.drawLine(x, 30, x, WeekGridBaseline);
    const QRect box(QPoint(x - TimeBoxWidth / 2, 30 - TimeBoxHeight), QPoint(x + TimeBoxWidth / 2 + 1, 30));
    painter.fillRect(box, QColor(192, 192, 192));
    painter.drawRect(box);
    painter.setFont(style.TimeFont);
    const std::string text = MinuteText(start);
    painter.drawText(box, Qt::AlignCenter, QString::fromStdString(text));
    // With an editPoint outside the day's points nothing is returned and editText stays untouched.
    if (r == editPoint) {
      editBox = QRect(x - TimeBoxWidth / 2, 30 - TimeBoxHeight, TimeBoxWidth, TimeBoxHeight);
      if (editText) *editText = text;
    }
  }
  return editBox;
}
