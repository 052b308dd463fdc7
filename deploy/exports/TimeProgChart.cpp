// The time-program chart: a bar per weekday of coloured segments over a two-minutes-a-pixel day,
// with the time axis and a legend; a date sector as a bar over the twelve months.
#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdio>

#include "deploy/exports/ExportTimeProg.h"
#include "platform/FileIO.h"

namespace {

// Vertical layout of the week chart. The seventh bar starts at 40 + 6 * 31 = 226 and ends at 256,
// just above the axis at 258; changing one value means checking the others.
constexpr int kDayTop = 40, kDayStep = 31, kDayHeight = 30, kAxisY = 258, kLegendY = 288;
constexpr int kMaxPictureHeight = 32767;

int DaysInMonth(int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};  // February always 28
  return month >= 1 && month <= 12 ? kDays[month - 1] : 30;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Drawing helpers over a painter owned by the caller, which must outlive this object. Fm has to
// match the painter's font, or measured widths and drawn text drift apart.
struct TCanvas {
  QPainter& P;
  QFontMetrics Fm;
  int TextHeight() const { return Fm.height(); }
  int Width(const std::string& s) const { return Fm.horizontalAdvance(Q(s)); }
  // Text with its cell's top-left at (x, y) on an opaque background.
  void Text(int x, int y, const std::string& s, const QColor& background) {
    // The opaque mode, background and black pen stay set on the painter afterwards, so code that
    // needs transparent text must switch back. drawText expects the baseline, hence the added
    // ascent.
    P.setBackgroundMode(Qt::OpaqueMode);
    P.setBackground(background);
    P.setPen(Qt::black);
    P.drawText(x, y + Fm.ascent(), Q(s));
  }
  void Fill(int left, int top, int right, int bottom, const QColor& c) {
    // Right and bottom are exclusive, and an empty or reversed span draws nothing.
    if (right > left && bottom > top) P.fillRect(QRect(left, top, right - left, bottom - top), c);
  }
  void Line(int x0, int y0, int x1, int y1) { P.drawLine(x0, y0, x1, y1); }
};

// Minutes since midnight; 1440 gives "24:00", which the end of the axis uses.
std::string HourLabel(int minutes) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02i:%02i", minutes / 60, minutes % 60);
  return buf;
}

}  // namespace

