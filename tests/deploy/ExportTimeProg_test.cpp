/*
 * Builds small weekly and date-range programs by hand, exports them in each tested format and
 * looks for exact fragments in what was written. The fixture owns the program list, the settings
 * and a test folder, and hands out exporters that point at the list and the settings, so programs
 * added later are still seen. Text lookups answer with their own key in brackets, so an
 * expectation such as "[lblBegin]" shows which key was asked for. Charts are checked by
 * recomputing the layout from the font and sampling pixels. External converters are used where
 * they are installed.
 */
#include "deploy/exports/ExportTimeProg.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFontMetrics>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BuiltInLanguage.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/LocaleNames.h"
#include "platform/Shell.h"
#include "tests/plans/GuiApp.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The result of ReadWholeFile is dropped, so a failed read shows up in the expectations on the
// text. The Cancel case below relies on this, as it reads a file that was not written.
std::string Read(const std::string& path) {
  std::string s;
  ReadWholeFile(path, s);
  return s;
}

// Temperature program: every day comfort from 06:00, minimum from 22:00, the other points at the
// end of the day with the minimum; an odd level at point 2 of Monday.
std::unique_ptr<TCasovyProgram> Temperature(const std::string& caption) {
  auto p = std::make_unique<TCasovyProgram>(tpTeplota, false);
  p->Caption = caption;
  for (auto& day : p->Days)
    for (int j = 0; j < 8; ++j) {
      // Times are minutes from midnight: 360 is 06:00, 1320 is 22:00 and 1440 is the end of the
      // day, exported as 24:00.
      day[static_cast<size_t>(j)].TempTime = j == 0 ? 0 : j == 1 ? 360 : j == 2 ? 1320 : 1440;
      day[static_cast<size_t>(j)].TempLevel = j == 1 ? 100 : 25;
    }
  // 33 is none of the named levels 25, 50, 75 and 100, so this point must come out black and
  // without a mode, while its number is still exported.
  p->Days[0][2].TempLevel = 33;
  return p;
}

std::unique_ptr<TCasovyProgram> OnOff(const std::string& caption) {
  auto p = std::make_unique<TCasovyProgram>(tpOnOff, false);
  p->Caption = caption;
  for (auto& day : p->Days)
    for (int j = 0; j < 16; ++j) {
      // Point 0 is at midnight and point j at 480 + j minutes, so point 1 is 08:01 and point 2 is
      // 08:02. Distinct times let a test recognise a single point.
      day[static_cast<size_t>(j)].OnOffTime = static_cast<uint16_t>(j == 0 ? 0 : 480 + j);
      // Point 1 alone is switched on; 50 is the off level of an on/off program, though the same
      // number names a heating level in a temperature program.
      day[static_cast<size_t>(j)].OnOffValue = j == 1 ? 100 : 50;
    }
  return p;
}

// Takes the start day and month, then the end day and month, with months counted from 1. The end
// may lie before the start in the calendar: 1, 11, 28, 2 runs over the turn of the year.
std::unique_ptr<TCasovyProgram> Sector(const std::string& caption, int sd, int sm, int ed, int em) {
  auto p = std::make_unique<TCasovyProgram>(tpSector, false);
  p->Caption = caption;
  // The casts are required because list initialisation refuses to narrow an int variable to
  // uint8_t.
  p->TimeSector = {0, static_cast<uint8_t>(sd), static_cast<uint8_t>(sm), static_cast<uint8_t>(ed), static_cast<uint8_t>(em)};
  return p;
}

