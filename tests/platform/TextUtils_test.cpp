#include "platform/TextUtils.h"

#include <gtest/gtest.h>

using V = std::vector<std::string>;

TEST(ParseParametersEx, Table) {
  struct Row {
    const char* text;
    V fields;
  } rows[] = {
      {"", {}},
      {"a;b;c", {"a", "b", "c"}},
      {"a;b;", {"a", "b"}},
      {"-1;-1;", {"-1", "-1"}},
      {" a ; b ", {"a", "b"}},
      {"a;;b", {"a", "", "b"}},
      {";", {""}},
      {"\"x;y\";z", {"\"x;y\"", "z"}},
      // A quote no later quote closes is a plain character.
      {"\"open;quote", {"\"open", "quote"}},
      {"Jan \"Honza;1;", {"Jan \"Honza", "1"}},
      {"\"a;b\";c\";d", {"\"a;b\"", "c\"", "d"}},
      {"3101;17;5;0;1;", {"3101", "17", "5", "0", "1"}},
      {"\"lead;x", {"\"lead", "x"}},  // one quote at the start quotes nothing
      {" ; ;x", {"", "", "x"}},
  };
  for (const auto& r : rows) EXPECT_EQ(ParseParametersEx(r.text), r.fields) << r.text;
  EXPECT_EQ(ParseParametersEx("a, b,c, d", ", "), (V{"a", "b,c", "d"}));
  EXPECT_EQ(ParseParametersEx("\"a, b\", c", ", "), (V{"\"a, b\"", "c"}));
}

TEST(Separate, WholeTextOnBothSidesWithoutSeparator) {
  EXPECT_EQ(SeparateLeft("key=value=x", "="), "key");
  EXPECT_EQ(SeparateRight("key=value=x", "="), "value=x");
  EXPECT_EQ(SeparateLeft("plain", "="), "plain");
  EXPECT_EQ(SeparateRight("plain", "="), "plain");
  EXPECT_EQ(ReplaceString("a.b.c", ".", "::"), "a::b::c");
  EXPECT_EQ(ReplaceString("aaa", "aa", "a"), "aa");
}

TEST(CompareText, LettersWithoutCaseOtherBytesByValue) {
  EXPECT_EQ(CompareText("Alpha", "aLPHA"), 0);
  EXPECT_LT(CompareText("alpha", "Beta"), 0);
  EXPECT_GT(CompareText("beta", "Alpha"), 0);
  // a shorter text that is the other's start comes first
  EXPECT_LT(CompareText("Hall", "hall 2"), 0);
  EXPECT_GT(CompareText("hall 2", "HALL"), 0);
  EXPECT_EQ(CompareText("", ""), 0);
  // letters compare as capitals, so "_" (0x5F) comes after every letter and "2" before
  EXPECT_GT(CompareText("_x", "zeta"), 0);
  EXPECT_LT(CompareText("2nd floor", "alpha"), 0);
  // bytes above 0x7F are not letters here, and come after them
  EXPECT_GT(CompareText("\xC3\xA1", "z"), 0);
  EXPECT_NE(CompareText("\xC3\xA1", "\xC3\x81"), 0);
}

TEST(UpperText, CzechLettersAndAsciiUpperCasedOthersKept) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"kuchyň", "KUCHYŇ"},
      {"žluťoučký kůň úpěl ďábelské ódy", "ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY"},
      {"Ľubo ĺ ŕ", "ĽUBO Ĺ Ŕ"},
      {"ŘEŠENÍ", "ŘEŠENÍ"},
      {"a÷b €", "A÷B €"},
      {"\xC3", "\xC3"},  // a cut sequence is copied as it stands
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UpperText(c.in), c.out) << c.in;
}
