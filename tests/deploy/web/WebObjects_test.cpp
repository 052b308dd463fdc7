/*
 * Places objects on a plan page, has the page set written to disk and checks how they come out in
 * the stylesheet, the XML data document and the script. The body text of an object goes into the
 * plan file, and Make turns it into a page whose text is then searched. Where node or xsltproc is
 * installed, the page is also run or rendered with chosen values. Those values are matched to the
 * bound objects by index, so the order of the AddObject calls matters. The last test calls the
 * naming of controller values directly, without a project.
 */
#include "deploy/web/WebObjects.h"

#include <gtest/gtest.h>

#include "WebProjectFixture.h"
#include "WebTestFiles.h"
#include "deploy/web/WebPageSet.h"
#include "platform/FileIO.h"

namespace {
// Switches off the events, alarm and heating pages, so the set holds the one plan page and a
// failure in another page cannot disturb these tests.
class WebObjectsTest : public WebProjectFixture {
 protected:
  void SetUp() override {
    WebProjectFixture::SetUp();
    AddPlan("PLAN1", "Ground");
    Ini->WriteInteger("HRES", "CreateEvents", 0);
    Ini->WriteInteger("HRES", "CreateAlarm", 0);
    Ini->WriteInteger("HRES", "CreateHeating", 0);
  }
  // Writes the set and gives the plan page's stylesheet.
  std::string Make() {
    // AddObject changes only maps in memory, so the plan files have to be written before the page
    // set is made from them.
    WritePlans();
    Web = Dir + "WEB/";
    const TWebSetResult result = MakeWebPageSet(Project(), Web, "");
    EXPECT_TRUE(result.Written);
    // ADD_FAILURE does not stop the test, so every failed file is reported with its reason before
    // the stylesheet is read.
    for (const auto& f : result.Failures) ADD_FAILURE() << f.File << ": " << f.Reason;
    Style = GetFile(Web + "PLAN1.xsl");
    EXPECT_EQ(XmlProblem(Style), "");
    return Style;
  }
  std::string Web, Style;
};

// The result starts with the from mark itself and stops before the to mark, or runs to the end of
// the text when that is not found. A missing from mark gives an empty string, in which a check for
// absence would pass, so pair such a check with one for presence.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t a = text.find(from);
  if (a == std::string::npos) return {};
  const size_t b = text.find(to, a);
  return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}
}  // namespace

// The strip takes 15 pixels off the top of the object: Top 100 becomes 115 and Height 51 becomes
// 36, while the strip itself is drawn at -15px, in the space gained.
TEST_F(WebObjectsTest, ABulbWithItsValueStripMovesDownAndShrinks) {
  AddObject("PLAN1", "B1", "Type=1\nTop=100\nLeft=20\nWidth=30\nHeight=51\nAddress=" + std::to_string(Address(gDO, 0)));
  Make();
  EXPECT_NE(Style.find("width: 30px; height: 36px; top: 115px; left: 20px;"), std::string::npos);
  EXPECT_NE(Style.find("position: relative;top: -15px;"), std::string::npos);
  EXPECT_NE(GetFile(Web + "PLAN1.xml").find("NAME=\"__Y40.0_BOOL_i\""), std::string::npos);
}

// The page binds at most 128 objects, so S0 to S127 get ids and S128 does not. The group has eight
// points, hence i % 8; objects that share an address still count separately.
TEST_F(WebObjectsTest, The129thBoundObjectIsStaticAndNotClickable) {
  for (int i = 0; i < 129; ++i)
    AddObject("PLAN1", "S" + std::to_string(i), "Type=7\nShowValue=0\nAddress=" + std::to_string(Address(gDI, i % 8)));
  Make();
  EXPECT_NE(Style.find("id=\"ID_S127_A\""), std::string::npos);
  EXPECT_EQ(Style.find("ID_S128_A"), std::string::npos);
  // The object over the limit is still drawn, with its picture and an empty click handler.
  EXPECT_NE(Style.find("<img src=\"Images/SWCH_ON.png\"   onclick='' alt=\"\""), std::string::npos);
  EXPECT_EQ(Style.find("ID_S128_ADR"), std::string::npos);
}

