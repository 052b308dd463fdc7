/*
 * Checks how ReplaceSection changes one section and leaves its neighbours in place. The steps
 * build on one object, so each expectation depends on the calls before it.
 */
#include <gtest/gtest.h>

#include "platform/IniFile.h"

TEST(IniFileReplaceSection, KeepsThePlaceAndTakesTheNewKeys) {
  TMemIniFile ini;
  ini.SetText("[A]\nx=1\n[B]\nk1=old\nk2=old\n[C]\ny=2\n");
  using V = std::vector<std::pair<std::string_view, std::string_view>>;

  ini.ReplaceSection("b", V{{"k1", "new"}, {"k2", ""}});  // same keys: values only
  EXPECT_EQ(ini.GetText(), "[A]\r\nx=1\r\n\r\n[B]\r\nk1=new\r\nk2=\r\n\r\n[C]\r\ny=2\r\n\r\n");

  ini.ReplaceSection("B", V{{"K3", "3"}, {"k1", "again"}});  // other keys: rebuilt, looked up without case
  EXPECT_EQ(ini.ReadSection("B"), (std::vector<std::string>{"K3", "k1"}));
  EXPECT_EQ(ini.ReadString("B", "k3", ""), "3");
  EXPECT_EQ(ini.ReadString("B", "K1", ""), "again");
  EXPECT_FALSE(ini.ValueExists("B", "k2"));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B", "C"}));

  // "\r" and "\n" each become a space, hence two in the result; left alone, "x=1" would read back
  // as a key of its own.
  ini.ReplaceSection("D", V{{"z", "9\r\nx=1"}, {"a=b", "2"}});  // as WriteString: one line, no unreadable key
  EXPECT_EQ(ini.ReadString("D", "z", ""), "9  x=1");
  EXPECT_EQ(ini.ReadSection("D"), std::vector<std::string>{"z"});
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B", "C", "D"}));
  // An empty list removes the keys but not the section.
  ini.ReplaceSection("A", V{});
  EXPECT_TRUE(ini.SectionExists("A"));
  EXPECT_TRUE(ini.ReadSection("A").empty());
}
