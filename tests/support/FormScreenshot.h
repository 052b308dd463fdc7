#pragma once
// Pictures of windows for the form tests, and the larger font a Czech layout must survive.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QAbstractItemView>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QSize>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

// Saves a PNG of the window as <build>/screenshots/<name>.png; returns the path (empty on failure).
inline std::string SaveScreenshot(QWidget* window, const std::string& name) {
  const QString dir = QStringLiteral(OXR_SCREENSHOT_DIR);
  QDir().mkpath(dir);
  const QString path = dir + "/" + QString::fromStdString(name) + ".png";
  return window->grab().save(path, "PNG") ? path.toStdString() : std::string();
}

// Scales the application font for the lifetime of the object (150: one and a half times).
class TFontScale {
 public:
  explicit TFontScale(int percent) : FSaved(QApplication::font()) {
    QFont f = FSaved;
    f.setPointSizeF(FSaved.pointSizeF() * percent / 100.0);
    QApplication::setFont(f);
  }
  ~TFontScale() { QApplication::setFont(FSaved); }
  TFontScale(const TFontScale&) = delete;
  TFontScale& operator=(const TFontScale&) = delete;

 private:
  QFont FSaved;
};

// What a 1024 x 768 screen leaves a window's client area inside a window manager's title bar and
// borders.
inline QSize ClientRoomOf1024x768() { return QSize(1024 - 2 * 6, 768 - 30 - 2 * 6); }

// The smallest client size the window's layout asks for, whatever screen the window was fitted to
// (the fit bounds the window's own minimum by the test screen).
inline QSize LayoutMinimum(QWidget* window) {
  window->layout()->activate();
  return window->layout()->totalMinimumSize();
}

// The scroll areas of the window, other than its lists and memos, that show a scroll bar at the
// window's present size: a window that fits its screen scrolls only inside its lists.
inline std::vector<std::string> ScrollingOutsideLists(QWidget* window) {
  window->layout()->activate();
  std::vector<std::string> found;
  for (QAbstractScrollArea* a : window->findChildren<QAbstractScrollArea*>()) {
    if (qobject_cast<QAbstractItemView*>(a) || qobject_cast<QTextEdit*>(a) || qobject_cast<QPlainTextEdit*>(a)) continue;
    if (!a->isVisibleTo(window)) continue;
    if (a->horizontalScrollBar()->isVisibleTo(window) || a->verticalScrollBar()->isVisibleTo(window))
      found.push_back(a->objectName().toStdString());
  }
  return found;
}