// Shared state of the export tests. Programs owns the program objects, so the raw pointers given
// to Selected and DrawChart stay valid while the list keeps them.
class TimeProgExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs an application object before fonts can be measured or drawn, which the chart tests
    // do.
    EnsureGuiApp();
    Dir = MakeTestDir("timeprog");
    // The separator contains the space, which is why the CSV expectations have "; " between
    // fields.
    Global.WriteString("CSV", "Separator", "; ");
  }
  void Add(std::unique_ptr<TCasovyProgram> p) {
    // The caption is copied before the move, because p is null once the list has taken the object.
    const std::string caption = p->Caption;
    Programs.push_back({caption, std::move(p)});
  }
  // The exporter holds pointers to the fixture's Programs and Global, and its question handler
  // captures the fixture, so it must not outlive the test. The answer is fixed per exporter; use a
  // new one to test another answer.
  TExportTimeProg Exporter(TExportChoice answer = TExportChoice::Yes) {
    TExportTimeProg e(nullptr, [](std::string_view, std::string_view key) { return "[" + std::string(key) + "]"; });
    // Day and month names are set by hand, which keeps the expected texts independent of the text
    // provider.
    e.DayNames = {"Pondělí", "Úterý", "Středa", "Čtvrtek", "Pátek", "Sobota", "Neděle"};
    e.MonthNames = {"leden", "únor", "březen", "duben", "květen", "červen",
                    "červenec", "srpen", "září", "říjen", "listopad", "prosinec"};
    e.Programs = &Programs;
    e.Ini = &Global;
    // Records the caption of each question, so a test can tell that the user was asked and under
    // which title.
    e.AskAll = [this, answer](const std::string&, const std::string& caption) {
      Asked.push_back(caption);
      return answer;
    };
    return e;
  }
  std::string Dir;
  TMemIniFile Global;
  TTimeProgList Programs;
  std::vector<std::string> Asked;
};

TEST_F(TimeProgExport, TheQuestionDecidesWhatIsWritten) {
  Add(Temperature("Obývák"));
  Add(OnOff("Zahrada"));
  // Yes exports both programs even with one selected, and No exports the selection. No without a
  // selection still exports both, and Cancel makes the export return false.
  struct Case {
    TExportChoice Answer;
    bool Select;
    bool Written, Both;
  } cases[] = {{TExportChoice::Yes, true, true, true}, {TExportChoice::No, true, true, false},
               {TExportChoice::No, false, true, true}, {TExportChoice::Cancel, false, false, false}};
  int n = 0;
  for (const Case& c : cases) {
    TExportTimeProg e = Exporter(c.Answer);
    // The second program is the selected one, so an export that merely took the first entry of the
    // list would be noticed.
    e.Selected = c.Select ? Programs[1].Object.get() : nullptr;
    // A new name for each case keeps the output of an earlier case from satisfying a later one.
    const std::string file = Dir + "/q" + std::to_string(n++);
    // Format 4 is CSV. Export adds the extension itself, so the name is passed without one.
    EXPECT_EQ(e.Export(file, 4), c.Written);
    const std::string csv = Read(file + ".csv");
    EXPECT_EQ(csv.find("Obývák") != std::string::npos, c.Both);
    EXPECT_EQ(csv.find("Zahrada") != std::string::npos, c.Written);
  }
  EXPECT_EQ(Asked.front(), "[frmTimePrograms]");
}

TEST_F(TimeProgExport, EmptyListsWriteOnlyTheFrames) {
  TExportTimeProg e = Exporter();
  ASSERT_TRUE(e.ExportToHTML(Dir + "/empty.html"));
  const std::string html = Read(Dir + "/empty.html");
  EXPECT_TRUE(html.ends_with("  <body> <font face='Arial' size='2'>\r\n  </font></body>\r\n</html>\r\n"));
  ASSERT_TRUE(e.ExportToCSV(Dir + "/empty.csv"));
  // The CSV has no heading line, so an empty list gives an empty file.
  EXPECT_EQ(Read(Dir + "/empty.csv"), "");
  ASSERT_TRUE(e.ExportToXML(Dir + "/empty.xml"));
  const std::string xml = Read(Dir + "/empty.xml");
  EXPECT_NE(xml.find("  </LANG>\r\n</PROG_LIST>\r\n"), std::string::npos);
  // The day names are written into the XML even without programs, with Monday as index 0.
  EXPECT_NE(xml.find("    <DAY  index=\"0\"     value=\"Pondělí\" />"), std::string::npos);
  EXPECT_EQ(xml.find("<PRG"), std::string::npos);
  // The exporter reads its settings through Ini; without it the HTML export reports failure.
  e.Ini = nullptr;
  EXPECT_FALSE(e.ExportToHTML(Dir + "/none.html"));
}

