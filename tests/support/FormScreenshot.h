#pragma once
// Pictures of windows for the form tests, and the larger font a Czech layout must survive.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QString>
#include <QWidget>
#include <string>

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