TEST_F(WebObjectsTest, AWritablePointThatIsNotEnabledHasItsInputsButNoClick) {
  AddObject("PLAN1", "D", "Type=3\nENABLED=0\nAddress=" + std::to_string(Address(gDO, 1)));
  AddObject("PLAN1", "E", "Type=3\nAddress=" + std::to_string(Address(gDO, 2)));
  Make();
  // Cuts out the markup of this one object, since the click call is expected in the neighbouring
  // object E and a search of the whole page would find it there.
  const std::string d = Between(Style, "id=\"ID_D_A\"", "</DIV>\r\n</xsl:if>");
  EXPECT_NE(d.find("<INPUT id=\"ID_D_ADR\" type=\"hidden\" name=\"__Y40.1_BOOL_i\" value=\"1\" />"), std::string::npos);
  EXPECT_EQ(d.find("SetNewValueByID"), std::string::npos);
  EXPECT_NE(Between(Style, "id=\"ID_E_A\"", "</DIV>\r\n</xsl:if>").find("SetNewValueByID('ID_E_ADR')"), std::string::npos);
}

TEST_F(WebObjectsTest, TheCloseCommandLinkIsAbsentAndScriptLinksLoseTheirTarget) {
  // The three links are treated differently: the close command vanishes with its caption, the
  // script link keeps its caption but loses the target, and the page link is kept as it is,
  // although the project has no PLAN2.
  AddObject("PLAN1", "C", "Type=256\nCaption=Quit\nHTTP={$COMMAND:Close Application$}");
  AddObject("PLAN1", "J", "Type=256\nCaption=Evil\nHTTP=javascript:alert(1)");
  AddObject("PLAN1", "L", "Type=256\nCaption=Next\nHTTP=PLAN2.xml");
  Make();
  EXPECT_EQ(Style.find("Quit"), std::string::npos);
  EXPECT_EQ(Style.find("javascript:alert"), std::string::npos);
  EXPECT_NE(Style.find(">Evil</A>"), std::string::npos);
  EXPECT_NE(Style.find("href=\"PLAN2.xml\""), std::string::npos);
}

TEST_F(WebObjectsTest, AnObjectOfABlockNotBuiltIsStatic) {
  // An address of -1 marks the group as not built. It is set before Make because the value names
  // are formed while the pages are written.
  Group(gDI).Address = -1;
  AddObject("PLAN1", "N", "Type=7\nCaption=Unbuilt\nAddress=" + std::to_string(Address(gDI, 0)));
  AddObject("PLAN1", "W", "Type=257\nShowValue=1\nEventActionType=256\nAddress=" + std::to_string(Address(gDO, 0)));
  Make();
  // The data document has no input for either object, so the refresh has nothing to ask the
  // controller for.
  EXPECT_EQ(GetFile(Web + "PLAN1.xml").find("INPUT"), std::string::npos);
  EXPECT_EQ(Style.find(".-1"), std::string::npos);
  EXPECT_EQ(Style.find("ID_W_ADR"), std::string::npos);  // the switch block has no address
}

TEST_F(WebObjectsTest, AWebLightButtonPostsItsCommandBitOnlyForALoggedInUser) {
  // The button needs a block to write to: with the block at 500, action type 258 posts bit 2,
  // which gives the name __R500.2.
  Group(gDO).Points[0].FBType = fbSA;
  Group(gDO).Points[0].FBAddress = 500;
  AddObject("PLAN1", "W", "Type=257\nShowValue=1\nEventActionType=258\nAddress=" + std::to_string(Address(gDO, 0)));
  Make();
  const std::string input = "<INPUT id=\"ID_W_ADR\" type=\"hidden\" name=\"__R500.2_BOOL_i\" value=\"1\" />";
  const size_t at = Style.find(input);
  ASSERT_NE(at, std::string::npos);
  // Looks backwards from the input for the user level condition. If there is none, rfind gives
  // npos, the largest size_t, and the comparison fails.
  EXPECT_LT(Style.rfind("<xsl:if test=\"0 &lt; /PLC/ACCESS/@USER_LEVEL\">", at), at);
  if (HaveXsltproc()) {
    EXPECT_EQ(RenderPage(Web, "PLAN1", {}, 0).find("__R500.2"), std::string::npos);
    EXPECT_NE(RenderPage(Web, "PLAN1", {}, 1).find("__R500.2_BOOL_i"), std::string::npos);
  }
}