TEST_F(TimeProgExport, LevelsTimesAndTextsInTheThreeTextFormats) {
  // The angle brackets in the caption check the escaping: HTML and XML must show them as
  // &lt;1&gt;.
  Add(Temperature("Obývák <1>"));
  Add(OnOff("Zahrada"));
  Add(Sector("Zima", 1, 11, 28, 2));
  TExportTimeProg e = Exporter();
  ASSERT_TRUE(e.ExportToHTML(Dir + "/p.html"));
  const std::string html = Read(Dir + "/p.html");
  EXPECT_NE(html.find("  <H2>Obývák &lt;1&gt;</H2>"), std::string::npos);
  // This is Monday's point with level 33: its time is shown, but the text is empty and the colour
  // falls back to black.
  EXPECT_NE(html.find("    <td>22:00<BR><font color=\"black\"><strong></strong></font></td>"), std::string::npos);
  EXPECT_NE(html.find("    <td>24:00<BR>"), std::string::npos);
  EXPECT_NE(html.find("    : 32.0°C<br>"), std::string::npos);  // cooling minimum first, label empty here
  EXPECT_NE(html.find("[lblBegin] : 1.listopad<br>[lblEnd] : 28.únor<br>  </font></body>"), std::string::npos);
  ASSERT_TRUE(e.ExportToCSV(Dir + "/p.csv"));
  const std::string csv = Read(Dir + "/p.csv");
  // Each point gives a time and a level text. The temperature texts are empty in this setup, which
  // leaves an empty field after each time.
  EXPECT_NE(csv.find("Pondělí; 00:00; ; 06:00; ; 22:00; ; 24:00; "), std::string::npos);
  EXPECT_NE(csv.find("; 08:01; zap; 08:02; vyp"), std::string::npos);
  EXPECT_NE(csv.find("1.listopad; 28.únor\r\n\r\n"), std::string::npos);
  ASSERT_TRUE(e.ExportToXML(Dir + "/p.xml"));
  const std::string xml = Read(Dir + "/p.xml");
  EXPECT_NE(xml.find("  <PRG name=\"Obývák &lt;1&gt;\" prgtype=\"0\">"), std::string::npos);
  EXPECT_NE(xml.find("    <SET type=\"KLIM_NORM\" value=\"28.0\" />"), std::string::npos);
  // The XML keeps the raw level in pct, so 33 survives although mode is empty.
  EXPECT_NE(xml.find("      <ITEM time=\"22:00\" prgtype=\"0\" mode=\"\" pct=\"33\"/>"), std::string::npos);
  EXPECT_NE(xml.find("      <ITEM time=\"08:02\" prgtype=\"1\" mode=\"MODE_OFF\" pct=\"50\"/>"), std::string::npos);
  // The XML gives the month as the number 11, where HTML and CSV print the name "listopad".
  EXPECT_NE(xml.find("  <ITEM type=\"START\" day=\"1\" month=\"11\" />"), std::string::npos);
  // The stylesheet is written over an older one and turns the XML into the table cells.
  std::ofstream(Dir + "/timeprog.xsl") << "old";
  // The second export finds "old" in timeprog.xsl and must replace it, or the XML would be shown
  // through an outdated stylesheet.
  ASSERT_TRUE(e.ExportToXML(Dir + "/p.xml"));
  EXPECT_NE(Read(Dir + "/timeprog.xsl").find("xsl:stylesheet"), std::string::npos);
  // The transformation is checked just where xsltproc is found; the checks above hold without it.
  if (std::system("command -v xsltproc >/dev/null") == 0) {
    ASSERT_EQ(std::system(("xsltproc -o " + Dir + "/x.html " + Dir + "/timeprog.xsl " + Dir + "/p.xml").c_str()), 0);
    const std::string shown = Read(Dir + "/x.html");
    EXPECT_NE(shown.find("<h2>Obývák &lt;1&gt;</h2>"), std::string::npos);
    EXPECT_NE(shown.find("<td><b>Pondělí</b></td>"), std::string::npos);
    EXPECT_NE(shown.find("22:00<br><font color=\"black\">"), std::string::npos);
  }
}

