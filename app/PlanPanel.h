#pragma once
// The plan panel: one widget painting the shown plan's picture and its objects' pictures at the
// scroll bars' offset, finding the object under the pointer. Objects are no widgets of their own.
#include <QScrollBar>
#include <QWidget>
#include <functional>

#include "app/Workspace.h"

class TPlanPanel : public QWidget {
  Q_OBJECT

 public:
  TPlanPanel(TWorkspace& ws, QWidget* parent);

  QScrollBar* VBar = nullptr;
  QScrollBar* HBar = nullptr;
  // The pointer entered an object (null: it left every object).
  std::function<void(TMyOXR_Image*)> OnObjectEnter;
  std::function<void(TMyOXR_Image*, QMouseEvent*)> OnObjectClick;

  // The scroll ranges from the plan picture's size and the panel's.
  void UpdatePlanScrollBars();
  void VBarChange();
  // The plan point under a panel point.
  QPoint PlanPoint(QPoint panelPoint) const;
  QPoint PanelPoint(QPoint planPoint) const;
  TMyOXR_Image* ObjectAt(QPoint panelPoint) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  TWorkspace& FWs;
};
