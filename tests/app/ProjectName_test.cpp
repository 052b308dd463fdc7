/*
 * Compares the quick reading of a project's name with a full load of the same file. Each case is
 * written to its own file and read by ReadProjectName and by TMemIniFile, and the two must agree,
 * so the INI class sets the rules for odd headers, line ends and repeated sections.
 */
#include "app/ProjectName.h"

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace {
struct TNameCase {
  const char* Name;
  std::string Text;
  std::string Expected;
};

// Adds whole lines until the size is reached, so the result may be a little longer than asked and
// always ends in a line end, ready for a header or key to follow.
std::string Padding(const char* section, std::size_t bytes) {
  std::string s = std::string("[") + section + "]\r\n";
  for (int i = 0; s.size() < bytes; ++i) s += "KEY" + std::to_string(i) + "=" + std::string(40, 'x') + "\r\n";
  return s;
}
}  // namespace

// The name read from the section alone is the one a full load of the file gives.
TEST(ReadProjectName, ReadsWhatTheWholeFileWouldGive) {
  const std::string big = Padding("PLANS", 200000);
  // In the case with semicolons, 21 bytes of header and name, 65513 semicolons and a two-byte line
  // end make 65536, so the second SETUP header starts exactly at that offset.
  const TNameCase cases[] = {
      {"section first", "[SETUP]\r\nNAME=Hala\r\n[PLANS]\r\nPLAN1=plan1\r\n", "Hala"},
      {"section first, longer than the first bytes read", Padding("SETUP", 70000) + "NAME=Sklep\r\n[PLANS]\r\n" + big,
       "Sklep"},
      {"next header cut by the first bytes read", "[SETUP]\r\nNAME=Půda\r\n" + std::string(65536 - 23, ';') +
                                                      "\r\n[SETUP]\r\nNAME=not this\r\n", "Půda"},
      {"section last, past several chunks", big + "[SETUP]\r\nNAME=Sklad\r\n", "Sklad"},
      {"no line end after the name", "[PLANS]\r\n[SETUP]\r\nNAME=Dílna", "Dílna"},
      {"byte-order mark", "\xEF\xBB\xBF[SETUP]\r\nNAME=Garáž\r\n", "Garáž"},
      {"section name in lower case, blanks around", "  [setup]  \nNAME=Dvůr\n", "Dvůr"},
      {"lone CR line ends", "[SETUP]\rID=1\rNAME=Půda\r[PLANS]\r", "Půda"},
      {"no NAME", "[SETUP]\r\nUseE2Struct=1\r\n[PLANS]\r\nNAME=not this\r\n", "project.oxrm"},
      {"no SETUP", "[PLANS]\r\nNAME=not this\r\n", "project.oxrm"},
      {"two SETUP sections", "[SETUP]\r\nNAME=first\r\n[PLANS]\r\n[SETUP]\r\nNAME=second\r\n", "first"},
      {"empty file", "", "project.oxrm"},
      {"brackets that open no header", "[PLANS]\r\nA=[SETUP]\r\n [SETUP] x\r\n\t[SETUP]\r\nNAME=Sklep\r\n", "Sklep"},
      {"header text inside the section", "[SETUP]\r\nNOTE=x [PLANS]\r\nNAME=Kotelna\r\n[PLANS]\r\n", "Kotelna"},
      {"header without its line end", "[PLANS]\r\nPLAN1=x\r\n[SETUP]", "project.oxrm"},
  };
  const std::string dir = MakeTestDir("project-names");
  int i = 0;
  for (const TNameCase& c : cases) {
    const std::string file = dir + "/p" + std::to_string(i++) + ".oxrm";
    ASSERT_TRUE(WriteFileAtomic(file, c.Text));
    const std::string whole = TMemIniFile(file).ReadString("SETUP", "NAME", "project.oxrm");
    // Agreement alone would let both readers be wrong in the same way, hence the second check
    // against the written-out name.
    EXPECT_EQ(ReadProjectName(file, "project.oxrm"), whole) << c.Name;
    EXPECT_EQ(whole, c.Expected) << c.Name;
  }
}

TEST(ReadProjectName, AMissingFileGivesTheDefault) {
  // A file that does not exist is no error; the caller's default comes back unchanged.
  EXPECT_EQ(ReadProjectName(MakeTestDir("project-names-missing") + "/none.oxrm", "none.oxrm"), "none.oxrm");
}
