#include "app/StyleIcon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <filesystem>

#include "tests/support/FileTestUtil.h"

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

// A command's icon comes from the desktop's icon theme where the theme has one, else from the style;
// the theme is asked when the icon is first drawn, not when it is made: a theme set in between is
// the one asked, and copies share the answer.
TEST(StyleIcon, AThemeIconIsLookedUpWhenFirstDrawnAndFallsBackToTheStyle) {
  QTemporaryDir themes;
  ASSERT_TRUE(themes.isValid());
  const std::string root = themes.path().toStdString() + "/oxrtest";
  PutFile(root + "/index.theme",
          "[Icon Theme]\nName=oxrtest\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n");
  QImage red(16, 16, QImage::Format_ARGB32);
  red.fill(Qt::red);
  std::filesystem::create_directories(root + "/16x16/actions");
  ASSERT_TRUE(red.save(QString::fromStdString(root + "/16x16/actions/oxr-test-command.png")));
  const QStringList searchPaths = QIcon::themeSearchPaths();
  const QString themeName = QIcon::themeName();
  QIcon::setThemeSearchPaths({themes.path()});
  QIcon::setThemeName(QStringLiteral("oxr-no-such-theme"));

  QWidget owner;
  const QIcon themed = LazyThemeIcon(&owner, "oxr-test-command", QStyle::SP_DialogSaveButton);
  const QIcon copy = themed;
  const QIcon missing = LazyThemeIcon(&owner, "oxr-test-missing", QStyle::SP_DialogSaveButton);
  EXPECT_FALSE(themed.isNull());
  QIcon::setThemeName(QStringLiteral("oxrtest"));

  EXPECT_EQ(themed.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32).pixel(8, 8),
            QColor(Qt::red).rgba());
  EXPECT_EQ(copy.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32).pixel(8, 8),
            QColor(Qt::red).rgba());
  QIcon expected = owner.style()->standardIcon(QStyle::SP_DialogSaveButton, nullptr, &owner);
  for (const QSize& s : expected.availableSizes()) expected.pixmap(s);
  EXPECT_EQ(missing.pixmap(QSize(16, 16)).toImage(), expected.pixmap(QSize(16, 16)).toImage());
  EXPECT_FALSE(missing.isNull());

  QIcon::setThemeName(themeName);
  QIcon::setThemeSearchPaths(searchPaths);
}
