/*
 * Puts hostile texts into the places of a project that reach the web pages, has MakeWebPageSet()
 * write the set, and checks the result. The first test uses markup and quotes, the second control
 * characters and broken UTF-8. Well-formedness is checked in both; the first also runs scripts and
 * renders pages where node and xsltproc are installed. Project data must be complete before the
 * set is made, since the checks read only the written files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "WebProjectFixture.h"
#include "WebTestFiles.h"
#include "automation/Vytapeni.h"
#include "common/FileOperations.h"
#include "deploy/web/WebPageSet.h"
#include "plans/PlanEditing.h"
#include "plans/PlanObject.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace fs = std::filesystem;

namespace {
// Each piece breaks out of a different context: a tag, an entity that must not pass as already
// escaped, both kinds of quote, the end of a CDATA section, the end of a script element, braces
// that XSLT evaluates in attributes, and a letter of two bytes in UTF-8.
const std::string kBad = "<b>&amp; \"q\" 'a' ]]> </script> {$VAL$} ř";

// Every file the set wrote of the extension.
std::vector<std::string> FilesOf(const std::string& folder, const std::string& extension) {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == extension) files.push_back(e.path().string());
  // A directory is listed in no fixed order; sorting keeps runs comparable.
  std::sort(files.begin(), files.end());
  return files;
}
}  // namespace

class WebBadInput : public WebProjectFixture {};

TEST_F(WebBadInput, EveryTextOfMarkupAndQuotesGivesWellFormedPagesAndScriptsThatRun) {
  Ini->WriteString("SETUP", "NAME", kBad);
  AddPlan("PLAN1", kBad);
  AddPlan("a/b", kBad);  // not a plain file name: no page
  Ini->WriteString("WWW", "CompanyName", kBad);
  Ini->WriteString("WWW", "CompanyHREF", kBad);
  Ini->WriteInteger("HRES", "CreateUser", 1);
  Ini->WriteString("HRES", "LINK2", kBad);
  Ini->WriteString("HRES", "LINK2C", kBad);
  // Written as the plan editor writes it: the link target and the GUID in the code page.
  TMemIniFile plan(Dir + "PLAN1.oxrp");
  for (const int type : {1, 3, 6, 10, 256, 257, 259, 14}) {
    TMyOXR_Image o;
    o.Name = "X" + std::to_string(type);
    o.ObjType = type;
    o.Width = o.Height = 40;
    o.ShowValue = o.UserPosValue = true;
    o.ObjCaption = o.TxtOn = o.TxtOff = o.HTTP = kBad;
    // The same GUID is given to the program and to the heating zone below, so that the references
    // meet.
    o.GUID = "{P1}";
    o.HeatStates.Texts.fill(kBad);
    // Type 6 gets an address in another group than the remaining types.
    o.Address = TIOAddress::FromFileValue(Address(type == 6 ? gTHERM : gDO, 0));
    ASSERT_TRUE(AddObjectToPlan(&plan, &o, nullptr));
  }
  ASSERT_TRUE(plan.UpdateFile());
  AddProgram("{P1}", kBad, 400);
  TOkruhVytapeni zone(true);
  zone.Caption = kBad;
  zone.TimeProgram = "{P1}";
  OkruhVytapeni_Save(Ini.get(), &zone, false, 0);
  TEventList events;
  auto event = std::make_unique<TMasterEventList>(true);
  event->Caption = kBad;
  event->CanUseOnWWW = true;
  event->PosByte = 3;
  event->PosBit = 1;
  events.push_back(std::move(event));
  ASSERT_TRUE(MasterEvent_SaveAllToFile(&events, ProjectFile, false));
  WritePlans();
  const std::string web = Dir + "WEB/";
  const TWebSetResult result = MakeWebPageSet(Project(), web, "");
  ASSERT_TRUE(result.Written);
  // The one note is for the refused plan name, so none of the bad texts may cause another. It must
  // stop here on a wrong count, because the next line reads the first note.
  ASSERT_EQ(result.Notes.size(), 1u);
  EXPECT_EQ(result.Notes[0].File, "a/b");
  for (const char* ext : {".xml", ".xsl"})
    for (const std::string& file : FilesOf(web, ext)) EXPECT_EQ(XmlProblem(GetFile(file)), "") << file;
  if (HaveNode()) {
    // Only parses the script, so it finds a string broken by a quote but not a wrong text.
    for (const std::string& file : FilesOf(web, ".js")) EXPECT_EQ(RunCommand("node --check '" + file + "'"), "") << file;
  }
  if (HaveXsltproc()) {
    for (const char* page : {"PLAN1", "userevents", "alarms", "heats"}) {
      const std::string shown = RenderPage(web, page, {"1", "1", "1", "1", "1"}, 1);
      EXPECT_EQ(shown.find("<failed>"), std::string::npos) << page << shown;
      EXPECT_EQ(shown.find("<b>&amp;"), std::string::npos) << page;
      // The blank behind the tag comes from kBad and tells its text from closing tags the page
      // needs itself.
      EXPECT_EQ(shown.find("</script> "), std::string::npos) << page;
    }
    // The checks above would also pass if the text were missing, so the escaped form must be
    // found.
    EXPECT_NE(RenderPage(web, "PLAN1", {"1"}, 1).find("&lt;b&gt;&amp;amp;"), std::string::npos);
  }
  if (HaveNode()) {
    // Text assigned to innerHTML is parsed as HTML, so it must be escaped in the script as well as
    // in the stylesheet.
    const std::string shown =
        RunPageScript(web, "PLAN1", {"1", "1", "1", "128"},
                      "for (const k of Object.keys(els).sort()) if (els[k].innerHTML) console.log(k+'='+els[k].innerHTML);");
    EXPECT_EQ(shown.find("<failed>"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("<b>&amp;"), std::string::npos) << shown;
    EXPECT_NE(shown.find("&lt;b&gt;&amp;amp;&#160;&quot;q&quot;&#160;&#39;a&#39;"), std::string::npos) << shown;
  }
  // scripts/web-screenshots looks at this set in a browser.
  if (const char* keep = std::getenv("OXR_WEB_SAMPLE_DIR")) mini_CopyFile(web, keep);
  const std::string style = GetFile(web + "PLAN1.xsl");
  // A link target is an attribute text; a host without scheme gets one.
  EXPECT_NE(style.find("href=\"&lt;b&gt;&amp;amp;&#160;&quot;q&quot;"), std::string::npos);
  EXPECT_NE(style.find("href=\"https://&lt;b&gt;"), std::string::npos);
  // Single braces in a stylesheet attribute would be evaluated as an XPath expression; a doubled
  // brace comes out as one.
  EXPECT_NE(style.find("{{$VAL$}}"), std::string::npos);   // braces of attributes doubled
}

TEST_F(WebBadInput, ControlCharactersAndBytesThatAreNoUtf8GiveWellFormedFiles) {
  // XML 1.0 does not allow these three control characters, not even as references. 0xFF never
  // occurs in UTF-8, 0xC3 wants a second byte but a blank follows, and 0x80 continues nothing.
  const std::string bad = std::string("N\x01\x1F\x0B") + "\xFF\xC3 x\x80";
  Ini->WriteString("SETUP", "NAME", bad);
  AddPlan("PLAN1", bad);
  // The object is given as lines, and the bad text holds no line feed, so it stays within its
  // caption.
  AddObject("PLAN1", "X1", "Type=1\nShowValue=1\nCaption=" + bad + "\nAddress=" + std::to_string(Address(gDO, 0)));
  WritePlans();
  const std::string web = Dir + "WEB/";
  ASSERT_TRUE(MakeWebPageSet(Project(), web, "").Written);
  const std::vector<std::string> files = FilesOf(web, ".xml");
  // With no files the loops below would check nothing and pass.
  ASSERT_FALSE(files.empty());
  for (const char* ext : {".xml", ".xsl"})
    for (const std::string& file : FilesOf(web, ext)) EXPECT_EQ(XmlProblem(GetFile(file)), "") << file;
}
