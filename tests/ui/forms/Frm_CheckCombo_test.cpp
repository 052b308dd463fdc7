/*
 * Checks a combo box whose entries carry ticks and whose list starts with two commands: row 0
 * ticks all, row 1 clears all, so entry n sits in row n + 2. Mouse events go to the viewport of
 * the open list, and a spy counts ChecksChanged, which is expected once per effective click,
 * however many entries it changes.
 */
#include "ui/forms/Frm_CheckCombo.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

TEST(CheckComboBox, ClicksInTheOpenListTickEntriesAndKeepItOpen) {
  TCheckComboBox combo;
  combo.AddEntry(QStringLiteral("Hall"), true);
  combo.AddEntry(QStringLiteral("Kitchen"), false);
  combo.AddEntry(QStringLiteral("Garden"), true);
  EXPECT_EQ(combo.DisplayText(), QStringLiteral("Hall, Garden"));
  QSignalSpy changes(&combo, &TCheckComboBox::ChecksChanged);
  combo.show();
  combo.showPopup();
  QApplication::processEvents();
  QAbstractItemView* list = combo.view();
  ASSERT_TRUE(list->isVisible());
  // The row's rectangle is in viewport coordinates and is only meaningful once the popup has been
  // laid out, so the list must be open.
  auto click = [&](int row) {
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  };
  click(3);  // the second entry, below the two commands
  EXPECT_TRUE(combo.IsChecked(1));
  EXPECT_TRUE(list->isVisible());
  click(1);  // deselect all
  EXPECT_FALSE(combo.IsChecked(0) || combo.IsChecked(1) || combo.IsChecked(2));
  EXPECT_EQ(combo.DisplayText(), QString());
  click(0);  // select all
  EXPECT_TRUE(combo.IsChecked(0) && combo.IsChecked(1) && combo.IsChecked(2));
  EXPECT_EQ(changes.count(), 3);
  QTest::keyClick(list, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(list->isVisible());

  combo.ClearEntries();
  EXPECT_EQ(combo.EntryCount(), 0);
  // With no entries left, index 5 is out of range and must be ignored. The count of 3 also shows
  // that clearing the entries sent no signal.
  combo.ClickEntry(5);
  EXPECT_EQ(changes.count(), 3);
}

// The press that opens the list ends over it: that release ticks nothing, "select all" under the
// pointer included; a click in the open list still does.
TEST(CheckComboBox, TheClickThatOpensTheListTicksNothing) {
  TCheckComboBox combo;
  combo.AddEntry(QStringLiteral("Hall"), false);
  combo.AddEntry(QStringLiteral("Kitchen"), true);
  QSignalSpy changes(&combo, &TCheckComboBox::ChecksChanged);
  combo.show();
  QApplication::processEvents();
  // Only the press is sent, as the list opens on it; the release follows separately over the list.
  QTest::mousePress(&combo, Qt::LeftButton, {}, combo.rect().center());
  QApplication::processEvents();
  QAbstractItemView* list = combo.view();
  ASSERT_TRUE(list->isVisible());
  const QPoint selectAll = list->visualRect(list->model()->index(0, 0)).center();
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, selectAll);
  EXPECT_FALSE(combo.IsChecked(0));
  EXPECT_EQ(changes.count(), 0);
  EXPECT_TRUE(list->isVisible());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, selectAll);
  EXPECT_TRUE(combo.IsChecked(0) && combo.IsChecked(1));
  // Kitchen was ticked already, so the command changes Hall alone; the earlier release added
  // nothing.
  EXPECT_EQ(changes.count(), 1);
  combo.hidePopup();
}
