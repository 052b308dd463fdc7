#include "app/StyleIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace {
class TStyleIconEngine final : public QIconEngine {
 public:
  TStyleIconEngine(const QWidget* widget, QStyle::StandardPixmap which)
      : FWidget(const_cast<QWidget*>(widget)), FWhich(which), FIcon(std::make_shared<std::optional<QIcon>>()) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // The size asked for is in device pixels.
    return scale > 0 ? Icon().pixmap(size / scale, scale, mode, state) : pixmap(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  // The styles have an icon for every standard kind; asking would read it.
  bool isNull() override { return FIcon->has_value() && (*FIcon)->isNull(); }
  QString key() const override { return QStringLiteral("TStyleIconEngine"); }
  QIconEngine* clone() const override { return new TStyleIconEngine(*this); }

 private:
  const QIcon& Icon() {
    if (!FIcon->has_value()) {
      const QStyle* style = FWidget ? FWidget->style() : QApplication::style();
      FIcon->emplace(style ? style->standardIcon(FWhich, nullptr, FWidget) : QIcon());
    }
    return **FIcon;
  }

  QPointer<QWidget> FWidget;
  QStyle::StandardPixmap FWhich;
  std::shared_ptr<std::optional<QIcon>> FIcon;
};
}  // namespace

QIcon LazyStandardIcon(const QWidget* widget, QStyle::StandardPixmap which) {
  return QIcon(new TStyleIconEngine(widget, which));
}
