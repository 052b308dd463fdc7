/*
 * Checks that forms and list views come back with the place, size, window state and column widths
 * they were left with. Some tests call the save and load functions directly on a form that is not
 * shown normally, and others rely on show() to restore and close() to store. The state passes from
 * one form object to the next only through the registry, keyed by the form name. That is why the
 * first object usually sits in a block of its own and is gone before its namesake is created.
 */
#include "ui/forms/Frm_saveposition.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "FormScreenshot.h"
#include "TestEnvironment.h"
#include "common/Fcesaveposition.h"
#include "ui/forms/Frm_Form.h"

namespace {

// Each test uses its own form name: the registry file is shared by the test process.
struct TPlacedForm : TDialogForm {
  // These designed bounds are what the tests expect back wherever a stored size must not be
  // applied.
  explicit TPlacedForm(const char* name) : TDialogForm(nullptr, name) { setGeometry(100, 100, 400, 300); }
};

TEST(FormPosition, FirstShowIsCentredOnThePrimaryScreen) {
  TPlacedForm form("frmFirstShow");
  LoadFormPosition(&form);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Half of the designed 400 x 300 is taken from the screen's centre: on a 1920 x 1080 screen the
  // form lands at 960 - 200 = 760 and 540 - 150 = 390.
  EXPECT_EQ(form.pos(), QPoint(screen.width() / 2 - 200, screen.height() / 2 - 150));
  EXPECT_EQ(form.size(), QSize(400, 300));
}

TEST(FormPosition, ReopensWhereItWasClosed) {
  {
    TPlacedForm form("frmReopen");
    form.move(30, 40);
    form.resize(350, 250);
    SaveFormPosition(&form);
  }
  TPlacedForm again("frmReopen");
  LoadFormPosition(&again);
  EXPECT_EQ(again.pos(), QPoint(30, 40));
  EXPECT_EQ(again.size(), QSize(350, 250));
}

TEST(FormPosition, FixedBorderKeepsItsDesignedSize) {
  {
    TPlacedForm form("frmFixed");
    form.move(30, 40);
    form.resize(350, 250);
    SaveFormPosition(&form);
  }
  TPlacedForm fixed("frmFixed");
  // A fixed size makes the minimum and maximum equal. Loading then takes the stored position 30,
  // 40 but not the stored 350 x 250.
  fixed.setFixedSize(400, 300);
  LoadFormPosition(&fixed);
  EXPECT_EQ(fixed.pos(), QPoint(30, 40));
  EXPECT_EQ(fixed.size(), QSize(400, 300));
}

TEST(FormPosition, ClosedMaximisedReopensMaximisedOverItsNormalBounds) {
  {
    TPlacedForm form("frmMaximised");
    form.move(30, 40);
    SaveFormPosition(&form);
    form.showMaximized();
    // The second save finds the form filling the screen. It must record the maximised state and
    // leave the bounds from the first save alone, hence Left 30 and Width 400 below.
    SaveFormPosition(&form);
  }
  TStoredPlacement s = ReadStoredPlacement(TRegistry(), "frmMaximised");
  EXPECT_EQ(s.Left, 30);
  EXPECT_EQ(s.Width, 400);
  EXPECT_EQ(s.WindowState, 2);
  TPlacedForm again("frmMaximised");
  LoadFormPosition(&again);
  EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
}

TEST(ListViewColumns, ExtraColumnsKeepTheirDesignedWidths) {
  TPlacedForm form("frmColumns");
  auto* lv = NewControl<TListView>(&form, "lvList");
  lv->SetColumns({{"a", 50}, {"b", 60}});
  lv->setColumnWidth(0, 111);
  lv->setColumnWidth(1, 122);
  SaveListViewColumns(&form, lv);
  auto* wider = NewControl<TListView>(&form, "lvList2");
  // Renamed after creation so that it looks up the widths stored by the first list. Only two
  // widths were stored, so the third column keeps its 70.
  wider->setObjectName("lvList");
  wider->SetColumns({{"a", 50}, {"b", 60}, {"c", 70}});
  LoadListViewColumns(&form, wider);
  EXPECT_EQ(wider->columnWidth(0), 111);
  EXPECT_EQ(wider->columnWidth(1), 122);
  EXPECT_EQ(wider->columnWidth(2), 70);
}

}  // namespace

