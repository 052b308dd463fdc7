// What the user sees while the program starts: the splash painting during its wait, and a
// start-up failure in a box with a non-zero exit.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <stdexcept>

#include "FormScreenshot.h"
#include "app/Frm_splashscreen.h"
#include "app/SplashWait.h"
#include "app/StartupErrors.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "ui/forms/Frm_Dialogs.h"

TEST(SplashScreen, PaintsItsPictureAndTextsWhileTheStartWaits) {
  TfrmSplashScreen splash(nullptr, {"oxr", "/VELETRH"});
  splash.show();
  WaitShowingWindows(200);
  // What the screen shows of the window, not a fresh rendering of it: only what was painted.
  const QImage shown = splash.screen()->grabWindow(splash.winId()).toImage();
  ASSERT_FALSE(shown.isNull());
  int lit = 0;
  for (int y = 0; y < shown.height(); y += 4)
    for (int x = 0; x < shown.width(); x += 4)
      if (qGray(shown.pixel(x, y)) > 40) ++lit;
  EXPECT_GT(lit, shown.width() * shown.height() / 16 / 10) << "the splash shows almost nothing";
  shown.save(QString::fromUtf8(OXR_SCREENSHOT_DIR) + "/splash.png", "PNG");
}

TEST(StartupErrors, AFailureIsShownInABoxAndEndsWithANonZeroCode) {
  struct TFailCase {
    const char* Name;
    std::function<int()> Run;
    const char* Shown;
  } const cases[] = {
      {"an error with a text", []() -> int { throw std::runtime_error("OXR.ini: the settings cannot be read"); },
       "OXR.ini: the settings cannot be read"},
      {"something else thrown", []() -> int { throw 42; }, "unknown error"},
  };
  for (const TFailCase& c : cases) {
    QString text, title;
    bool error = false;
    WhenModal([&](QWidget* w) {
      auto* box = static_cast<TfrmMessageDialog*>(w);
      text = box->Message->text();
      title = box->windowTitle();
      error = box->Image != nullptr;
      box->Button(mrOk)->click();
    });
    EXPECT_EQ(RunReportingErrors(c.Run, ShowStartupError), kStartupFailed) << c.Name;
    EXPECT_EQ(text.toStdString(), c.Shown) << c.Name;
    EXPECT_EQ(title, "OXR");
    EXPECT_TRUE(error);
  }
  EXPECT_NE(kStartupFailed, 0);
  EXPECT_EQ(RunReportingErrors([] { return 0; }, ShowStartupError), 0);
}
