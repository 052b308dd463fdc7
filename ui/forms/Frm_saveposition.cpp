/*
 * Restores and stores window rectangles and list column widths, with the objects' names as keys.
 * Loading gathers the window, its owner, the screens, the frame and the scale from Qt into plain
 * structures, lets ComputeFormPlacement decide, and applies the answer to the window. Saving
 * writes the same client rectangle and scale that loading works with, so the two must change
 * together. Exceptions inside the try blocks are dropped, which leaves the window or list as far
 * as it got.
 */
#include "ui/forms/Frm_saveposition.h"

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <cmath>
#include <QTableView>
#include <QTreeView>

#include "common/Fcesaveposition.h"

namespace {

// Width and height are taken, not right and bottom, because QRect::right() is left + width - 1.
TPlaceRect ToRect(const QRect& r) { return TPlaceRect{r.left(), r.top(), r.width(), r.height()}; }

// Maximised is tested first, so a window that is minimised from the maximised state gives 2, not
// 1.
int WindowStateOf(const QWidget* form) {
  if (form->isMaximized()) return 2;
  if (form->isMinimized()) return 1;
  return 0;
}

std::string NameOf(const QObject* o) { return o->objectName().toStdString(); }

// With the frame at 100,100 and the client at 108,131 the left margin is 8 and the top 31. All
// four are zero as long as Qt knows no frame.
TFrameMargins KnownFrame(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return TFrameMargins{client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                       frame.bottom() - client.bottom()};
}

// The frame is known only once the window manager has decorated the window: before the first
// show an owner's frame stands in for it, or the style's title bar. The offscreen and minimal
// platforms have no window manager to leave room for.
TFrameMargins FrameOf(const QWidget* form) {
  // All zeros are read as "not known yet" and lead to the estimates below.
  const TFrameMargins known = KnownFrame(form);
  if (known != TFrameMargins{}) return known;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return known;
  if (const QWidget* owner = form->parentWidget() ? form->parentWidget()->window() : nullptr)
    if (const TFrameMargins ownerFrame = KnownFrame(owner); ownerFrame != TFrameMargins{}) return ownerFrame;
  // The last resort: a title bar of 24 and a border of 1 give 25 at the top and 1 on the other
  // sides.
  const int border = form->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  return TFrameMargins{border, form->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border};
}

// Null for other kinds of view; loading and saving of columns then do nothing.
QHeaderView* ColumnsOf(QAbstractItemView* list) {
  if (auto* tree = qobject_cast<QTreeView*>(list)) return tree->header();
  if (auto* table = qobject_cast<QTableView*>(list)) return table->horizontalHeader();
  return nullptr;
}

// The pixel ratio is kept in whole percent, 1.25 as 125. It is rounded, since a product such as
// 1.15 * 100 can fall just below 115 and would be cut to 114.
TPlacementScale ScaleOf(const QWidget* form) {
  const QScreen* screen = form->screen();
  return TPlacementScale{static_cast<int>(std::lround((screen ? screen->devicePixelRatio() : 1.0) * 100)),
                         QFontInfo(QApplication::font()).pixelSize()};
}

}  // namespace

// A form without a name has no key to look under and stays where it is.
void LoadFormPosition(QWidget* form) {
  if (!form || form->objectName().isEmpty()) return;
  try {
    TRegistry registry;
    TPlacementInput in;
    // Client rectangles on both sides: a move() of a window whose frame is not yet known would
    // put the client where the frame was, and the window would creep up at every opening.
    in.Bounds = ToRect(form->geometry());
    // Equal minimum and maximum sizes mean a fixed size: such a form is moved, but keeps its
    // current width and height.
    in.Sizeable = form->minimumSize() != form->maximumSize();
    in.Stored = ReadStoredPlacement(registry, NameOf(form));
    if (QWidget* owner = form->parentWidget() ? form->parentWidget()->window() : nullptr)
      if (QScreen* s = owner->screen()) in.OwnerMonitor = ToRect(s->geometry());
    // The primary screen goes into Screens first and the others follow. Screens holds the
    // available areas, without task bars and the like, while the screen and desktop sizes are the
    // full ones.
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
      in.ScreenWidth = primary->geometry().width();
      in.ScreenHeight = primary->geometry().height();
      in.DesktopWidth = primary->virtualGeometry().width();
      in.Screens.push_back(ToRect(primary->availableGeometry()));
    }
    for (QScreen* screen : QGuiApplication::screens())
      if (screen != QGuiApplication::primaryScreen()) in.Screens.push_back(ToRect(screen->availableGeometry()));
    in.Frame = FrameOf(form);
    in.Scale = ScaleOf(form);
    in.MinWidth = form->minimumWidth();
    in.MinHeight = form->minimumHeight();
    const TPlacementResult r = ComputeFormPlacement(in);
    if (!r.Apply) return;
    // Moving a maximised window makes it normal; a form shown maximised stays so.
    const bool wasMaximised = form->isMaximized();
    form->setGeometry(r.Bounds.Left, r.Bounds.Top, in.Sizeable ? r.Bounds.Width : form->width(),
                      in.Sizeable ? r.Bounds.Height : form->height());
    // Set after the rectangle, because setGeometry would end the maximised state. The flag is
    // added to the other state flags, which stay as they are.
    if (r.Maximise || wasMaximised) form->setWindowState(form->windowState() | Qt::WindowMaximized);
  } catch (...) {
  }
}

void SaveFormPosition(QWidget* form) {
  if (!form || form->objectName().isEmpty()) return;
  try {
    TRegistry registry;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // indexOf gives -1 when the form's screen is not in the list; 0 is stored then.
    const int monitor = static_cast<int>(screens.indexOf(form->screen()));
    WriteStoredPlacement(registry, NameOf(form), ToRect(form->geometry()), monitor < 0 ? 0 : monitor,
                         WindowStateOf(form), ScaleOf(form));
    registry.UpdateFile();
  } catch (...) {
  }
}

// The list must have its columns by now, since the header's count says how many widths to read.
// When fewer come back, the remaining columns keep the width they have.
void LoadListViewColumns(QWidget* form, QAbstractItemView* listView) {
  QHeaderView* header = listView ? ColumnsOf(listView) : nullptr;
  if (!form || !header) return;
  try {
    TRegistry registry;
    const std::vector<int> widths = ReadColumnWidths(registry, NameOf(form), NameOf(listView), header->count());
    for (std::size_t i = 0; i < widths.size(); ++i) header->resizeSection(static_cast<int>(i), widths[i]);
  } catch (...) {
  }
}

void SaveListViewColumns(QWidget* form, QAbstractItemView* listView) {
  QHeaderView* header = listView ? ColumnsOf(listView) : nullptr;
  if (!form || !header) return;
  try {
    TRegistry registry;
    std::vector<int> widths;
    // Sizes are read by logical index, as loading sets them, so a column the user has dragged
    // elsewhere keeps its own width.
    for (int i = 0; i < header->count(); ++i) widths.push_back(header->sectionSize(i));
    WriteColumnWidths(registry, NameOf(form), NameOf(listView), widths);
    registry.UpdateFile();
  } catch (...) {
  }
}