// Draws one program as a picture of its own; a null program gives a null image. The width depends
// only on the font and on the day and month names, never on the program, which StackedCharts
// relies on.
QImage TExportTimeProg::DrawChart(const TCasovyProgram* program) const {
  if (!program) return {};
  const TCasovyProgram& p = *program;
  QFont font;
  const QFontMetrics fm(font);
  const int R = fm.height() + 10;
  int widest = 0;
  for (const std::string& d : DayNames) widest = std::max(widest, fm.horizontalAdvance(Q(d)));
  int widestMonth = 0;
  for (const std::string& m : MonthNames) widestMonth = std::max(widestMonth, fm.horizontalAdvance(Q(m)));
  // L serves twice: as the left margin before the week bars, and as the width of one month in the
  // sector chart. It must therefore fit both the day and the month names.
  const int L = std::max(widest, widestMonth + 10) + 20;
  // The week chart needs 720 pixels for the day plus 40 spare, the sector chart twelve months plus
  // 40 on each side; the larger wins.
  const int W = std::max(L + 760, 12 * L + 80);
  const bool week = p.Kind == tpTeplota || p.Kind == tpOnOff;
  // The legend starts at 288 and has up to four rows of height R, which leaves 12 pixels below it.
  const int H = week ? 4 * R + 300 : 10 * R;

  QImage image(W, H, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  TCanvas c{painter, fm};
  const int th = c.TextHeight();
  c.Text(W / 2 - c.Width(p.Caption) / 2, 10, p.Caption, Qt::white);

  if (week) {
    const int n = TimeProgPointsPerDay(p.Kind);
    const bool onOff = p.Kind == tpOnOff;
    auto time = [&](int d, int j) {
      const TSwitchSlot& s = p.Days[static_cast<size_t>(d)][static_cast<size_t>(j)];
      return onOff ? s.OnOffTime : s.TempTime;
    };
    auto level = [&](int d, int j) {
      const TSwitchSlot& s = p.Days[static_cast<size_t>(d)][static_cast<size_t>(j)];
      return onOff ? s.OnOffValue : s.TempLevel;
    };
    for (int d = 0; d < 7; ++d) {
      const int top = kDayStep * d + kDayTop;
      const int textY = top + 15 - th / 2;
      c.Text(10, textY, DayNames[static_cast<size_t>(d)], Qt::white);
      // The level in force at midnight is the one of the previous day's last point.
      const int prevDay = (d + 6) % 7;
      const uint16_t carried = level(prevDay, n - 1);
      QRect labelRect;
      std::string label;
      int x = L;
      uint16_t before = carried;
      // Step -1 is the stretch from midnight to the first point, so n points give n + 1 segments.
      // Points at 06:00 and 22:00 give widths of 180, 480 and 60 pixels, together 720.
      for (int j = -1; j < n; ++j) {
        const int s = j < 0 ? 0 : time(d, j);
        const int e = j + 1 < n ? time(d, j + 1) : 1440;
        const uint16_t v = j < 0 ? carried : level(d, j);
        // Each end is halved separately so that rounding does not add up: with a point at minute
        // 361 the widths are 180 and 540, whereas halving the differences would give 180 and 539
        // and end the bar a pixel early.
        const int x1 = x + e / 2 - s / 2;
        const QColor colour = LevelColor(p.Kind, v);
        c.Fill(x, top, x1, top + kDayHeight, colour);
        // Only a change of level starts a new label; a point that repeats the level keeps the
        // earlier label and its rectangle.
        if (j >= 0 && v != before) {
          labelRect = QRect(x, top, std::max(0, x1 - x), kDayHeight);
          label = HourLabel(s);
        }
        // The label is drawn again after each later segment of the same level, because that
        // segment's fill may have covered text running over from the left.
        if (j >= 0 && !label.empty()) {
          if (j == n - 1) {
            // At the day's last point the label is confined to the segment in which its level
            // began; that segment is refilled first to remove text drawn earlier.
            c.Fill(labelRect.left(), labelRect.top(), labelRect.left() + labelRect.width(),
                   labelRect.top() + labelRect.height(), colour);
            painter.save();
            painter.setClipRect(labelRect);
            c.Text(labelRect.left() + 5, textY, label, colour);
            painter.restore();
          } else {
            // A label never runs past the day's end (a point at 24:00 starts a segment of width 0).
            painter.save();
            painter.setClipRect(QRect(labelRect.left(), top, L + 720 - labelRect.left(), kDayHeight));
            c.Text(labelRect.left() + 5, textY, label, colour);
            painter.restore();
          }
        }
        before = v;
        x = x1;
      }
    }
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::black);
    c.Line(L, kAxisY, L + 720, kAxisY);
    // One step is ten minutes, or five pixels. The test for 120 must come before the one for 60,
    // since every two-hour mark would also pass the latter.
    for (int t = 0; t <= 1440; t += 10) {
      const int x = L + t / 2;
      if (t % 120 == 0) {
        // Drawn after the bars, from below the axis to just above the first bar, so the line stays
        // visible across all seven days.
        c.Line(x, 260, x, 35);
        const std::string text = HourLabel(t);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.drawText(x - c.Width(text) / 2, 264 + fm.ascent(), Q(text));
      } else if (t % 60 == 0) {
        // Black dots over whatever colour lies below.
        painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        c.Line(x, 260, x, 35);
        painter.setPen(Qt::black);
        // The composition mode stays on the painter until it is reset, so it goes back to normal
        // before the next mark is drawn.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      } else {
        c.Line(x, 260, x, 255);
      }
    }
    struct TEntry {
      QColor Colour;
      std::string Text;
    };
    std::vector<TEntry> legend;
    // These colours are written out here while the bars take theirs from LevelColor; the two have
    // to be kept in step.
    if (p.Kind == tpTeplota)
      legend = {{QColor(255, 170, 170), Global(GlobalKey("glbMinimum"))},
                {QColor(0, 255, 255), Global(GlobalKey("glbUtlum"))},
                {QColor(0, 255, 0), Global(GlobalKey("glbNormal"))},
                {QColor(0, 128, 0), Global(GlobalKey("glbKomfort"))}};
    else
      legend = {{QColor(0, 128, 0), Global(GlobalKey("lbON"))}, {QColor(255, 170, 170), Global(GlobalKey("lbOFF"))}};
    int y = kLegendY;
    for (const TEntry& e : legend) {
      c.Fill(60, y, 100, y + R, e.Colour);
      c.Text(120, y + R / 2 - th / 2, e.Text, Qt::white);
      y += R;
    }
  } else if (p.Kind == tpSector) {
    const QColor month(0, 255, 255), sector(0, 128, 0);
    for (int m = 0; m < 12; ++m) {
      // Months are equally wide whatever their number of days; only the day positions inside them
      // are scaled.
      const int x = 40 + m * L;
      c.Fill(x, 2 * R, x + L, 4 * R, month);
      c.Text(x + 5, 2 * R, MonthNames[static_cast<size_t>(m)], month);
      painter.setPen(Qt::black);
      c.Line(x, 2 * R, x, 4 * R);
      c.Line(x + L, 2 * R, x + L, 4 * R);
    }
    // The months are clamped because they index MonthNames below and place the bar.
    const int sd = p.TimeSector[1], sm = std::clamp<int>(p.TimeSector[2], 1, 12);
    const int ed = p.TimeSector[3], em = std::clamp<int>(p.TimeSector[4], 1, 12);
    // Makes dates comparable by month first, then day: 15 March becomes 3150000 and 20 February
    // 2200000.
    const long startKey = sm * 1000000L + sd * 10000L, endKey = em * 1000000L + ed * 10000L;
    // The start uses sd - 1 and the end uses ed, so both boundary days are covered. With L = 90, 1
    // to 10 June runs from 450 to 480, ten days of 3 pixels.
    const int xs = static_cast<int>(static_cast<double>(L) / DaysInMonth(sm) * (sd - 1) + (sm - 1) * L);
    const int xe = static_cast<int>(static_cast<double>(L) / DaysInMonth(em) * ed + (em - 1) * L);
    if (startKey < endKey) {
      c.Fill(xs + 40, 3 * R, xe + 40, 4 * R, sector);
    } else {
      // A sector that runs over the new year is drawn as two bars: January to the end date, and
      // the start date to the end of December.
      c.Fill(40, 3 * R, xe + 40, 4 * R, sector);
      c.Fill(xs + 40, 3 * R, 12 * L + 40, 4 * R, sector);
    }
    const std::string begin = Label("lblBegin"), end = Label("lblEnd");
    c.Text(5, 6 * R, begin + " : " + std::to_string(sd) + "." + MonthNames[static_cast<size_t>(sm - 1)], Qt::white);
    c.Text(5, 7 * R, end + " :" + std::to_string(ed) + "." + MonthNames[static_cast<size_t>(em - 1)], Qt::white);
  }
  painter.end();
  return image;
}

