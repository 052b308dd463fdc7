#include "app/FirstPaintPreload.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QImage>

TFirstPaintPreload::TFirstPaintPreload()
    : FFonts([] { (void)QFontDatabase::families(); }),
      FImageReaders([] {
        // A PNG written and read back loads every image reader plugin, as the first icon would.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QImage image(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        image.save(&buffer, "PNG");
        (void)QImage::fromData(bytes, "PNG");
      }) {}

TFirstPaintPreload::~TFirstPaintPreload() {
  FFonts.join();
  FImageReaders.join();
}