TEST_F(TimeProgExport, TheXmlExportOffersToOpenAPageThatShowsItsPrograms) {
  Add(Temperature("Obývák"));
  TExportTimeProg e = Exporter();
  e.AskOpen = [](const std::string&) { return true; };
  std::vector<std::string> opened;
  // The handler takes the place of the system's opener, so the test records the target and no
  // browser starts.
  SetShellOpenHandler([&](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  const bool ok = e.Export(Dir + "/programs", 5);
  // The handler refers to the local list opened, so it is removed before the assertions: a failing
  // ASSERT leaves the function at once and would leave a dangling reference behind.
  SetShellOpenHandler({});
  ASSERT_TRUE(ok);
  const std::string xml = Read(Dir + "/programs.xml");
  // The stylesheet is named without a folder, so the XML finds it beside itself wherever the two
  // are moved together.
  EXPECT_NE(xml.find("<?xml-stylesheet type=\"text/xsl\" href=\"timeprog.xsl\" version=\"1.0\"?>"), std::string::npos);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].ends_with("/programs.html")) << opened[0];
  EXPECT_NE(opened[0], Dir + "/programs.html");  // nothing of the user's beside the export
  EXPECT_FALSE(FileExists(Dir + "/programs.html"));
  const std::string page = Read(opened[0]);
  EXPECT_NE(page.find("<H2>Obývák</H2>"), std::string::npos) << page;
  // The opened page is finished HTML, not the XML with its stylesheet reference, so showing it
  // needs no transformation in the browser.
  EXPECT_EQ(page.find("xml-stylesheet"), std::string::npos);
  // Without a Yes no page is made.
  std::filesystem::remove(opened[0]);
  e.AskOpen = [](const std::string&) { return false; };
  ASSERT_TRUE(e.Export(Dir + "/programs", 5));
  // The earlier page was removed first, so a file under this name could only come from the second
  // export.
  EXPECT_FALSE(FileExists(opened[0]));
}

TEST_F(TimeProgExport, MonthNamesAreThoseOfTheLanguageNotOfTheLocale) {
  Add(Sector("Léto", 15, 6, 1, 9));
  const auto czech = BuiltInLanguage(1029);
  // The element type is written out because a language pointer and nullptr have to share one pair
  // type. The second pair tests the English names used without a language.
  for (const auto& [language, june] : {std::pair<TGlobalTextProvider*, std::string>{czech.get(), "červen"}, {nullptr, "June"}}) {
    // Built directly and not through Exporter(), which would overwrite the month names that the
    // constructor chose and that are tested here.
    TExportTimeProg e(language);
    e.Programs = &Programs;
    e.Ini = &Global;
    // Names are indexed from 0, so June is 5, while the sector stores it as month 6.
    EXPECT_EQ(e.MonthNames[5], june);
    ASSERT_TRUE(e.ExportToCSV(Dir + "/sector.csv"));
    EXPECT_NE(Read(Dir + "/sector.csv").find("15." + june), std::string::npos) << Read(Dir + "/sector.csv");
  }
}

TEST_F(TimeProgExport, LevelFunctions) {
  // Kind 0 is temperature, 1 is on/off and 2 a sector. A level has a meaning only together with
  // its kind: 50 is "blue" for kind 0 but off for kind 1, and 100 has no mode for kind 2.
  struct Case {
    uint32_t Kind;
    uint16_t Level;
    const char *Colour, *Mode;
    QColor Fill;
  } cases[] = {{0, 100, "red", "MODE_COM", QColor(0, 128, 0)},  {0, 75, "green", "MODE_NORM", QColor(0, 255, 0)},
               {0, 50, "blue", "MODE_UTL", QColor(0, 255, 255)}, {0, 25, "black", "MODE_MIN", QColor(255, 170, 170)},
               {0, 33, "black", "", Qt::black},                  {1, 100, "red", "MODE_ON", QColor(0, 128, 0)},
               {1, 50, "black", "MODE_OFF", QColor(255, 170, 170)}, {2, 100, "black", "", Qt::black}};
  TExportTimeProg e = Exporter();
  for (const Case& c : cases) {
    EXPECT_STREQ(TExportTimeProg::LevelColorName(c.Kind, c.Level), c.Colour);
    EXPECT_STREQ(TExportTimeProg::LevelModeCode(c.Kind, c.Level), c.Mode);
    EXPECT_EQ(TExportTimeProg::LevelColor(c.Kind, c.Level), c.Fill);
  }
  EXPECT_EQ(e.LevelText(1, 50), "vyp");
  EXPECT_EQ(e.LevelText(0, 33), "");
}