TEST_F(WebObjectsTest, ValueTextsOfTheRefreshInNode) {
  if (!HaveNode()) GTEST_SKIP() << "node is not installed";
  AddObject("PLAN1", "DO", "Type=3\nShowValue=1\nCaption=Light {$VAL$}\nTXT_ON=lit\nTXT_OFF=dark\nAddress=" +
                               std::to_string(Address(gDO, 0)));
  AddObject("PLAN1", "T", "Type=6\nCaption=Room\nAddress=" + std::to_string(Address(gTHERM, 0)));
  AddObject("PLAN1", "AO", "Type=3\nShowValue=1\nCaption=Blind\nTXT_ON=open\nTXT_OFF=shut\nAddress=" +
                               std::to_string(Address(gAO, 0)));
  Make();
  // The stub document creates an element when the script first asks for it. One that the refresh
  // never touched is undefined here, so node fails and the output does not match.
  const std::string print = "console.log(els.ID_DO_VAL.innerHTML+'|'+els.ID_T_VAL.innerHTML+'|'+els.ID_AO_VAL.innerHTML);";
  // The values go to DO, T and AO in the order they were added. The caption with {$VAL$} gets ON
  // or OFF in its place, while the caption without it has the object's own text appended: 0 gives
  // "Blindshut" and 40 "Blindopen".
  EXPECT_EQ(RunPageScript(Web, "PLAN1", {"1", "-3.5", "0"}, print), "Light&#160;ON|-3.5°C|Blindshut\n");
  EXPECT_EQ(RunPageScript(Web, "PLAN1", {"0", "21.5", "40"}, print), "Light&#160;OFF|21.5°C|Blindopen\n");
}

TEST_F(WebObjectsTest, BelowZeroTheOffPictureIsShownAndRefreshed) {
  AddObject("PLAN1", "T", "Type=6\nCaption=Room\nAddress=" + std::to_string(Address(gTHERM, 0)));
  AddObject("PLAN1", "B", "Type=1\nAddress=" + std::to_string(Address(gAO, 0)));
  Make();
  if (HaveXsltproc()) {
    // A value below zero counts as off, so -1 on the analogue output shows the dark lamp. The
    // stylesheet and the refresh script decide this separately, which is why both are checked.
    const std::string shown = RenderPage(Web, "PLAN1", {"-3.5", "-1"}, 1);
    EXPECT_NE(shown.find("Images/THERM.png"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Images/LAMP_OFF.png"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Images/LAMP_ON.png"), std::string::npos) << shown;
  }
  if (HaveNode()) {
    EXPECT_EQ(RunPageScript(Web, "PLAN1", {"-3.5", "-1"}, "console.log(els.ID_T_IMG.src+'|'+els.ID_B_IMG.src);"),
              "Images/THERM.png|Images/LAMP_OFF.png\n");
  }
}

