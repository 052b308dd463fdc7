#pragma once
// One image of the object palette: the type's icon under its short caption, over a bevel. A left
// press starts a drag of our own (no platform drag and drop, so that tests drive it with plain
// mouse events): the icon follows the pointer, centred under it, on the top window, and the
// release hands its place to the drop handler when it lies over the drop target.
#include <QLabel>
#include <QWidget>
#include <functional>
#include <optional>

#include "plans/PlanEditing.h"

class TPaletteImage : public QWidget {
  Q_OBJECT

 public:
  // icon: the type's icon, asked for when the image is first drawn or dragged (the palette is hidden
  // until design mode).
  TPaletteImage(const TPaletteEntry& entry, std::function<QImage()> icon, QWidget* parent);

  const TPaletteEntry& Entry;
  const QImage& Icon();
  QString Caption;
  // Where a drop lands; the release elsewhere puts the image back and makes nothing.
  QWidget* DropTarget = nullptr;
  // The icon's top left on the drop target at the release.
  std::function<void(const TPaletteEntry&, QPoint iconTopLeft)> OnDrop;
  // The icon following the pointer while a drag runs, else null.
  QLabel* Dragged() const { return FGhost; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void FollowPointer(QPoint global);
  QLabel* FGhost = nullptr;
  std::function<QImage()> FIconSource;
  std::optional<QImage> FIcon;
};
