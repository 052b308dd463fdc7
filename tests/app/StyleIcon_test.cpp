#include "app/StyleIcon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

// What a menu or tool bar draws from the icon read at its first use is what the style's own icon
// draws, at the sizes, states and scales they ask for, once its pictures are read (before, a picture
// whose file is not of the size it is listed at answers with the listed size).
TEST(StyleIcon, DrawsWhatTheStylesIconDraws) {
  QWidget owner;
  for (QStyle::StandardPixmap which : {QStyle::SP_DialogSaveButton, QStyle::SP_ComputerIcon, QStyle::SP_MediaPlay,
                                       QStyle::SP_BrowserReload, QStyle::SP_DialogYesButton}) {
    QIcon expected = owner.style()->standardIcon(which, nullptr, &owner);
    for (const QSize& s : expected.availableSizes()) expected.pixmap(s);
    const QIcon lazy = LazyStandardIcon(&owner, which);
    const QIcon copy = lazy;
    EXPECT_FALSE(lazy.isNull());
    EXPECT_EQ(lazy.availableSizes(), expected.availableSizes()) << which;
    for (int size : {16, 24, 32})
      for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
        for (qreal scale : {1.0, 2.0}) {
          const QImage want = expected.pixmap(QSize(size, size), scale, mode).toImage();
          EXPECT_EQ(lazy.pixmap(QSize(size, size), scale, mode).toImage(), want) << which << " " << size << " " << scale;
          EXPECT_EQ(copy.actualSize(QSize(size, size), mode), expected.actualSize(QSize(size, size), mode));
        }
  }
}
