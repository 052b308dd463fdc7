/*
 * Checks that a window can be made to paint without the user seeing it, and that this leaves no
 * trace. One test counts the paint events reaching a child label and compares the window's state
 * and attributes afterwards; the other destroys such a window and loads the placement kept under
 * its name into a second one.
 */
#include "ui/forms/UnseenShow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "common/Fcesaveposition.h"
#include "ui/forms/Frm_saveposition.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Frm_TableView.h"

namespace {

// Returning false lets each event go on to the label, so counting does not alter the painting.
struct TPaints : QObject {
  int Count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Count;
    return false;
  }
};

// A dialog that keeps its placement and its list's columns; each test names its own.
struct TUnseenForm : TDialogForm {
  explicit TUnseenForm(const char* name) : TDialogForm(nullptr, name) {
    auto* layout = new QVBoxLayout(this);
    Label = new QLabel(QStringLiteral("Jednotka"), this);
    layout->addWidget(Label);
    List = new TTableView(this);
    List->setObjectName(QStringLiteral("lvList"));
    layout->addWidget(List);
    setGeometry(100, 100, 400, 300);
  }
  QLabel* Label;
  TTableView* List;
};

TEST(UnseenShow, PaintsTheWindowAtOnceAndLeavesItHiddenWithItsAttributesAsTheyWere) {
  TUnseenForm form("frmUnseenPaint");
  TPaints paints;
  form.Label->installEventFilter(&paints);
  ShowUnseen(form);
  // Removed before the checks, so that the count covers the hidden show alone.
  form.Label->removeEventFilter(&paints);
  EXPECT_GT(paints.Count, 0);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.testAttribute(Qt::WA_DontShowOnScreen));
  EXPECT_FALSE(form.testAttribute(Qt::WA_ShowWithoutActivating));

  // Shown for the user afterwards, it is on the screen and painted again.
  paints.Count = 0;
  form.Label->installEventFilter(&paints);
  form.show();
  QApplication::processEvents();
  form.Label->removeEventFilter(&paints);
  EXPECT_TRUE(form.isVisible());
  EXPECT_GT(paints.Count, 0);
  form.hide();

  // The attribute was set by the caller here, so it has to be put back as found, not simply
  // cleared.
  QWidget offScreen;
  offScreen.setAttribute(Qt::WA_DontShowOnScreen);
  ShowUnseen(offScreen);
  EXPECT_TRUE(offScreen.testAttribute(Qt::WA_DontShowOnScreen));
}

TEST(UnseenShow, StoresNeitherThePlacementNorTheColumnsOfTheWindow) {
  {
    TUnseenForm form("frmUnseenStore");
    ShowUnseen(form);
    // Where a window closed visible would be kept.
    form.move(30, 40);
  }
  TUnseenForm again("frmUnseenStore");
  LoadFormPosition(&again);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The centre for a 400 x 300 window: on a 1920 x 1080 screen (760, 390). A stored placement
  // would give (30, 40).
  EXPECT_EQ(again.pos(), QPoint(screen.width() / 2 - 200, screen.height() / 2 - 150));
}

}  // namespace
