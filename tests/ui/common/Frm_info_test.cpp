// The progress popup offscreen: spinner ticks through its message target, the password notice,
// the cursor, stay-on-top and the texts, with pictures in Czech at 100 % and 150 % font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "BuiltInLanguage.h"
#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "common/Globals.h"
#include "lang/Fce_language.h"
#include "link/Synplccom.h"
#include "ui/common/Frm_info.h"

namespace {
// The tick stamp is shared by the whole program, so it is cleared before and after each test.
// Otherwise the time of an earlier tick could hold back or release the first turn here. Clock
// reads Now at each call, so a test moves time by changing the field, without waiting.
class InfoPopup : public ::testing::Test {
 protected:
  void SetUp() override { InfoTickStamp().Clear(); }
  void TearDown() override { InfoTickStamp().Clear(); }
  uint32_t Now = 5000;
  TInfoSpinner::TClock Clock() {
    return [this] { return Now; };
  }
};
}  // namespace

TEST_F(InfoPopup, ProgressTicksSentToItsTargetTurnTheSpinner) {
  TfrmInfo info(nullptr, Clock());
  info.ShowText("textINFO_Connect");
  TMessageTarget* target = info.Target();
  // The first tick sets the stamp at 5000 and gives the following steps a known start.
  target->Send(WM_TIMECHANGE, 0, 0);
  QString shown;
  for (int i = 0; i < 5; ++i) {
    // Steps of 40 are long enough to turn the spinner each time. The fifth step shows the first of
    // the four characters again, while the step of 20 afterwards comes too soon and changes
    // nothing.
    Now += 40;
    target->Send(WM_TIMECHANGE, 0, 0);
    shown += info.lblTimer->text();
  }
  EXPECT_EQ(shown, QStringLiteral("-/|\\-"));
  Now += 20;
  target->Send(WM_TIMECHANGE, 0, 0);
  EXPECT_EQ(info.lblTimer->text(), QStringLiteral("-"));
  EXPECT_EQ(info.SpinnerIndex(), 1);
  // other messages set the stamp but never turn the spinner
  Now += 100;
  target->Send(WM_COMM_STATE, 0, 0);
  EXPECT_EQ(info.SpinnerIndex(), 1);
}

TEST_F(InfoPopup, ThePasswordNoticeShowsItsTextOnlyWithOne) {
  auto lang = BuiltInLanguage(1033);
  TfrmInfo info(lang.get(), Clock());
  info.ShowText("textINFO_SaveProjectToPLC");
  EXPECT_EQ(info.lInfo->text(), QStringLiteral("Saving project into controller..."));
  // The last field of the message decides: 0 leaves the text as it is, 1 replaces it with the
  // password notice.
  info.WndProc(TMessage{WM_PASSWORDS_CHANGED, 0, 0});
  EXPECT_EQ(info.lInfo->text(), QStringLiteral("Saving project into controller..."));
  info.WndProc(TMessage{WM_PASSWORDS_CHANGED, 0, 1});
  EXPECT_EQ(info.lInfo->text(), QStringLiteral("!!!!!! Actual password's saving !!!!!!"));
}

TEST_F(InfoPopup, AKeyTheLanguageLacksShowsTheKeyAndNoLanguageKeepsTheDesignedText) {
  auto lang = BuiltInLanguage(1033);
  TfrmInfo info(lang.get(), Clock());
  info.ShowText("textINFO_NoSuchKey");
  EXPECT_EQ(info.lInfo->text(), QStringLiteral("textINFO_NoSuchKey"));
  TfrmInfo bare(nullptr, Clock());
  bare.ShowText("textINFO_Connect");
  EXPECT_EQ(bare.lInfo->text(), QString::fromUtf8("Aktualizace stromu proměnných"));
  // ShowText shows the window by itself and not as a modal one, so the caller can go on working
  // while the text stands.
  EXPECT_TRUE(bare.isVisible());
  EXPECT_FALSE(bare.isModal());
}

TEST_F(InfoPopup, ShowingSetsTheHourglassAndHidingRestoresTheCursorBefore) {
  // Override cursors form a stack. The popup has to push one when shown and pop one when hidden or
  // destroyed, and the cross set here reveals a missing or a double pop.
  QApplication::setOverrideCursor(Qt::CrossCursor);
  {
    TfrmInfo info(nullptr, Clock());
    info.ShowText("textINFO_Connect");
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    info.hide();
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    info.ShowText("textINFO_Connect");
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  // freed while shown
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
  QApplication::restoreOverrideCursor();
  // Null after the test's own restore proves that the popup left nothing on the stack.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(InfoPopup, StaysOnTopUnlessStartedWithoutSplashScreen) {
  // The constructor reads this global, so it is set before each window is made and put back at the
  // end for the other tests.
  const uint8_t saved = NoSplashScreen;
  NoSplashScreen = 0;
  TfrmInfo onTop(nullptr, Clock());
  EXPECT_TRUE(onTop.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(onTop.windowFlags().testFlag(Qt::FramelessWindowHint));
  NoSplashScreen = 1;
  TfrmInfo plain(nullptr, Clock());
  EXPECT_FALSE(plain.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  NoSplashScreen = saved;
}

TEST_F(InfoPopup, EscapeLeavesTheStripShown) {
  TfrmInfo info(nullptr, Clock());
  info.ShowText("textINFO_Connect");
  // QDialog calls reject on Escape, so this takes the same path without a key event.
  info.reject();
  EXPECT_TRUE(info.isVisible());
}

class InfoPopupScreens : public ::testing::TestWithParam<int> {};

TEST_P(InfoPopupScreens, TheCzechTextFitsBesideTheSpinner) {
  TFontScale scale(GetParam());
  auto lang = BuiltInLanguage(1029);
  TfrmInfo info(lang.get());
  info.ShowText("textINFO_SaveProjectToPLC");
  QApplication::processEvents();
  // Measures the text wrapped within the label's own rectangle. If it needed more lines than fit,
  // the result would reach beyond that rectangle and the check would fail.
  const QRect text = QFontMetrics(info.lInfo->font())
                         .boundingRect(info.lInfo->contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, info.lInfo->text());
  EXPECT_TRUE(info.lInfo->contentsRect().contains(text));
  EXPECT_FALSE(info.lblTimer->geometry().intersects(info.lInfo->geometry()));
  EXPECT_GE(info.width(), 466);
  EXPECT_FALSE(SaveScreenshot(&info, "frmInfo_cs_" + std::to_string(GetParam())).empty());
}

INSTANTIATE_TEST_SUITE_P(FontScales, InfoPopupScreens, ::testing::Values(100, 150));
