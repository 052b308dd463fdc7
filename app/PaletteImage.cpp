/*
 * Draws one palette image and runs its drag with plain mouse events. The icon is fetched once
 * through Icon(), which painting and dragging share. A left press creates a label on the top
 * window, moves keep it centred under the pointer, and the release works out the drop place,
 * deletes the label and then calls OnDrop. A non-null FGhost is the sign that a drag is running.
 */
#include "app/PaletteImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

// Entry is a reference to the caller's entry, so that entry must outlive the widget.
TPaletteImage::TPaletteImage(const TPaletteEntry& entry, std::function<QImage()> icon, QWidget* parent)
    : QWidget(parent), Entry(entry), FIconSource(std::move(icon)) {
  setObjectName(entry.Image);
  setFixedSize(73, entry.Panel == 2 ? 60 : 57);
  setCursor(Qt::OpenHandCursor);
}

const QImage& TPaletteImage::Icon() {
  // A null image is kept as well, so a missing or empty source is not asked again.
  if (!FIcon) FIcon = FIconSource ? FIconSource() : QImage();
  return *FIcon;
}

void TPaletteImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect box = rect();
  p.fillRect(box, palette().base());
  p.setPen(palette().mid().color());
  p.drawRect(box.adjusted(0, 0, -1, -1));
  QFont small = font();
  // At 9 points the caption gets 7.2; a font sized in pixels reports -1 and gets the minimum of 6.
  small.setPointSizeF(std::max(6.0, font().pointSizeF() * 0.8));
  p.setFont(small);
  const int captionHeight = QFontMetrics(small).height();
  p.setPen(palette().text().color());
  p.drawText(QRect(2, 1, box.width() - 4, captionHeight), Qt::AlignHCenter | Qt::AlignTop,
             QFontMetrics(small).elidedText(Caption, Qt::ElideRight, box.width() - 4));
  const QImage& icon = Icon();
  if (icon.isNull()) return;
  const QRect room(2, captionHeight + 1, box.width() - 4, box.height() - captionHeight - 3);
  const QImage shown = icon.width() > room.width() || icon.height() > room.height()
                           ? icon.scaled(room.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                           : icon;
  // The added 1 evens out the rounding of center(): a room 42 high from y 13 has its centre at 33,
  // so an icon 32 high starts at 33 - 16 + 1 = 18, with 5 pixels free above and below.
  p.drawImage(room.center() - QPoint(shown.width() / 2, shown.height() / 2) + QPoint(1, 1), shown);
}

void TPaletteImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || FGhost) return;
  FGhost = new QLabel(window());
  FGhost->setObjectName("lblPaletteDrag_NoLang");
  FGhost->setPixmap(QPixmap::fromImage(Icon()));
  FGhost->resize(Icon().size());
  // The label lies right under the pointer and must not take the mouse events itself.
  FGhost->setAttribute(Qt::WA_TransparentForMouseEvents);
  FollowPointer(event->globalPosition().toPoint());
  FGhost->show();
  FGhost->raise();
}

void TPaletteImage::FollowPointer(QPoint global) {
  const QPoint at = window()->mapFromGlobal(global);
  FGhost->move(at - QPoint(FGhost->width() / 2, FGhost->height() / 2));
}

void TPaletteImage::mouseMoveEvent(QMouseEvent* event) {
  if (FGhost) FollowPointer(event->globalPosition().toPoint());
}

void TPaletteImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !FGhost) return;
  FollowPointer(event->globalPosition().toPoint());
  // Read while the label still exists. It can be negative: a pointer at x 5 on the target with an
  // icon 40 wide gives 5 - 20 = -15.
  const QPoint topLeft = DropTarget ? DropTarget->mapFromGlobal(FGhost->mapToGlobal(QPoint(0, 0))) : QPoint();
  const bool over =
      DropTarget && DropTarget->isVisible() && DropTarget->rect().contains(DropTarget->mapFromGlobal(event->globalPosition().toPoint()));
  // Back into the palette before the drop handler runs its dialogs.
  delete FGhost;
  FGhost = nullptr;
  if (over && OnDrop) OnDrop(Entry, topLeft);
}