TEST_F(TimeProgExport, TheChartFollowsItsMeasures) {
  TExportTimeProg e = Exporter();
  // The layout depends on the default font, so the test measures with the same font and does not
  // rely on fixed sizes.
  const QFontMetrics fm{QFont()};
  const int R = fm.height() + 10;
  int L = 0, widestMonth = 0;
  for (const std::string& d : e.DayNames) L = std::max(L, fm.horizontalAdvance(QString::fromStdString(d)));
  for (const std::string& m : e.MonthNames) widestMonth = std::max(widestMonth, fm.horizontalAdvance(QString::fromStdString(m)));
  // L is the width of one column: the wider of the widest day name and the widest month name plus
  // 10, then 20 more.
  L = std::max(L, widestMonth + 10) + 20;
  auto temp = Temperature("T");
  const QImage chart = e.DrawChart(temp.get());
  ASSERT_FALSE(chart.isNull());
  // The width must hold both kinds of chart: a day of 720 pixels with its margins, or twelve month
  // columns of L with 40 pixels on either side.
  EXPECT_EQ(chart.width(), std::max(L + 760, 12 * L + 80));
  EXPECT_EQ(chart.height(), 4 * R + 300);
  // OXR_CHART_PNG can name a place to keep the picture for viewing; the checks below use the image
  // in memory.
  chart.save(QString::fromStdString(std::string(std::getenv("OXR_CHART_PNG") ? std::getenv("OXR_CHART_PNG") : Dir + "/chart.png")));
  // Tuesday's row: before 06:00 the level carried from Monday's last point (minimum), comfort from
  // 06:00 (x = L + 180) to 22:00 (x = L + 660).
  const int row = 31 * 1 + 40 + 2;
  // Two minutes take one pixel. L + 90 is therefore 03:00, L + 305 is 10:10 and L + 700 is 23:20,
  // one sample on each side of both switching points.
  EXPECT_EQ(chart.pixelColor(L + 90, row + 26), QColor(255, 170, 170));
  EXPECT_EQ(chart.pixelColor(L + 305, row + 26), QColor(0, 128, 0));
  EXPECT_EQ(chart.pixelColor(L + 700, row + 26), QColor(255, 170, 170));
  // The axis is black from L to L + 720 and the day ends at L + 720.
  EXPECT_EQ(chart.pixelColor(L + 5, 258), QColor(Qt::black));
  EXPECT_EQ(chart.pixelColor(L + 715, 258), QColor(Qt::black));
  EXPECT_EQ(chart.pixelColor(L + 725, row + 26), QColor(Qt::white));
  // A sector from 1 November to 28 February: two bars, nothing in summer.
  auto winter = Sector("Zima", 1, 11, 28, 2);
  const QImage s = e.DrawChart(winter.get());
  EXPECT_EQ(s.height(), 10 * R);
  // A month's centre is 40 + index * L + L / 2, with January as index 0. The samples in January
  // and December lie on the two separate bars of the sector that crosses the year's end.
  EXPECT_EQ(s.pixelColor(40 + L / 2, 3 * R + 2), QColor(0, 128, 0));         // January
  EXPECT_EQ(s.pixelColor(40 + 6 * L + L / 2, 3 * R + 2), QColor(0, 255, 255));  // July
  EXPECT_EQ(s.pixelColor(40 + 11 * L + L / 2, 3 * R + 2), QColor(0, 128, 0));    // December
  auto year = Sector("Rok", 1, 1, 31, 12);
  const QImage y = e.DrawChart(year.get());
  // The same July position that lay outside the winter sector must be filled when the sector
  // covers the whole year.
  EXPECT_EQ(y.pixelColor(40 + 6 * L + L / 2, 3 * R + 2), QColor(0, 128, 0));
  EXPECT_TRUE(e.DrawChart(nullptr).isNull());
}