// A null image means failure, with the reason in error. Having no programs is not a failure, so it
// gives a single white pixel instead.
QImage TExportTimeProg::StackedCharts(std::string* error) const {
  std::vector<QImage> charts;
  long height = 0;
  for (const TCasovyProgram* p : Written()) {
    charts.push_back(DrawChart(p));
    height += charts.back().height();
  }
  // Checked on the summed height before the large picture is allocated; the single charts have
  // been drawn by then.
  if (height > kMaxPictureHeight) {
    if (error) *error = "the picture of " + std::to_string(charts.size()) + " programs would be " +
                        std::to_string(height) + " pixels high, more than a picture can hold";
    return {};
  }
  if (charts.empty()) {
    QImage none(1, 1, QImage::Format_RGB32);
    none.fill(Qt::white);
    return none;
  }
  // The first chart's width fits all of them, since DrawChart gives every program the same width.
  QImage picture(charts.front().width(), static_cast<int>(height), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  int y = 0;
  for (const QImage& chart : charts) {
    painter.drawImage(0, y, chart);
    y += chart.height();
  }
  return picture;
}

// True only when a file was written. In preview mode the selected program's chart goes to the
// callback, and the result is false although nothing failed.
bool TExportTimeProg::ExportToBMP(const std::string& fileName) {
  if (Preview) {
    const QImage chart = DrawChart(Selected);
    if (!chart.isNull() && ShowPreview) ShowPreview(chart);
    return false;
  }
  const QImage picture = StackedCharts(&FError);
  if (picture.isNull()) return false;
  // The picture is encoded in memory first, so a failed encoding never touches the target file.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "BMP")) {
    FError = fileName + ": the picture could not be encoded";
    return false;
  }
  return WriteExportFile(fileName, std::string(bytes.constData(), static_cast<size_t>(bytes.size())), &FError);
}
