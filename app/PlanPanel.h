#pragma once
// The plan panel: one widget painting the shown plan's picture and its objects' pictures at the
// scroll bars' offset, finding the object under the pointer. Objects are no widgets of their own.
#include <QRegion>
#include <QScrollBar>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/Workspace.h"
#include "plans/PlanEditing.h"

class TPlanPanel : public QWidget {
  Q_OBJECT

 public:
  TPlanPanel(TWorkspace& ws, QWidget* parent);

  QScrollBar* VBar = nullptr;
  QScrollBar* HBar = nullptr;
  // The pointer entered an object (null: it left every object).
  std::function<void(TMyOXR_Image*)> OnObjectEnter;
  // A press on an object (null: on the plan itself) at (x, y) inside it.
  std::function<void(TMyOXR_Image*, Qt::MouseButton, QPoint inside, QPoint global)> OnObjectPress;
  // A drag changed the object (resized: its size changed, so it is drawn again).
  std::function<void(TMyOXR_Image*, bool resized)> OnObjectDragged;
  // The left button was released over the dragged object.
  std::function<void(TMyOXR_Image*)> OnObjectReleased;
  std::function<void(TMyOXR_Image*)> OnObjectDoubleClick;

  // The scroll bars are shown and hidden with the panel: without a plan they scroll nothing.
  void setVisible(bool visible) override;
  // The scroll ranges from the plan picture's size and the panel's.
  void UpdatePlanScrollBars();
  void VBarChange();
  // The plan point under a panel point.
  QPoint PlanPoint(QPoint panelPoint) const;
  QPoint PanelPoint(QPoint planPoint) const;
  // The panel region that shows these plan areas.
  QRegion PanelRegion(const std::vector<QRect>& planAreas) const;
  TMyOXR_Image* ObjectAt(QPoint panelPoint) const;
  // The object being dragged, or null; a plan change or deletion lets it go.
  TMyOXR_Image* Dragged() const { return FDragged; }
  void EndDrag() { FDragged = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QPoint Inside(const TMyOXR_Image& object, QPoint panelPoint) const;
  TWorkspace& FWs;
  // The object a left press in design mode grabbed, until the release.
  TMyOXR_Image* FDragged = nullptr;
  TPlanDrag FDrag;
};
