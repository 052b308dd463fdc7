/*
 * Checks replacing a section from a single text buffer whose entries give the positions of keys
 * and values. The helper Text builds such a buffer, and the tests hand it to ReplaceSectionText
 * and read the result back through the ordinary calls. They cover equal keys, other keys, copies,
 * later single writes and unusual layouts. The aim throughout is that the buffer form behaves as
 * the entry-by-entry form would.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"

namespace {
// Keys and values back to back, as a section's writer builds them.
TMemIniFile::TSectionText Text(const std::vector<std::pair<std::string_view, std::string_view>>& entries) {
  // For {"k1", "new"}, {"k2", ""} the text is "k1newk2" and the spans are {0, 2, 2, 3} and {5, 2,
  // 7, 0}: start and length of the key, then of the value.
  TMemIniFile::TSectionText t;
  for (const auto& [key, value] : entries) {
    TMemIniFile::TSectionText::TSpan span{t.Text.size(), key.size(), 0, value.size()};
    t.Text += key;
    // The start of the value is known only once the key has been appended.
    span.Value = t.Text.size();
    t.Text += value;
    t.Entries.push_back(span);
  }
  return t;
}
}  // namespace

TEST(IniFileSectionText, SameKeysTakeTheNewValuesAtTheirPlace) {
  TMemIniFile ini;
  ini.SetText("[A]\nx=1\n[B]\nk1=old\nk2=old\n[C]\ny=2\n");
  TMemIniFile::TSectionText t = Text({{"k1", "new"}, {"k2", ""}});
  ini.ReplaceSectionText("b", std::move(t));
  // The call must leave the moved-from object empty in both members.
  EXPECT_TRUE(t.Text.empty());
  EXPECT_TRUE(t.Entries.empty());
  EXPECT_EQ(ini.GetText(), "[A]\r\nx=1\r\n\r\n[B]\r\nk1=new\r\nk2=\r\n\r\n[C]\r\ny=2\r\n\r\n");
  // The default "none" must not appear: k2 exists with an empty value, which differs from a
  // missing key.
  EXPECT_EQ(ini.ReadString("B", "K2", "none"), "");

  // The next text of the section replaces the one before; written keys still read back.
  ini.ReplaceSectionText("B", Text({{"k1", "third"}, {"k2", "x"}}));
  ini.WriteString("B", "k2", "written");
  EXPECT_EQ(ini.ReadString("B", "k1", ""), "third");
  EXPECT_EQ(ini.ReadString("B", "k2", ""), "written");
}

TEST(IniFileSectionText, OtherKeysRebuildTheSectionAsReplaceSectionDoes) {
  TMemIniFile ini;
  ini.SetText("[B]\nk1=old\n;note\nk2=old\n[C]\ny=2\n");
  // Other keys rebuild the section, so the ";note" line goes as well. "a=b" is dropped, and the
  // line end inside z becomes two spaces.
  ini.ReplaceSectionText("B", Text({{"K3", "3"}, {"k1", "again"}, {"a=b", "2"}, {"z", "9\r\nx=1"}}));
  EXPECT_EQ(ini.ReadSection("B"), (std::vector<std::string>{"K3", "k1", "z"}));
  EXPECT_EQ(ini.ReadString("B", "k3", ""), "3");
  EXPECT_EQ(ini.ReadString("B", "z", ""), "9  x=1");
  EXPECT_FALSE(ini.ValueExists("B", "k2"));
  EXPECT_EQ(ini.GetText(), "[B]\r\nK3=3\r\nk1=again\r\nz=9  x=1\r\n\r\n[C]\r\ny=2\r\n\r\n");

  ini.ReplaceSectionText("New", Text({{"n", "1"}}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"B", "C", "New"}));
  ini.ReplaceSectionText("New", Text({}));
  EXPECT_TRUE(ini.SectionExists("New"));
  EXPECT_TRUE(ini.ReadSection("New").empty());
}

TEST(IniFileSectionText, CopiesAndDeletesKeepTheSectionsText) {
  TMemIniFile ini;
  ini.SetText("[S]\na=1\nb=2\nc=3\n");
  ini.ReplaceSectionText("S", Text({{"a", std::string(40, 'x')}, {"b", "22"}, {"c", "33"}}));
  TMemIniFile copy(ini);
  ini.DeleteKey("S", "b");
  // The original drops b and then takes a new text, while the copy must go on reading the old one,
  // including the deleted b.
  ini.ReplaceSectionText("S", Text({{"a", "fresh"}, {"c", "fresh"}}));
  // The copy still reads the text it was made with, after the original took another.
  EXPECT_EQ(copy.ReadString("S", "a", ""), std::string(40, 'x'));
  EXPECT_EQ(copy.ReadString("S", "b", ""), "22");
  EXPECT_EQ(ini.GetText(), "[S]\r\na=fresh\r\nc=fresh\r\n\r\n");
  // "a" and "c" with two values of "fresh" make 1 + 5 + 1 + 5 = 12 bytes; separators and line ends
  // are not counted.
  EXPECT_EQ(ini.SectionTextSize("S"), 12u);
  EXPECT_EQ(ini.SectionTextSize("missing"), 0u);
}

TEST(IniFileSectionText, TheSameBytesSplitOtherwiseAreOtherEntries) {
  TMemIniFile ini;
  ini.ReplaceSectionText("S", Text({{"ab", "c"}, {"d", "e"}}));
  ini.ReplaceSectionText("S", Text({{"ab", "c"}, {"d", "e"}}));  // unchanged: kept
  EXPECT_EQ(ini.ReadString("S", "ab", ""), "c");
  // "ab" + "c" and "a" + "bc" both give the bytes "abcde" in total, so a comparison of the text
  // alone would wrongly find no change. The spans have to be compared too.
  ini.ReplaceSectionText("S", Text({{"a", "bc"}, {"d", "e"}}));
  EXPECT_EQ(ini.ReadSection("S"), (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(ini.ReadString("S", "a", ""), "bc");
  EXPECT_FALSE(ini.ValueExists("S", "ab"));
  ini.WriteString("S", "d", "written");
  // A shortcut for unchanged text must notice the single write, or d would stay "written".
  ini.ReplaceSectionText("S", Text({{"a", "bc"}, {"d", "e"}}));  // same text, but d was written since
  EXPECT_EQ(ini.ReadString("S", "d", ""), "e");
  EXPECT_EQ(ini.GetText(), "[S]\r\na=bc\r\nd=e\r\n\r\n");
}

TEST(IniFileSectionText, ValuesLaidOutAnywhereInTheTextReadAndSaveAsGiven) {
  // A value right after its key, after an "=", after other bytes, and before its key.
  TMemIniFile::TSectionText t;
  t.Text = "k1v1|k2=v2|k3::v3|v4k4";
  // The fourth entry has its key at 20 and its value at 18, so no code may assume that a value
  // follows its key or that one fixed byte lies between them.
  t.Entries = {{0, 2, 2, 2}, {5, 2, 8, 2}, {11, 2, 15, 2}, {20, 2, 18, 2}};
  // Over the same keys, over the same keys written since, and over other keys.
  for (int round = 0; round < 3; ++round) {
    TMemIniFile ini;
    ini.SetText(round < 2 ? "[S]\nk1=a\nk2=b\nk3=c\nk4=d\n" : "[S]\nx=1\n");
    if (round == 1) ini.WriteString("S", "k4", "written");
    // Each round moves from a fresh copy, because the move empties its source and t is needed
    // again.
    TMemIniFile::TSectionText text = t;
    ini.ReplaceSectionText("S", std::move(text));
    const TMemIniFile copy(ini);
    // The copy is checked as well, since its entries must find their bytes in the same odd layout.
    for (const TMemIniFile* i : {static_cast<const TMemIniFile*>(&ini), &copy}) {
      EXPECT_EQ(i->ReadSectionValues("S"), (std::vector<std::string>{"k1=v1", "k2=v2", "k3=v3", "k4=v4"}));
      EXPECT_EQ(i->GetText(), "[S]\r\nk1=v1\r\nk2=v2\r\nk3=v3\r\nk4=v4\r\n\r\n");
    }
  }
}

TEST(IniFileSectionText, ASectionAsReadWithARunOfZerosIsKeptWhenSavedUnchangedAndTakesAChange) {
  const std::string zeros(512, '0');
  TMemIniFile ini;
  ini.SetText("[S]\r\nMap=" + zeros + "\r\nN=1\r\n");
  EXPECT_TRUE(ini.SectionHoldsText("S", Text({{"Map", zeros}, {"N", "1"}})));
  // Only the last of 512 digits differs, so a comparison that stops early in the run would miss
  // it.
  const std::string changed = zeros.substr(0, 511) + "1";
  EXPECT_FALSE(ini.SectionHoldsText("S", Text({{"Map", changed}, {"N", "1"}})));
  // Saving the text the section already holds must leave it readable as before, and the next call
  // must still take the one changed digit.
  ini.ReplaceSectionText("S", Text({{"Map", zeros}, {"N", "1"}}));
  EXPECT_EQ(ini.ReadString("S", "Map", ""), zeros);
  ini.ReplaceSectionText("S", Text({{"Map", changed}, {"N", "1"}}));
  EXPECT_EQ(ini.ReadString("S", "Map", ""), changed);
  EXPECT_EQ(ini.GetText(), "[S]\r\nMap=" + changed + "\r\nN=1\r\n\r\n");
}