TEST_F(WebObjectsTest, ValueTextsCaptionsAndLinksAreNotCutToTheObjectsWidth) {
  AddObject("PLAN1", "T", "Type=6\nWidth=20\nCaption=Room\nAddress=" + std::to_string(Address(gTHERM, 0)));
  AddObject("PLAN1", "L", "Type=10\nWidth=20\nCaption=Stmívač");
  AddObject("PLAN1", "H", "Type=256\nWidth=20\nCaption=Next floor\nHTTP=PLAN2.xml");
  Make();
  for (const char* element : {"id=\"ID_T_VAL\"", ">Stmívač<", "href=\"PLAN2.xml\""}) {
    const size_t at = Style.find(element);
    ASSERT_NE(at, std::string::npos) << element;
    // Works for the three marks alike: going back to the nearest '<' finds the start of the tag,
    // even where the mark begins with the '>' that ends it.
    const size_t open = Style.rfind('<', at);
    const std::string tag = Style.substr(open, Style.find('>', open) - open);
    EXPECT_EQ(tag.find("overflow: hidden"), std::string::npos) << tag;
    EXPECT_NE(tag.find("white-space: nowrap"), std::string::npos) << tag;
  }
}

TEST_F(WebObjectsTest, AClickPostsTheHiddenInputOfTheState) {
  if (!HaveNode()) GTEST_SKIP() << "node is not installed";
  // Analogue points take four bytes each, so point 1 of the group at 60 is named __Y64.
  AddObject("PLAN1", "AO", "Type=3\nAddress=" + std::to_string(Address(gAO, 1)));
  Make();
  // An analogue output without a block is toggled between 100 and 0.
  EXPECT_EQ(RunPageScript(Web, "PLAN1", {"0"}, "console.log(els.ID_AO_ADR.name+'='+els.ID_AO_ADR.value);"),
            "__Y64_REAL_0.1f=100\n");
  // A value other than zero counts as on, so with 7 the next click posts 0.
  EXPECT_EQ(RunPageScript(Web, "PLAN1", {"7"}, "console.log(els.ID_AO_ADR.name+'='+els.ID_AO_ADR.value);"),
            "__Y64_REAL_0.1f=0\n");
  // The click handler posts the input's name and value to the page's own address.
  EXPECT_EQ(RunPageScript(Web, "PLAN1", {"7"}, "SetNewValueByID('ID_AO_ADR'); console.log(posted.join());"),
            "PLAN1.xml __Y64_REAL_0.1f=0\n");
}

TEST(WriteWebValueName, NamesByKindAndBlock) {
  TZarizeni di(ikDI, 8), ai(ikAI, 4), ag(ikAG, 2);
  di.Area = paX;
  di.Address = 120;
  di.Points[3].FBType = fbSA;
  di.Points[3].FBAddress = 300;
  ai.Area = paX;
  ai.Address = 10;
  ai.Points[2].FBType = 12;
  ag.Area = paR;
  ag.Points[1].FBAddress = 80;
  TStructAdress own, write;
  // A digital point is named by the group address and its bit, here 120 and 3. The write name
  // comes from the block at 300 instead.
  ASSERT_TRUE(WriteWebValueName(&di, 3, &own, &write));
  EXPECT_EQ(own.VarName + "_" + own.TypeName + "_" + own.Format, "__X120.3_BOOL_i");
  EXPECT_EQ(write.VarName, "__R300.2");
  // The same structures are used again, so the empty write name also shows that the call clears
  // what the previous one left. The address is 10 + 2 * 4 = 18.
  ASSERT_TRUE(WriteWebValueName(&ai, 2, &own, &write));
  EXPECT_EQ(own.VarName + "_" + own.TypeName + "_" + own.Format, "__X18_REAL_0.1f");
  EXPECT_EQ(write.VarName, "");
  // The write name may be left out by passing null. The value of an alarm group lies 26 bytes into
  // its block: 80 + 26 = 106.
  ASSERT_TRUE(WriteWebValueName(&ag, 1, &own, nullptr));
  EXPECT_EQ(own.VarName + "_" + own.TypeName, "__R106_UINT");
  ag.Points[1].FBAddress = -1;
  // Without a block address, or without a group, there is no name and the call returns false.
  EXPECT_FALSE(WriteWebValueName(&ag, 1, &own, nullptr));
  EXPECT_FALSE(WriteWebValueName(nullptr, 0, &own, &write));
}
