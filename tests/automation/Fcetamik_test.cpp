/*
 * Checks reading and writing the list of infrared codes kept in a file beside the project. Each
 * code takes two numbered keys, one for the caption and one holding the ID and the code separated
 * by semicolons. Loading goes up through the numbers and builds the list, and saving writes it
 * back numbered by position.
 */
#include "automation/Fcetamik.h"

#include <gtest/gtest.h>

#include "AutomationTestFiles.h"

TEST(LoadIRCodes, GapEndsTheListAndIsLogged) {
  std::string project = TestProject("ir_gap");
  // Number 002 is missing, so the list ends after two codes, and the log names the stranded key of
  // 003. The second record has an empty code field, which loads as an empty Code.
  PutFile(IRCodes_FileName(project),
          "[IRCodes]\r\nIR000__Caption=A\r\nSMS000__PAR1={A};0A0B0C;\r\nIR001__Caption=B\r\nSMS001__PAR1={B};;\r\n"
          "IR003__Caption=D\r\nSMS003__PAR1={D};FFFFFF;\r\n");
  CapturedDebugLines log;
  TIRCodeList list = LoadIRCodes(project);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->Caption, "A");
  EXPECT_EQ(list[0]->ID, "{A}");
  EXPECT_EQ(list[0]->Code, "0A0B0C");
  EXPECT_EQ(list[1]->Code, "");
  EXPECT_TRUE(log.Contains("IR003__Caption"));
}

TEST(LoadIRCodes, EmptyCaptionAndEmptyID) {
  std::string project = TestProject("ir_empty");
  std::string text = "[IRCodes]\r\n";
  // Codes 0 to 3 are complete. The last one has a caption of two blanks and no ID, so its name is
  // made from its index and its ID is a new GUID of 38 characters, braces included.
  for (int n = 0; n < 5; ++n)
    text += "IR00" + std::to_string(n) + "__Caption=" + (n == 4 ? "  " : "C") + "\r\nSMS00" + std::to_string(n) +
            "__PAR1=" + (n == 4 ? "" : "{X};") + "\r\n";
  PutFile(IRCodes_FileName(project), text);
  TIRCodeList a = LoadIRCodes(project);
  TIRCodeList b = LoadIRCodes(project);
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[4]->Caption, "IRCodeName4");
  EXPECT_EQ(a[4]->ID.size(), 38u);
  EXPECT_NE(a[4]->ID, b[4]->ID);  // not written back: a new GUID at every load
  EXPECT_EQ(a[3]->ID, "{X}");
}

TEST(IRCodes, ThousandAndFirstCodeRoundTrips) {
  std::string project = TestProject("ir_1001");
  TIRCodeList list;
  // Numbers are padded to three digits, so index 1000 is the first with four and shows that
  // neither direction stops at 999.
  for (int n = 0; n < 1001; ++n) {
    auto c = std::make_unique<TIRCode>();
    c->Caption = "Code " + std::to_string(n);
    c->ID = "{ID" + std::to_string(n) + "}";
    // For index 1000 the remainder is 0, which gives "00FF00".
    c->Code = "00FF" + std::to_string(n % 10) + "0";
    list.push_back(std::move(c));
  }
  ASSERT_TRUE(SaveIRCodes(project, &list));
  std::string text = FileText(IRCodes_FileName(project));
  EXPECT_NE(text.find("IR1000__Caption=Code 1000\r\nSMS1000__PAR1={ID1000};00FF00;\r\n"), std::string::npos);
  EXPECT_NE(text.find("IR000__Caption=Code 0\r\n"), std::string::npos);
  TIRCodeList back = LoadIRCodes(project);
  ASSERT_EQ(back.size(), 1001u);
  EXPECT_EQ(back[1000]->Caption, "Code 1000");
  EXPECT_EQ(back[1000]->ID, "{ID1000}");
  EXPECT_EQ(back[1000]->Code, "00FF00");
}

TEST(IRCodes, Cp1250BytesKeptByteForByte) {
  std::string project = TestProject("ir_cp1250");
  // "Žaluzie kuchyň" with Ž 0x8E and ň 0xF2 in CP1250
  const std::string file =
      "[Other]\r\nx=1\r\n\r\n[IRCodes]\r\nIR000__Caption=\x8E"
      "aluzie kuchy\xF2\r\nSMS000__PAR1={A};123456;\r\n\r\n";
  PutFile(IRCodes_FileName(project), file);
  TIRCodeList list = LoadIRCodes(project);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Caption, "Žaluzie kuchyň");
  ASSERT_TRUE(SaveIRCodes(project, &list));
  // Captions are UTF-8 in memory and CP1250 on disk. Saving also has to keep the foreign section
  // in front.
  EXPECT_EQ(FileText(IRCodes_FileName(project)), file);
}

TEST(IRCodes, MissingFileAndFailedWrite) {
  std::string project = TestProject("ir_missing");
  EXPECT_TRUE(LoadIRCodes(project).empty());
  // Without a list nothing is written, not even an empty file.
  EXPECT_FALSE(SaveIRCodes(project, nullptr));
  EXPECT_FALSE(FileExists(IRCodes_FileName(project)));
  // A folder at the file's path makes the write fail.
  ASSERT_TRUE(ForceDirectories(IRCodes_FileName(project)));
  TIRCodeList list;
  list.push_back(std::make_unique<TIRCode>());
  EXPECT_FALSE(SaveIRCodes(project, &list));
}