namespace {

// The client rectangle is stored and restored, so a window framed by the platform reopens where
// it was however often it is opened, and neither creeps up by its title bar nor leaves it off screen.
TEST(FormPosition, FormsRestoreWhenShownAndStoreWhenClosed) {
  QRect client;
  {
    TPlacedForm form("frmAuto");
    form.show();
    // move() places the outer frame, while resize() and geometry() deal with the client area. With
    // a title bar, client.top() is therefore larger than 80, and the stored Top is compared with
    // client, not with 80.
    form.move(70, 80);
    form.resize(320, 240);
    client = form.geometry();
    form.close();
  }
  TStoredPlacement s = ReadStoredPlacement(TRegistry(), "frmAuto");
  EXPECT_EQ(s.Left, client.left());
  EXPECT_EQ(s.Top, client.top());
  EXPECT_EQ(s.Width, 320);
  EXPECT_EQ(s.Height, 240);
  // A pass also stores the placement again when it closes, so even a small offset between storing
  // and restoring would add up and show in a later pass.
  for (int opening = 0; opening < 3; ++opening) {
    TPlacedForm again("frmAuto");
    again.show();
    EXPECT_EQ(again.geometry(), client) << opening;
    EXPECT_EQ(again.pos(), QPoint(70, 80)) << opening;
    again.close();
  }
}

// A window sized at a 150 % font reopens at the normal font at the size it has for that font,
// not at the size that fitted the larger texts; it keeps its place.
TEST(FormPosition, ASizeStoredAtAnotherFontSizeIsNotTakenForThisOne) {
  QRect client;
  {
    TPlacedForm form("frmFontScale");
    // The scale lasts until the end of the block, so this form is shown, resized and closed at 150
    // %, and the forms after it run at the normal font.
    TFontScale scale(150);
    form.show();
    form.move(70, 80);
    form.resize(600, 450);
    client = form.geometry();
    form.close();
  }
  TPlacedForm again("frmFontScale");
  again.show();
  // The stored 600 x 450 belongs to the larger font, so the form has its 400 x 300, while the top
  // left corner is still restored.
  EXPECT_EQ(again.size(), QSize(400, 300));
  EXPECT_EQ(again.geometry().topLeft(), client.topLeft());
  again.close();
  TPlacedForm third("frmFontScale");
  third.show();
  third.resize(500, 350);
  // This close stores 500 x 350 at the normal font, which the fourth form can then use as it is.
  third.close();
  TPlacedForm fourth("frmFontScale");
  fourth.show();
  EXPECT_EQ(fourth.size(), QSize(500, 350)) << "at the same font the stored size comes back";
  fourth.close();
}

TEST(FormPosition, PlatformPlacedFormsStoreNothing) {
  {
    TPlacedForm form("frmNotKept");
    form.SetKeepPlacement(false);
    form.show();
    form.close();
  }
  // The key state tells "nothing stored" apart from a stored placement that happens to hold zeros.
  EXPECT_EQ(ReadStoredPlacement(TRegistry(), "frmNotKept").Key, TPlacementKey::Missing);
}

}  // namespace

namespace {

TEST(FormPosition, ShownFormClosedMaximisedReopensMaximised) {
  {
    TPlacedForm form("frmAutoMax");
    form.show();
    form.move(20, 30);
    // The first close stores the normal bounds. The same object is then shown maximised and closed
    // again, and that second store must not lose them.
    form.close();
    form.showMaximized();
    form.close();
  }
  TPlacedForm again("frmAutoMax");
  again.show();
  EXPECT_TRUE(again.isMaximized());
  // Leaving the maximised state shows that the normal position 20, 30 was restored underneath it.
  again.showNormal();
  EXPECT_EQ(again.pos(), QPoint(20, 30));
}

}  // namespace

namespace {

TEST(FormPosition, DamagedStoredPlacementOpensWhollyOnScreen) {
  // The rectangles are left, top, width and height: one starts far below the screen, one has no
  // width and a negative height, and one is far larger than a screen.
  struct {
    const char* Name;
    TPlaceRect Stored;
  } cases[] = {
      {"frmOffScreenTop", {30, 99999, 350, 250}},
      {"frmZeroWidth", {30, 40, 0, -7}},
      {"frmHugeWidth", {30, 40, 2000000000, 2000000000}},
  };
  // The available area leaves out space reserved by the desktop, such as a task bar, so it can be
  // smaller than the full screen geometry.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const auto& c : cases) {
    {
      // The damaged values are written to disk and the registry object is gone before the form is
      // created and reads them.
      TRegistry registry;
      WriteStoredPlacement(registry, c.Name, c.Stored, 0, 0);
      ASSERT_TRUE(registry.UpdateFile());
    }
    TPlacedForm form(c.Name);
    form.show();
    // Where the frame starts, with the client's size: the frame's borders are not known before
    // the first show.
    EXPECT_TRUE(screen.contains(QRect(form.pos(), form.size()))) << c.Name << " " << form.x() << "," << form.y() << " " << form.width() << "x" << form.height() << " in " << screen.width() << "x" << screen.height();
    EXPECT_GT(form.width(), 0) << c.Name;
    EXPECT_GT(form.height(), 0) << c.Name;
  }
}

}  // namespace
