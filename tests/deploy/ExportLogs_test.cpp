/*
 * Exports log lines and archive rows to files and compares the exact bytes, CRLF line ends
 * included. Format 1 writes .txt and format 2 .csv, replacing whatever extension the caller gave.
 * After a successful export the asker is called once, and a yes hands the file to the shell open
 * handler. The fixture replaces both with recorders, so Questions and Opened show whether a run
 * got that far.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "deploy/exports/ExportIOLog.h"
#include "deploy/exports/ExportLog.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::string Read(const std::string& path) {
  std::string s;
  ReadWholeFile(path, s);
  return s;
}

class LogExports : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = MakeTestDir("logexports");
    // The handler is global and captures this fixture, so TearDown must remove it before the
    // fixture is destroyed.
    SetShellOpenHandler([this](const std::string& target) {
      Opened.push_back(target);
      return true;
    });
  }
  void TearDown() override { SetShellOpenHandler({}); }
  // The returned asker notes the question in Questions and gives the fixed answer. It refers to
  // the fixture, so it must not outlive it.
  TExportAsker Answer(bool yes) {
    return [this, yes](const std::string& question) {
      Questions.push_back(question);
      return yes;
    };
  }
  std::string Dir;
  std::vector<std::string> Questions, Opened;
};

TEST_F(LogExports, TheEventLogIsWrittenInUtf8AsTheArchiveIsAndOpenedOnYes) {
  const std::vector<std::string> lines{" 5.03.2011  14:07:09.250    Světlo kuchyň", "druhý"};
  TExportLog exporter(nullptr, &lines, Answer(true));
  EXPECT_EQ(exporter.GetFilter(), "text soubor|*.txt");
  // A folder that does not exist yet is made; the extension becomes ".txt".
  ASSERT_TRUE(exporter.Export(Dir + "/new/sub/modulelist", 1)) << exporter.LastError();
  const std::string file = Dir + "/new/sub/modulelist.txt";
  EXPECT_EQ(Read(file), " 5.03.2011  14:07:09.250    Světlo kuchyň\r\ndruhý\r\n");
  EXPECT_EQ(Questions, std::vector<std::string>{"Přejete si otevřít exportovaný soubor?"});
  // The shell receives the final path with the new extension, not the one passed to Export.
  EXPECT_EQ(Opened, std::vector<std::string>{file});
}

TEST_F(LogExports, EmptyListsGiveEmptyFilesAndStillAsk) {
  const std::vector<std::string> none;
  // An empty list is a valid export that makes an empty file and asks its question. A null list or
  // null settings, tested further down, make Export return false before it asks.
  TExportLog log(nullptr, &none, Answer(false));
  ASSERT_TRUE(log.Export(Dir + "/empty.log", 1));
  EXPECT_EQ(Read(Dir + "/empty.txt"), "");
  const std::vector<TExportRow> rows;
  TMemIniFile global;
  TExportIOLog archive(nullptr, &rows, &global, Answer(false));
  ASSERT_TRUE(archive.Export(Dir + "/empty", 2));
  EXPECT_EQ(Read(Dir + "/empty.csv"), "");
  EXPECT_EQ(Questions.size(), 2u);
  EXPECT_TRUE(Opened.empty());
  // Nothing to write at all: false, no question.
  TExportLog nothing(nullptr, nullptr, Answer(true));
  EXPECT_FALSE(nothing.Export(Dir + "/x", 1));
  TExportIOLog noSettings(nullptr, &rows, nullptr, Answer(true));
  EXPECT_FALSE(noSettings.Export(Dir + "/x", 1));
  EXPECT_EQ(Questions.size(), 2u);
}

TEST_F(LogExports, ArchiveRowsAsTextAndAsCsvInUtf8) {
  // The third row has one cell where two are needed. Writing stops there, so the complete fourth
  // row is missing from both expected files as well.
  const std::vector<TExportRow> rows{{" 5.03.2011 14:07:09.250", {"Teplota obývák", "21.500000"}},
                                     {"??", {"a;;b", "say \"hi\""}},
                                     {"short row", {"only one"}},
                                     {"after the short row", {"x", "y"}}};
  TMemIniFile global;
  // A separator of two characters shows that it is matched as a whole: "a;;b" contains it and is
  // quoted. Quotes inside a field are doubled, so say "hi" becomes "say ""hi""". The tab-separated
  // text format changes neither.
  global.WriteString("CSV", "Separator", ";;");
  TExportIOLog exporter(nullptr, &rows, &global);
  EXPECT_EQ(exporter.GetFilter(), "textový soubor|*.txt|formatovaný text|*.csv");
  ASSERT_TRUE(exporter.Export(Dir + "/archive.dat", 1));
  EXPECT_EQ(Read(Dir + "/archive.txt"),
            " 5.03.2011 14:07:09.250\tTeplota obývák\t21.500000\r\n??\ta;;b\tsay \"hi\"\r\n");
  ASSERT_TRUE(exporter.Export(Dir + "/archive.dat", 2));
  EXPECT_EQ(Read(Dir + "/archive.csv"),
            " 5.03.2011 14:07:09.250;;Teplota obývák;;21.500000\r\n??;;\"a;;b\";;\"say \"\"hi\"\"\"\r\n");
}

TEST_F(LogExports, AFileThatCannotBeWrittenIsAFailureWithItsReason) {
  // A directory already has the name the exporter will use, so the file cannot be opened for
  // writing. No question may follow such a failure.
  std::filesystem::create_directory(Dir + "/taken.txt");
  const std::vector<std::string> lines{"x"};
  TExportLog exporter(nullptr, &lines, Answer(true));
  EXPECT_FALSE(exporter.Export(Dir + "/taken", 1));
  EXPECT_FALSE(exporter.LastError().empty());
  EXPECT_TRUE(Questions.empty());
  EXPECT_EQ(CsvField("plain", ","), "plain");
  // A line break forces quotes even though the field holds no separator.
  EXPECT_EQ(CsvField("two\nlines", ","), "\"two\nlines\"");
}

TEST_F(LogExports, TheViewersLinesAsCsvOfDateAndTextInUtf8) {
  // The lines split at the gap of four spaces, so the two spaces between date and time stay within
  // the first field. A line without the gap goes whole into the first field and leaves the second
  // empty: "no gap;".
  const std::vector<std::string> lines{" 5.03.2011  14:07:09.250    Světlo; kuchyň", "d.m.r hh:mm:ss    \"x\"", "no gap"};
  TExportLog exporter(nullptr, &lines, Answer(false));
  ASSERT_TRUE(exporter.ExportToCSV(Dir + "/csv/sub/log.txt", ";")) << exporter.LastError();
  EXPECT_EQ(Read(Dir + "/csv/sub/log.csv"),
            " 5.03.2011  14:07:09.250;\"Světlo; kuchyň\"\r\nd.m.r hh:mm:ss;\"\"\"x\"\"\"\r\nno gap;\r\n");
  EXPECT_EQ(Questions.size(), 1u);
  std::filesystem::create_directory(Dir + "/taken.csv");
  EXPECT_FALSE(exporter.ExportToCSV(Dir + "/taken", ";"));
  EXPECT_FALSE(exporter.LastError().empty());
  // The count is still 1 from the export that worked, so the failed one asked nothing.
  EXPECT_EQ(Questions.size(), 1u);
}

}  // namespace
