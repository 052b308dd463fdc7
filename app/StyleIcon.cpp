#include "app/StyleIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPaintDevice>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace {
// What was asked of the style's icon, kept: the style's icon itself holds every size it has (the
// largest 128 pixels), so it is made for each new question and let go at once, and only the
// pictures at the sizes drawn stay.
struct TAnswers {
  struct TPicture {
    QSize Size;
    qreal Scale;
    QIcon::Mode Mode;
    QIcon::State State;
    QPixmap Pixmap;
  };
  struct TActual {
    QSize Size;
    QIcon::Mode Mode;
    QIcon::State State;
    QSize Actual;
  };
  std::vector<TPicture> Pictures;
  std::vector<TActual> Actuals;
  std::optional<QList<QSize>> Sizes[4][2];
  std::optional<bool> Null;
};

class TStyleIconEngine final : public QIconEngine {
 public:
  TStyleIconEngine(const QWidget* widget, QStyle::StandardPixmap which)
      : FWidget(const_cast<QWidget*>(widget)), FWhich(which), FAnswers(std::make_shared<TAnswers>()) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QPixmap pm = Pixmap(rect.size(), scale, mode, state);
    if (pm.isNull()) return;
    const QSize shown = pm.deviceIndependentSize().toSize();
    painter->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, shown, rect), pm);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    for (const auto& a : FAnswers->Actuals)
      if (a.Size == size && a.Mode == mode && a.State == state) return a.Actual;
    const QSize actual = Icon().actualSize(size, mode, state);
    FAnswers->Actuals.push_back({size, mode, state, actual});
    return actual;
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // The size asked for is in device pixels.
    return scale > 0 ? Pixmap(size / scale, scale, mode, state) : pixmap(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    auto& sizes = FAnswers->Sizes[static_cast<int>(mode) & 3][state == QIcon::On ? 1 : 0];
    if (!sizes) sizes = Icon().availableSizes(mode, state);
    return *sizes;
  }
  // The styles have an icon for every standard kind; asking would read it.
  bool isNull() override { return FAnswers->Null.value_or(false); }
  QString key() const override { return QStringLiteral("TStyleIconEngine"); }
  QIconEngine* clone() const override { return new TStyleIconEngine(*this); }

 private:
  QPixmap Pixmap(const QSize& size, qreal scale, QIcon::Mode mode, QIcon::State state) {
    for (const auto& p : FAnswers->Pictures)
      if (p.Size == size && p.Scale == scale && p.Mode == mode && p.State == state) return p.Pixmap;
    QPixmap pm = Icon().pixmap(size, scale, mode, state);
    FAnswers->Pictures.push_back({size, scale, mode, state, pm});
    return pm;
  }

  QIcon Icon() {
    const QStyle* style = FWidget ? FWidget->style() : QApplication::style();
    QIcon icon = style ? style->standardIcon(FWhich, nullptr, FWidget) : QIcon();
    FAnswers->Null = icon.isNull();
    // A picture whose file is not of the size it is listed at is read at its first use, and only
    // then answers with its own size: all read, each question is answered as after the first.
    for (const QSize& s : icon.availableSizes()) icon.pixmap(s);
    return icon;
  }

  QPointer<QWidget> FWidget;
  QStyle::StandardPixmap FWhich;
  std::shared_ptr<TAnswers> FAnswers;
};

class TThemeIconEngine final : public QIconEngine {
 public:
  TThemeIconEngine(const QWidget* widget, const char* name, QStyle::StandardPixmap fallback)
      : FWidget(const_cast<QWidget*>(widget)),
        FName(QString::fromLatin1(name)),
        FFallback(fallback),
        FIcon(std::make_shared<std::optional<QIcon>>()) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // The size asked for is in device pixels.
    return scale > 0 ? Icon().pixmap(size / scale, scale, mode, state) : pixmap(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  // Either icon is there: the styles have one for every standard kind.
  bool isNull() override { return *FIcon ? (*FIcon)->isNull() : false; }
  QString key() const override { return QStringLiteral("TThemeIconEngine"); }
  QIconEngine* clone() const override { return new TThemeIconEngine(*this); }

 private:
  const QIcon& Icon() {
    if (!*FIcon) *FIcon = QIcon::hasThemeIcon(FName) ? QIcon::fromTheme(FName) : LazyStandardIcon(FWidget, FFallback);
    return **FIcon;
  }

  QPointer<QWidget> FWidget;
  QString FName;
  QStyle::StandardPixmap FFallback;
  std::shared_ptr<std::optional<QIcon>> FIcon;
};
}  // namespace

QIcon LazyThemeIcon(const QWidget* widget, const char* themeName, QStyle::StandardPixmap fallback) {
  return QIcon(new TThemeIconEngine(widget, themeName, fallback));
}

QIcon LazyStandardIcon(const QWidget* widget, QStyle::StandardPixmap which) {
  return QIcon(new TStyleIconEngine(widget, which));
}
