/*
 * Paints the shown plan and turns mouse events on it into callbacks about plan objects. Objects
 * keep their places in plan coordinates; the scroll bar values are the offset between these and
 * panel coordinates, and painting, hit testing and dragging all convert through PlanPoint and
 * PanelPoint. Moves either continue the drag in FDragged or update the workspace's
 * ObjectUnderMouse. FDragged and ObjectUnderMouse are plain pointers into the workspace's objects,
 * so they must be let go before those objects are freed.
 */
#include "app/PlanPanel.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

TPlanPanel::TPlanPanel(TWorkspace& ws, QWidget* parent) : QWidget(parent), FWs(ws) {
  setObjectName("pnlPlan");
  // Without tracking, moves would arrive only while a button is held, and hovering would not be
  // noticed.
  setMouseTracking(true);
  // Qt no longer clears the background, so paintEvent has to cover each pixel of the region it is
  // given.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The bars are children of the panel's parent, so hiding the panel does not hide them by itself;
  // setVisible does that.
  VBar = new QScrollBar(Qt::Vertical, parent);
  VBar->setObjectName("VBar");
  HBar = new QScrollBar(Qt::Horizontal, parent);
  HBar->setObjectName("HBar");
  connect(VBar, &QScrollBar::valueChanged, this, [this] { VBarChange(); });
  connect(HBar, &QScrollBar::valueChanged, this, [this] { VBarChange(); });
}

void TPlanPanel::setVisible(bool visible) {
  QWidget::setVisible(visible);
  // Hidden, they are not painted either: a tall bar's first paint is one of the dearest of a start.
  VBar->setVisible(visible);
  HBar->setVisible(visible);
}

void TPlanPanel::UpdatePlanScrollBars() {
  const QSize plan = FWs.PlanPicture.size();
  // A plan 1000 wide in a panel 800 wide scrolls from 0 to 200. A smaller plan, or none, gives 0
  // to 0, which also brings the offset back to 0.
  HBar->setRange(0, std::max(0, plan.width() - width()));
  VBar->setRange(0, std::max(0, plan.height() - height()));
  HBar->setPageStep(std::max(1, width()));
  VBar->setPageStep(std::max(1, height()));
  HBar->setSingleStep(20);
  VBar->setSingleStep(20);
  update();
}

void TPlanPanel::VBarChange() { update(); }

// With HBar at 120, panel x 30 is plan x 150; PanelPoint is the inverse.
QPoint TPlanPanel::PlanPoint(QPoint panelPoint) const { return panelPoint + QPoint(HBar->value(), VBar->value()); }
QPoint TPlanPanel::PanelPoint(QPoint planPoint) const { return planPoint - QPoint(HBar->value(), VBar->value()); }

QRegion TPlanPanel::PanelRegion(const std::vector<QRect>& planAreas) const {
  QRegion region;
  for (const QRect& area : planAreas) region += area.translated(-HBar->value(), -VBar->value());
  return region & rect();
}

TMyOXR_Image* TPlanPanel::ObjectAt(QPoint panelPoint) const {
  const QPoint at = PlanPoint(panelPoint);
  return FWs.PlanObjects.ObjectAt(at.x(), at.y());
}

void TPlanPanel::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // Only the region asked for is repainted; the test against the whole panel below just skips
  // objects scrolled out of view.
  p.setClipRegion(event->region());
  const QPoint origin = PanelPoint({0, 0});
  const QImage& picture = FWs.PlanPicture;
  // An opaque picture hides what is under it: the background is filled around it only.
  QRegion background = event->region();
  if (!picture.isNull() && !picture.hasAlphaChannel()) background -= QRect(origin, picture.size());
  for (const QRect& r : background) p.fillRect(r, palette().window());
  if (!picture.isNull()) p.drawImage(origin, picture);
  const QRect visible = rect();
  // Drawn in the order ZOrder() gives, so a later object covers an earlier one.
  for (const TMyOXR_Image* o : FWs.PlanObjects.ZOrder()) {
    const QPoint at = origin + QPoint(o->PlanLeft, o->PlanTop);
    const QRect box(at, o->Picture.size());
    if (o->Picture.isNull() || !box.intersects(visible)) continue;
    p.drawImage(at, o->Picture);
  }
}

void TPlanPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdatePlanScrollBars();
}

QPoint TPlanPanel::Inside(const TMyOXR_Image& object, QPoint panelPoint) const {
  return PlanPoint(panelPoint) - QPoint(object.PlanLeft, object.PlanTop);
}

void TPlanPanel::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The release can be missed, for example when another window took it; the drag then ends here
  // without OnObjectReleased.
  if (FDragged && !(event->buttons() & Qt::LeftButton)) FDragged = nullptr;
  if (FDragged) {
    const QPoint inside = Inside(*FDragged, at);
    const bool resizing = FDrag.ResizeMode;
    if (PlanDragMove(FDrag, *FDragged, inside.x(), inside.y(), event->modifiers() & Qt::ControlModifier, HBar->value(),
                     VBar->value())) {
      if (OnObjectDragged) OnObjectDragged(FDragged, resizing);
      update();
    }
    // While a drag runs, hovering is not updated, so ObjectUnderMouse and the cursor stay as they
    // were.
    return;
  }
  TMyOXR_Image* o = ObjectAt(at);
  if (o != FWs.ObjectUnderMouse) {
    FWs.ObjectUnderMouse = o;
    if (OnObjectEnter) OnObjectEnter(o);
    setCursor(o && o->HandCursor ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
  if (o && FWs.PlanDesignMode) {
    const QPoint inside = Inside(*o, at);
    // In design mode this replaces the hand cursor set above, and it is checked on each move
    // because the corner is only a part of the object.
    setCursor(InResizeCorner(*o, inside.x(), inside.y()) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
  }
  QWidget::mouseMoveEvent(event);
}

void TPlanPanel::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  TMyOXR_Image* o = ObjectAt(at);
  const QPoint inside = o ? Inside(*o, at) : at;
  // A press of another button also ends a running drag, without OnObjectReleased.
  FDragged = nullptr;
  if (o && FWs.PlanDesignMode && event->button() == Qt::LeftButton) {
    FDragged = o;
    PlanDragPress(FDrag, *o, inside.x(), inside.y());
  }
  // The handler may show another plan, which frees the objects.
  if (OnObjectPress) OnObjectPress(o, event->button(), inside, event->globalPosition().toPoint());
}

void TPlanPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  TMyOXR_Image* o = FDragged;
  // Cleared before the callback, so the handler already finds no drag running and may free the
  // object.
  FDragged = nullptr;
  if (o && OnObjectReleased) OnObjectReleased(o);
}

// Does not pass the event on to QWidget, whose default treats it as another press; the second
// click therefore starts no drag.
void TPlanPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  TMyOXR_Image* o = ObjectAt(event->position().toPoint());
  if (o && event->button() == Qt::LeftButton && OnObjectDoubleClick) OnObjectDoubleClick(o);
}

void TPlanPanel::leaveEvent(QEvent* event) {
  if (FWs.ObjectUnderMouse) {
    FWs.ObjectUnderMouse = nullptr;
    if (OnObjectEnter) OnObjectEnter(nullptr);
  }
  QWidget::leaveEvent(event);
}

bool TPlanPanel::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const TMyOXR_Image* o = ObjectAt(help->pos());
    if (o && !o->Hint.empty())
      QToolTip::showText(help->globalPos(), QString::fromStdString(o->Hint), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}
