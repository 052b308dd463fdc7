/*
 * Checks which module types the picker lists, which row it focuses and what it returns. Setup
 * takes the current type code and two switches, each of which adds its own group of types; Choose
 * then shows the window modally and returns the chosen code, or nothing. The click that ends the
 * window has to be queued with WhenModal before Choose is called, because Choose blocks.
 */
#include "ui/devices/Frm_selectmodule.h"

#include <gtest/gtest.h>

#include <QTest>

#include "BuiltInLanguage.h"
#include "FormScreenshot.h"
#include "tests/ui/forms/Frm_TestModal.h"

namespace {

TWindowContext Context(TLanguage* language) {
  TWindowContext c;
  c.Language = language;
  return c;
}

TEST(SelectModuleForm, NoSwitchListsNothingAndOKChoosesNothing) {
  TfrmSelectModule picker(nullptr, Context(nullptr));
  picker.Setup(0, false, false);
  EXPECT_EQ(picker.lvModules->topLevelItemCount(), 0);
  WhenModal([](QWidget* w) { Child<QPushButton>(w, "btnOK_GlobalLang")->click(); });
  EXPECT_FALSE(picker.Choose().has_value());
}

TEST(SelectModuleForm, ADoubleClickBelowTheRowsConfirmsTheFocusedRow) {
  TfrmSelectModule picker(nullptr, Context(nullptr));
  // The last switch alone lists 11 types, the middle one alone 53, and both together 64, so the
  // groups do not overlap.
  picker.Setup(3209, false, true);
  ASSERT_EQ(picker.lvModules->topLevelItemCount(), 11);
  WhenModal([&picker](QWidget*) {
    QWidget* area = picker.lvModules->viewport();
    // Three pixels above the bottom edge there is no row under the mouse, so the result has to
    // come from the row Setup focused, type 3209.
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(10, area->height() - 3));
  });
  const auto chosen = picker.Choose();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->toInt(), 3209);
}

TEST(SelectModuleForm, AnUnofferedCurrentTypeFocusesNoRow) {
  TfrmSelectModule picker(nullptr, Context(nullptr));
  picker.Setup(3201, true, false);
  EXPECT_EQ(picker.lvModules->topLevelItemCount(), 53);
  EXPECT_FALSE(picker.FocusedData().has_value());
}

TEST(SelectModuleForm, TheCurrentRowIsInViewAtTheEndOfTheLongList) {
  auto lang = BuiltInLanguage(1029);
  TFontScale scale(150);
  TfrmSelectModule picker(nullptr, Context(lang.get()));
  picker.Setup(0, true, true);
  ASSERT_EQ(picker.lvModules->topLevelItemCount(), 64);
  QTreeWidgetItem* last = picker.lvModules->topLevelItem(63);
  // The first picker only supplies the code of the last row. The second is set up with it, so its
  // Setup must focus that row and scroll to it.
  const int32_t lastCode = last->data(0, Qt::UserRole).toInt();
  TfrmSelectModule again(nullptr, Context(lang.get()));
  again.Setup(lastCode, true, true);
  again.show();
  QApplication::processEvents();
  QTreeWidgetItem* current = again.lvModules->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->data(0, Qt::UserRole).toInt(), lastCode);
  const QRect shown = again.lvModules->visualItemRect(current);
  EXPECT_GE(shown.top(), 0);
  EXPECT_LE(shown.bottom(), again.lvModules->viewport()->rect().bottom()) << "the row is wholly in view";
  EXPECT_FALSE(SaveScreenshot(&again, "frmSelectModule").empty());
  again.close();
}

}  // namespace