TEST_F(TimeProgExport, PicturesStackAndThePreviewWritesNothing) {
  Add(Temperature("A"));
  Add(Sector("B", 1, 1, 31, 12));
  TExportTimeProg e = Exporter();
  ASSERT_TRUE(e.Export(Dir + "/all", 1)) << e.LastError();
  QImage back(QString::fromStdString(Dir + "/all.bmp"));
  ASSERT_FALSE(back.isNull());
  // The pictures are stacked without a gap, so the height of the file is the sum of both chart
  // heights.
  EXPECT_EQ(back.height(), e.DrawChart(Programs[0].Object.get()).height() + e.DrawChart(Programs[1].Object.get()).height());
  int previews = 0;
  e.Preview = true;
  e.Selected = Programs[0].Object.get();
  e.ShowPreview = [&](const QImage& image) { previews += image.isNull() ? 0 : 1; };
  // A preview returns false although the image was handed to ShowPreview: the result says whether
  // something was written, not whether drawing worked.
  EXPECT_FALSE(e.Export(Dir + "/preview.bmp", 1));
  EXPECT_EQ(previews, 1);
  EXPECT_FALSE(FileExists(Dir + "/preview.bmp"));
  // Too many programs for one picture: refused with a reason.
  for (int i = 0; i < 100; ++i) Add(Temperature("X"));
  e.Preview = false;
  e.Selected = nullptr;
  // The list now holds 101 temperature charts of 4 * R + 300 pixels each, which is more than
  // 34,000 pixels in height with any font.
  EXPECT_FALSE(e.ExportToBMP(Dir + "/huge.bmp"));
  EXPECT_NE(e.LastError().find("pixels high"), std::string::npos);
}

TEST(LocaleNames, MonthNamesComeFromTheLocale) {
  EXPECT_EQ(LongMonthNames("C")[0], "January");
  // An unknown locale falls back to the English names and does not fail.
  EXPECT_EQ(LongMonthNames("no_such_locale")[11], "December");
  // Without this skip the fallback would supply English names and the Czech expectation would fail
  // on systems that lack the locale.
  if (!newlocale(LC_TIME_MASK, "cs_CZ.UTF-8", nullptr)) GTEST_SKIP() << "cs_CZ.UTF-8 is not generated";
  EXPECT_EQ(LongMonthNames("cs_CZ.UTF-8")[1], "únor");
}

}  // namespace

#include "platform/Archive.h"

namespace {

// Unpacks the whole package and returns one entry. Give each package its own folder, or files of
// an earlier one could be read. EXPECT is used because ASSERT cannot leave a function that returns
// a value.
std::string Entry(const std::string& zip, const std::string& name, const std::string& dir) {
  EXPECT_TRUE(ZipExtract(zip, dir));
  return Read(dir + "/" + name);
}

// Counts occurrences that do not overlap, continuing after each match. The part must not be empty,
// since the search position would then stop advancing.
int Count(const std::string& s, const std::string& part) {
  int n = 0;
  for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size())) ++n;
  return n;
}

