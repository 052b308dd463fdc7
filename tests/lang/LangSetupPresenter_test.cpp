/*
 * Checks the row lists of the language setup: a key enters a given list once, whatever its case,
 * and each list judges duplicates separately. The lists are open to direct changes, and AddRow
 * must take those into account.
 */
#include "lang/LangSetupPresenter.h"

#include <gtest/gtest.h>

#include "platform/IniFile.h"

namespace {

TEST(LangSetupPresenter, ARefreshOfManyKeysKeepsEachKeyOnceWithoutCase) {
  TMemIniFile file;
  std::string text = "[GlobalLangItem]\r\n";
  for (int i = 0; i < 60000; ++i) text += "textKey" + std::to_string(i) + "=Text " + std::to_string(i) + "\r\n";
  file.SetText(text);
  TLangSetupPresenter p;
  p.BeginRefresh(&file, "frmBig");
  ASSERT_EQ(p.vleGlobal.size(), 60000u);
  for (int i = 0; i < 60000; ++i) EXPECT_TRUE(p.AddRow(TLangList::Nove, "lblKey" + std::to_string(i), ""));
  // Steps of 997 take 61 samples across the list, enough to reach both ends without repeating
  // every key.
  for (int i = 0; i < 60000; i += 997) {
    EXPECT_FALSE(p.AddRow(TLangList::Nove, "LBLKEY" + std::to_string(i), "again"));
    EXPECT_FALSE(p.AddRow(TLangList::Global, "TEXTkey" + std::to_string(i), "again"));
  }
  EXPECT_TRUE(p.AddRow(TLangList::Hotove, "lblKey1", "a list of its own"));
  p.SortRows();
  EXPECT_EQ(p.vleNove.size(), 60000u);
  EXPECT_EQ(p.vleNove.front().Key, "lblKey0");
  // By the whole row "key=text": "=" sorts after the digits.
  EXPECT_EQ(p.vleNove[1].Key, "lblKey10000");
  // For the same reason "lblKey9=" comes after "lblKey9999=": at the first difference "=" is
  // compared with a "9".
  EXPECT_EQ(p.vleNove.back().Key, "lblKey9");
}

TEST(LangSetupPresenter, ListsChangedDirectlyAreSeenByTheNextAdd) {
  TLangSetupPresenter p;
  EXPECT_TRUE(p.AddRow(TLangList::Nove, "lblA", ""));
  // Anything AddRow remembers about earlier keys has to follow this, or "lblA" would still count
  // as present.
  p.vleNove.clear();
  EXPECT_TRUE(p.AddRow(TLangList::Nove, "lblA", "again"));
  p.vleNove.push_back(TLangRow{"lblB", ""});
  EXPECT_FALSE(p.AddRow(TLangList::Nove, "LBLB", ""));
  EXPECT_EQ(p.vleNove.size(), 2u);
}

}  // namespace
