/*
 * Checks the texts shown for a heating state value on two separate paths: the generated JavaScript
 * functions, run in node, and the heading template written into a stylesheet. The two paths rank
 * the bits differently, so each has its own expectations. TemplateText() models the template's
 * choice in C++, while the written file is checked for the order of its conditions. The node tests
 * are skipped where node is missing.
 */
#include "deploy/web/HeatingStateScripts.h"

#include <gtest/gtest.h>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "WebTestFiles.h"
#include "deploy/web/WebMaker.h"

namespace {
// The words are filled by position, and the expected outputs below repeat their spelling, so both
// must change together.
THeatingStateWords EnglishWords() {
  return {"Force mode", "Minimum", "Inhibition", "Normal", "Komfort", "prezentation", "Konfort at 1hour"};
}

// What the template renders for the value: the text of the heading template applied to an INPUT,
// its white space collapsed, computed the way the stylesheet's own tests decide.
std::string TemplateText(const THeatingStateWords& w, int value) {
  std::string out;
  if (value & 0x20) out += w.Force + " ";
  // The first mask that matches wins, so the order of this table is the priority. The force bit
  // stands outside it: 0x24 gives the force word and then Normal, from 0x04.
  const std::pair<int, const std::string*> order[] = {{0x40, &w.Presence}, {0x80, &w.Komfort1h}, {0x01, &w.Minimum},
                                                      {0x02, &w.Utlum},    {0x04, &w.Normal},    {0x08, &w.Komfort}};
  for (const auto& [mask, text] : order)
    if (value & mask) {
      out += *text;
      break;
    }
  return out;
}
}  // namespace

TEST(HeatingStateScripts, TheSharedAndTheObjectFunctionGiveTheirTextsInNode) {
  if (!HaveNode()) GTEST_SKIP() << "node is not installed";
  const std::string dir = MakeTestDir("heatscripts");
  TTP4StateSetup states;  // the default texts OFF, MIN ... KOM1
  PutFile(dir + "/f.js", MakeHeatingStateSharedScript(EnglishWords()) + WriteHeatingStateScript("funcTPStateID_1", states));
  const std::string out = RunNode(dir + "/f.js",
                                  "for (const v of [0, 0x24, 0x03, 0xC0, 0x10])"
                                  " console.log(JSON.stringify([GetTP4Value(v), funcTPStateID_1(v)]));",
                                  dir);
  // Each line pairs the shared function with the object's own. For 0x24 only the shared one shows
  // the force word; for 0x03 it joins both texts, while the other picks UTL. 0x10 matches no text:
  // the shared one is empty, the other falls back to OFF. Blanks inside some words become &#160;,
  // the joining blank stays plain.
  EXPECT_EQ(out,
            "[\"OFF\",\"OFF\"]\n"
            "[\" Force&#160;mode Normal\",\"VNORM\"]\n"
            "[\" Minimum Inhibition\",\"UTL\"]\n"
            "[\"Konfort&#160;at&#160;1hour\",\"KOM1\"]\n"
            "[\"\",\"OFF\"]\n");
}

TEST(HeatingStateScripts, TextsWithQuotesAndTagsStayInsideTheirStrings) {
  if (!HaveNode()) GTEST_SKIP() << "node is not installed";
  const std::string dir = MakeTestDir("heatscripts_bad");
  const std::string bad = "<b>&amp; \"q\" 'a' ]]> </script> {$VAL$} ř";
  TTP4StateSetup states;
  states.Texts.fill(bad);
  THeatingStateWords words{bad, bad, bad, bad, bad, bad, bad};
  PutFile(dir + "/f.js", MakeHeatingStateSharedScript(words) + WriteHeatingStateScript("f", states));
  const std::string out = RunNode(dir + "/f.js", "console.log(f(0)); console.log(GetTP4Value(0x40));", dir);
  // The ready-made entity is escaped once more, so it shows as typed. A quote that ended the
  // string early would make node fail or change this output.
  const std::string shown = "&lt;b&gt;&amp;amp;&#160;&quot;q&quot;&#160;&#39;a&#39;&#160;]]&gt;&#160;&lt;/script&gt;&#160;{$VAL$}&#160;ř";
  EXPECT_EQ(out, shown + "\n" + shown + "\n");
}

// For 0xC0 the scripts of the first test give the text for 1 h comfort, but the template gives
// presence. Bringing the two into line would break one of the tests.
TEST(HeatingStateScripts, TheTemplateChoosesByItsOwnPriority) {
  const THeatingStateWords w = EnglishWords();
  EXPECT_EQ(TemplateText(w, 0), "");
  EXPECT_EQ(TemplateText(w, 0x24), "Force mode Normal");
  EXPECT_EQ(TemplateText(w, 0x03), "Minimum");
  EXPECT_EQ(TemplateText(w, 0xC0), "prezentation");
  const std::string folder = MakeTestDir("heattemplate") + "/";
  TWebMaker maker(folder);
  maker.AddPage("heats", "h", "h", "").UsesHeadingTemplate = true;
  maker.AddPage("alarms", "a", "a", "");
  maker.OnTemplates = [&](TWebMaker& m, TWebPage& p) { WriteHeatingStateTemplate(m, p, w); };
  maker.WriteAll();
  const std::string heats = GetFile(folder + "heats.xsl");
  // The searches below start here, so that a match earlier in the stylesheet does not count.
  const size_t at = heats.find("<xsl:template name=\"heading\">");
  ASSERT_NE(at, std::string::npos);
  // The order of the choices is what makes presence win over comfort for 1 h in the first view.
  const size_t pre = heats.find("$bitPREZ=1", at), kom1 = heats.find("$bitKOM1=1", at), min = heats.find("$bitMIN=1", at);
  EXPECT_LT(pre, kom1);
  EXPECT_LT(kom1, min);
  EXPECT_NE(heats.find("Force&#160;mode", at), std::string::npos);
  EXPECT_EQ(XmlProblem(heats), "");
  // The callback is set for the whole maker, yet only the page with UsesHeadingTemplate may
  // contain the template.
  EXPECT_EQ(GetFile(folder + "alarms.xsl").find("heading"), std::string::npos);
}