TEST_F(TimeProgExport, TheSpreadsheetIsAPackageWithASheetPerProgram) {
  Add(Temperature("Obývák"));
  Add(OnOff("Obývák"));  // the same caption twice: the second sheet gets " (2)"
  // The colon and the brackets become underscores in the sheet name, which gives "Zima_ _noc_".
  Add(Sector("Zima: [noc]", 1, 11, 28, 2));
  TExportTimeProg e = Exporter();
  // The older file is no zip archive, so the export has to replace it and cannot add to it.
  std::ofstream(Dir + "/t.ods") << "an older file";
  ASSERT_TRUE(e.Export(Dir + "/t", 3)) << e.LastError();
  std::vector<TZipEntryInfo> entries;
  ASSERT_TRUE(ZipList(Dir + "/t.ods", entries));
  ASSERT_FALSE(entries.empty());
  // OpenDocument wants the media type as the first entry and uncompressed, so that the file type
  // can be recognised from fixed byte positions.
  EXPECT_EQ(entries[0].Name, "mimetype");
  // The first local header: method 0 (stored), then the name and the media type in the clear.
  const std::string raw = Read(Dir + "/t.ods");
  ASSERT_GT(raw.size(), 40u);
  // In a zip local header the compression method is at bytes 8 and 9 and the name starts at byte
  // 30.
  EXPECT_EQ(raw[8], 0);
  EXPECT_EQ(raw[9], 0);
  EXPECT_EQ(raw.substr(30, 8), "mimetype");
  EXPECT_NE(raw.find("application/vnd.oasis.opendocument.spreadsheet"), std::string::npos);
  const std::string content = Entry(Dir + "/t.ods", "content.xml", Dir + "/unpacked");
  EXPECT_NE(content.find("table:name=\"Obývák\""), std::string::npos);
  EXPECT_NE(content.find("table:name=\"Obývák (2)\""), std::string::npos);
  EXPECT_NE(content.find("table:name=\"Zima_ _noc_\""), std::string::npos);
  EXPECT_NE(content.find("<text:p>32.0°C</text:p>"), std::string::npos);
  EXPECT_NE(content.find("<text:p>1.listopad</text:p>"), std::string::npos);
  EXPECT_NE(content.find("cell_BOLD"), std::string::npos);
  // The temperature sheet: 8 set-point rows, 2 empty ones, 7 day rows of 9 cells; on/off 7 of 17.
  const size_t first = content.find("<table:table table:name=\"Obývák\"");
  const size_t second = content.find("<table:table table:name=\"Obývák (2)\"");
  const size_t third = content.find("<table:table table:name=\"Zima");
  // Sheets follow the order of the programs, so the text between two table starts belongs to the
  // first of them.
  const std::string t = content.substr(first, second - first), o = content.substr(second, third - second);
  EXPECT_EQ(Count(t, "<table:table-row "), 17);
  // The set-point rows have 2 cells each and the day rows 9, the day name and 8 points: 16 + 63 =
  // 79. The two empty rows add none.
  EXPECT_EQ(Count(t, "<table:table-cell"), 8 * 2 + 7 * 9);
  EXPECT_EQ(Count(o, "<table:table-row "), 7);
  // An on/off day has 17 cells, its name and 16 points.
  EXPECT_EQ(Count(o, "<table:table-cell"), 7 * 17);
  // With UseDefaultFormat at 0 the sheet is written without any cell styles, which the absence of
  // "cell_" shows.
  Global.WriteInteger("ODS", "UseDefaultFormat", 0);
  ASSERT_TRUE(e.ExportToODS(Dir + "/plain.ods"));
  const std::string plain = Entry(Dir + "/plain.ods", "content.xml", Dir + "/plain");
  EXPECT_EQ(plain.find("cell_"), std::string::npos);
  EXPECT_EQ(plain.find("table:style-name=\"cell"), std::string::npos);
}

TEST_F(TimeProgExport, LibreOfficeConvertsTheSpreadsheetWithItsCells) {
  if (std::system("command -v soffice > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "LibreOffice is not installed (scripts/install-deps installs libreoffice-calc-nogui)";
  Add(Temperature("Obývák"));
  Add(OnOff("Světla"));
  TExportTimeProg e = Exporter();
  ASSERT_TRUE(e.Export(Dir + "/t", 3)) << e.LastError();
  // A profile of its own, so that no running office and no user's settings take part; UTF-8 out,
  // every sheet into a file of its own ("t-<sheet>.csv").
  const std::string cmd = "soffice -env:UserInstallation=file://" + Dir + "/office --headless --norestore "
                          "--convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' "
                          "--outdir '" + Dir + "/csv' '" + Dir + "/t.ods' > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // Returns one line counted from 0, without its line break.
  const auto row = [](const std::string& csv, int n) {
    std::size_t at = 0;
    for (int i = 0; i < n && at != std::string::npos; ++i) at = csv.find('\n', at) + 1;
    return at == std::string::npos ? std::string() : csv.substr(at, csv.find('\n', at) - at);
  };
  const std::string temperature = Read(Dir + "/csv/t-Obývák.csv"), onOff = Read(Dir + "/csv/t-Světla.csv");
  // The first set point, and Monday's row: comfort from 06:00, minimum from 22:00.
  EXPECT_EQ(row(temperature, 0), ",32.0°C,,,,,,,") << temperature;
  EXPECT_EQ(row(temperature, 10), "Pondělí,00:00,06:00,22:00,24:00,24:00,24:00,24:00,24:00") << temperature;
  // rfind with position 0 tests the beginning of the line, so the remaining points of the day are
  // left open.
  EXPECT_EQ(row(onOff, 0).rfind("Pondělí,00:00,08:01,", 0), 0u) << onOff;
}

}  // namespace
