// The IO editor's event combos share the rows of one choice: what one combo is given or loses on
// its own never shows in another, and a refill shows the choice whatever the combo held before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>

#include "ui/iosetup/EventComboFill.h"

namespace {
// Entry 0 has an empty GUID and the events follow it, so event n sits in row n: Choice(3, 2) has
// four entries and selects "{G2}". A selected value of -1 means no entry.
TEventChoice Choice(int events, int selected) {
  TEventChoice c;
  c.Entries.push_back({"nic/nova", ""});
  for (int i = 1; i <= events; ++i) c.Entries.push_back({"Event " + std::to_string(i), "{G" + std::to_string(i) + "}"});
  c.Selected = selected;
  return c;
}

// Caption and GUID are joined into one string, so a comparison notices a change in either.
std::vector<std::string> Items(const QComboBox& combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo.count(); ++i)
    items.push_back(combo.itemText(i).toStdString() + "|" + combo.itemData(i).toString().toStdString());
  return items;
}

// Written in the same form as the rows of a combo, so that expected and shown lists compare
// directly.
std::vector<std::string> Items(const TEventChoice& choice) {
  std::vector<std::string> items;
  for (const TEventChoiceEntry& e : choice.Entries) items.push_back(e.Caption + "|" + e.GUID);
  return items;
}
}  // namespace

TEST(EventComboFill, CombosOfOneChoiceKeepTheirOwnChangesToThemselves) {
  TEventComboFill fill;
  QComboBox a, b;
  const TEventChoice choice = Choice(3, 2);
  fill.Push(&a, choice);
  // The same fill object and the same choice for both combos: this is the case in which rows are
  // shared.
  fill.Push(&b, choice);
  for (QComboBox* c : {&a, &b}) {
    EXPECT_EQ(Items(*c), Items(choice));
    EXPECT_EQ(c->currentIndex(), 2);
    EXPECT_EQ(c->currentData().toString(), QStringLiteral("{G2}"));
    EXPECT_EQ(c->findData(QStringLiteral("{G3}")), 3);
    EXPECT_EQ(c->findText(QStringLiteral("Event 1")), 1);
  }

  // The four rows become five in a alone; b is compared with the untouched choice below.
  a.addItem(QStringLiteral("?????"), QStringLiteral("{GONE}"));
  a.setItemText(1, QStringLiteral("Renamed"));
  EXPECT_EQ(a.count(), 5);
  EXPECT_EQ(a.itemData(4).toString(), QStringLiteral("{GONE}"));
  EXPECT_EQ(a.itemText(1), QStringLiteral("Renamed"));
  EXPECT_EQ(Items(b), Items(choice));
  EXPECT_EQ(b.currentData().toString(), QStringLiteral("{G2}"));

  // Clearing one combo must not empty the rows that the other still shows.
  b.clear();
  EXPECT_EQ(b.count(), 0);
  EXPECT_EQ(a.count(), 5);
  a.removeItem(4);
  EXPECT_EQ(a.count(), 4);

  // The refill shows the choice again in both, their own changes gone.
  fill.Push(&a, choice);
  fill.Push(&b, choice);
  EXPECT_EQ(Items(a), Items(choice));
  EXPECT_EQ(Items(b), Items(choice));
  EXPECT_EQ(a.currentIndex(), 2);
  EXPECT_EQ(b.currentIndex(), 2);
}

TEST(EventComboFill, RefillShowsTheChoiceWhatTheComboHeld) {
  const struct {
    const char* Name;
    TEventChoice Before;
    TEventChoice After;
  } cases[] = {
      {"another list", Choice(5, 4), Choice(3, 1)},
      {"the same list, no entry selected", Choice(3, 2), Choice(3, -1)},
      {"the same list, entry 0", Choice(3, 3), Choice(3, 0)},
      {"an event appended", Choice(3, 1), [] {
         // Rows 0 to 3 come from Choice, so the selected 4 is the entry appended next.
         TEventChoice c = Choice(3, 4);
         c.Entries.push_back({"?????", "{GONE}"});
         return c;
       }()},
      {"an empty list", Choice(2, 1), TEventChoice{{}, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TEventComboFill fill;
    QComboBox combo;
    // The combo already has a row of its own, which the first Push must replace.
    combo.addItem(QStringLiteral("made before"), QStringLiteral("{OLD}"));
    int changes = 0;
    // Connected after addItem, because the first row added to an empty combo becomes current and
    // would be counted as a change.
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++changes; });
    fill.Push(&combo, c.Before);
    fill.Push(&combo, c.After);
    EXPECT_EQ(Items(combo), Items(c.After));
    EXPECT_EQ(combo.currentIndex(), c.After.Selected);
    // With nothing selected the combo's data is invalid and reads as an empty string; the test on
    // Selected also keeps -1 from being used as an index.
    EXPECT_EQ(combo.currentData().toString().toStdString(), c.After.Selected >= 0 ? c.After.Entries[c.After.Selected].GUID : "");
    EXPECT_EQ(changes, 0);  // the refill is no user's choice
  }
}
