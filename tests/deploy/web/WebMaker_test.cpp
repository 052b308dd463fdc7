/*
 * Runs TWebMaker against a fresh folder and compares the files it leaves. A test adds pages, sets
 * callbacks that fill them, and calls WriteAll(), which writes a data document, a stylesheet and a
 * script for a page, and index.xml for the first one. Besides the plain output the tests pin the
 * limit on variables, what remains after an exception or a failed write, and that pages made on
 * other threads change nothing. A separate test covers the colour conversion.
 */
#include "deploy/web/WebMaker.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "WebTestFiles.h"
#include "deploy/web/WebColor.h"
#include "platform/FileIO.h"

namespace {
class WebMakerTest : public ::testing::Test {
 protected:
  // The slash is needed because file names are appended directly to the folder.
  void SetUp() override { Folder = MakeTestDir("webmaker") + "/"; }
  std::string Folder;
};
}  // namespace

TEST_F(WebMakerTest, APageWithoutVariablesHasAFiveLineDataDocumentAndAnEmptyBody) {
  TWebMaker maker(Folder);
  maker.AddPage("PLAN1", "Ground", "Ground floor", "");
  maker.WriteAll();
  // Compared byte for byte: lines end in CR LF, but nothing follows the last tag.
  EXPECT_EQ(GetFile(Folder + "PLAN1.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
            "<?xml-stylesheet type=\"text/xsl\" href=\"PLAN1.xsl\" version=\"1.0\"?>\r\n"
            "<PLC>\r\n"
            "  <ACCESS PAGE_LEVEL=\"0\" USER_LEVEL=\"0\" />\r\n"
            "</PLC>");
  const std::string style = GetFile(Folder + "PLAN1.xsl");
  EXPECT_NE(style.find("  <head>\r\n  </head>\r\n  <body>\r\n  </body>\r\n</html>\r\n"), std::string::npos);
  EXPECT_EQ(XmlProblem(style), "");
  // The index is the first page's data document unchanged, so it also names PLAN1.xsl as its
  // stylesheet.
  EXPECT_EQ(GetFile(Folder + "index.xml"), GetFile(Folder + "PLAN1.xml"));
  const std::string script = GetFile(Folder + "PLAN1.js");
  EXPECT_NE(script.find("window.setTimeout(\"makeRequest('PLAN1.xml')\", 1000);"), std::string::npos);
  EXPECT_NE(script.find("makePOSTRequest(\"PLAN1.xml\",parameters);"), std::string::npos);
}

TEST_F(WebMakerTest, The128thVariableIsIndex127AndThe129thIsNotListed) {
  TWebMaker maker(Folder);
  maker.AddPage("P", "P", "P", "");
  std::vector<int> got;
  std::string dataAfter128;
  maker.OnBody = [&](TWebMaker& m, TWebPage&) {
    for (int i = 0; i < 129; ++i) {
      // The copy is taken just before the 129th call, the one with i = 128. Comparing after the
      // loop shows that the refused variable left the document as it was.
      if (i == 128) dataAfter128 = m.Data();
      got.push_back(m.AddInput("__X" + std::to_string(i), "BOOL", "i"));
    }
    EXPECT_EQ(m.Data(), dataAfter128);
  };
  maker.WriteAll();
  ASSERT_EQ(got.size(), 129u);
  EXPECT_EQ(got[127], 127);
  // A caller must be ready for -1, which means the variable got no index.
  EXPECT_EQ(got[128], -1);
  const std::string data = GetFile(Folder + "P.xml");
  EXPECT_NE(data.find("<INPUT INDEX=\"127\" NAME=\"__X127_BOOL_i\" VALUE=\"0\"/>\r\n"), std::string::npos);
  EXPECT_EQ(data.find("__X128"), std::string::npos);
  EXPECT_EQ(XmlProblem(data), "");
}

TEST_F(WebMakerTest, OnlyTheFirstPageIsTheIndexUnlessItsKindIsOverwritten) {
  TWebMaker maker(Folder);
  EXPECT_EQ(maker.AddPage("userevents", "E", "E", "").Kind, 0x200);
  // 257 is 0x101, so plain assignment drops the 0x200 that AddPage() gave the first page, and no
  // index.xml is written.
  maker.Pages()[0]->Kind = 257;
  EXPECT_EQ(maker.AddPage("alarms", "A", "A", "").Kind, 0);
  maker.WriteAll();
  EXPECT_FALSE(FileExists(Folder + "index.xml"));
}

TEST_F(WebMakerTest, AFailingCallbackStillCompletesItsPageAndStopsTheRest) {
  TWebMaker maker(Folder);
  maker.AddPage("A", "A", "A", "");
  maker.AddPage("B", "B", "B", "");
  maker.OnBody = [](TWebMaker&, TWebPage&) { throw std::runtime_error("broken"); };
  // The exception reaches the caller only after page A has been closed properly. A is the first
  // page, so the index exists too, while B was never begun.
  EXPECT_THROW(maker.WriteAll(), std::runtime_error);
  EXPECT_EQ(XmlProblem(GetFile(Folder + "A.xml")), "");
  EXPECT_TRUE(GetFile(Folder + "A.xsl").ends_with("</xsl:stylesheet>\r\n"));
  EXPECT_TRUE(FileExists(Folder + "index.xml"));
  EXPECT_FALSE(FileExists(Folder + "B.xml"));
}

TEST_F(WebMakerTest, AFileThatCannotBeWrittenIsReported) {
  // This folder is not created, so writing fails. WriteAll() does not throw for that; it collects
  // the failures, with the stylesheet first.
  TWebMaker maker(Folder + "missing/");
  maker.AddPage("A", "A", "A", "");
  maker.WriteAll();
  ASSERT_FALSE(maker.Failures().empty());
  EXPECT_NE(maker.Failures()[0].File.find("missing/A.xsl"), std::string::npos);
}

TEST_F(WebMakerTest, TheHeadLinksItsOwnScriptOnlyForPlanAndHeatingPages) {
  TWebMaker maker(Folder);
  maker.AddPage("PLAN1", "x", "<b>&amp; \"q\"", "");
  maker.AddPage("alarms", "a", "a", "").Kind = 2;
  maker.AddPage("heats", "h", "h", "").Kind = 3;
  maker.OnHead = WritePageHead;
  maker.WriteAll();
  const std::string plan = GetFile(Folder + "PLAN1.xsl");
  EXPECT_NE(plan.find("src=\"PLAN1.js\""), std::string::npos);
  EXPECT_NE(plan.find("<title>&lt;b&gt;&amp;amp;&#160;&quot;q&quot;</title>"), std::string::npos);
  EXPECT_EQ(GetFile(Folder + "alarms.xsl").find("src=\"alarms.js\""), std::string::npos);
  EXPECT_NE(GetFile(Folder + "heats.xsl").find("src=\"heats.js\""), std::string::npos);
  // Starting one past each match counts all occurrences; the head must hold exactly three.
  size_t count = 0;
  for (size_t p = plan.find("last-modified"); p != std::string::npos; p = plan.find("last-modified", p + 1)) ++count;
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(XmlProblem(plan), "");
}

TEST(ColorToHtml, RedAndBlueExchangeAndTheTopByteGoes) {
  // The lowest byte becomes the highest: 0x33 moves to the front and 0x11 to the end. In the next
  // line the top 0xFF is dropped and the low 0xFF becomes red, 0xFF0000.
  EXPECT_EQ(ColorToHtml(0x00112233), 0x332211);
  EXPECT_EQ(ColorToHtml(static_cast<int32_t>(0xFF0000FFu)), 0xFF0000);
  EXPECT_EQ(HtmlColorHex(ColorToHtml(0xFFFFFF)), "FFFFFF");
  EXPECT_EQ(HtmlColorHex(0xAB), "0000AB");
}

// Pages made on other threads give the files and the records one thread gives, in page order, and
// a page that fails still stops the pages after it, wherever each was made.
TEST_F(WebMakerTest, PagesMadeBesideTheOthersGiveWhatOneThreadGives) {
  // Makes the same nine pages in the given folder and returns error, records and file contents as
  // one string, so that two runs can be compared at once. The predicate tells which pages may be
  // made on other threads; an empty one gives the run to compare with.
  auto make = [](const std::string& folder, const std::function<bool(const TWebPage&)>& beside, const std::string& failing) {
    TWebMaker maker(folder);
    maker.Title = "Set";
    // Or-ing keeps the first page's 0x200, so the index is still written. Every third page also
    // gets bit 1, which mixes the kinds for the predicate that looks at PageKind().
    for (int i = 0; i < 9; ++i) maker.AddPage("P" + std::to_string(i), "M" + std::to_string(i), "T", "").Kind |= i % 3 == 0 ? 1 : 0;
    maker.OnHead = WritePageHead;
    maker.OnBody = [failing](TWebMaker& m, TWebPage& page) {
      // The body reads the shared page list, title and folder and writes to each output, so
      // anything not carried over to another thread shows up as a difference.
      for (const auto& p : m.Pages()) m.Style() += p->MenuText + ";";
      // Only the folder's last character is used, since the runs have different folders and their
      // texts must be equal.
      m.Style() += m.Title + m.Folder().substr(m.Folder().size() - 1);
      for (int n = 0; n < 3; ++n) m.AddInput(page.PageName + "_" + std::to_string(n), "BOOL", "i");
      m.Script() += "var v" + std::to_string(m.InputCount()) + ";\n";
      m.PageScript += "// " + page.PageName + "\n";
      m.AddNote(page.PageName, "a note");
      if (page.PageName == "P4") m.AddFailure(page.PageName, "a failure");
      // Thrown last, so the failing page's variables, scripts and note are already there and must
      // survive.
      if (page.PageName == failing) throw std::runtime_error("broken");
    };
    std::string error;
    try {
      maker.WriteAll(beside);
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    std::string out = error + "\n";
    for (const auto& f : maker.Failures()) out += "F " + f.File + " " + f.Reason + "\n";
    for (const auto& n : maker.Notes()) out += "N " + n.File + " " + n.Reason + "\n";
    for (int i = 0; i < 9; ++i)
      for (const char* ext : {".xml", ".xsl", ".js"}) {
        const std::string file = folder + "P" + std::to_string(i) + ext;
        // A file that is absent leaves a mark as well, so a page written too many or too few
        // breaks the comparison.
        out += file.substr(folder.size()) + (FileExists(file) ? "=" + GetFile(file) : " absent") + "\n";
      }
    return out + (FileExists(folder + "index.xml") ? GetFile(folder + "index.xml") : "no index");
  };
  const std::function<bool(const TWebPage&)> all = [](const TWebPage&) { return true; };
  const std::function<bool(const TWebPage&)> some = [](const TWebPage& p) { return p.PageKind() == 0; };
  // P5 has kind 0 and P3 has bit 1, so the failure falls on both kinds of page. With P3 failing,
  // P4 may already have been made elsewhere, but neither its files nor its failure record may
  // appear.
  for (const std::string failing : {"", "P5", "P3"}) {
    SCOPED_TRACE(failing);
    const std::string one = make(MakeTestDir("webmaker_one" + failing) + "/", {}, failing);
    EXPECT_EQ(make(MakeTestDir("webmaker_all" + failing) + "/", all, failing), one);
    EXPECT_EQ(make(MakeTestDir("webmaker_some" + failing) + "/", some, failing), one);
    if (!failing.empty()) {
      // For P5 this is '5' - '0' + 1 = 6, so P6.xml must be absent, while the failing page itself
      // is written.
      EXPECT_NE(one.find("P" + std::to_string(failing[1] - '0' + 1) + ".xml absent"), std::string::npos);
      EXPECT_EQ(one.find(failing + ".xml absent"), std::string::npos);
    }
  }
}
