/*
 * Makes whole page sets in a test folder and compares the files found there with what the project
 * holds. The tests change the project in memory, and Make writes the plan files and builds the set
 * in the WEB folder under the project. They cover which pages exist and in what order the menu
 * lists them, how a new set replaces an old one or leaves it alone after a failure, and the rows
 * of the events, alarm and heating pages. The last test checks the embedded pictures and
 * stylesheet without making a set.
 */
#include "deploy/web/WebPageSet.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <future>

#include "tests/deploy/DeployTestFiles.h"
#include "WebProjectFixture.h"
#include "WebTestFiles.h"
#include "automation/Vytapeni.h"
#include "platform/FileIO.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;

namespace {
// Only the path of the set is prepared here. The folder itself is left for the page set to create,
// so a first run has no earlier set to replace.
class WebPageSetTest : public WebProjectFixture {
 protected:
  void SetUp() override {
    WebProjectFixture::SetUp();
    Web = Dir + "WEB/";
  }
  // Can be called several times in one test. Each call writes the current plans again, so changes
  // made between two calls reach the second set.
  TWebSetResult Make(const std::string& publication = "") {
    WritePlans();
    return MakeWebPageSet(Project(), Web, publication);
  }
  // Lists just the top folder and leaves out pictures and other fixed files by their extension.
  // The names are sorted because a directory iterator gives them in no defined order.
  std::vector<std::string> PageFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Web))
      if (e.is_regular_file()) {
        const std::string ext = e.path().extension().string();
        if (ext == ".xml" || ext == ".xsl" || ext == ".js") names.push_back(e.path().filename().string());
      }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Web;
};
}  // namespace

TEST_F(WebPageSetTest, TwoPlansAndTheDefaultsGiveFivePagesInMenuOrder) {
  // AddPlan alone is enough to get a page: no plan file is written for these two, since the
  // fixture writes files only for plans that were given objects.
  AddPlan("PLAN1", "Ground");
  AddPlan("PLAN2", "First");
  const TWebSetResult result = Make();
  ASSERT_TRUE(result.Written);
  EXPECT_TRUE(result.Failures.empty());
  EXPECT_EQ(PageFiles(), (std::vector<std::string>{"PLAN1.js", "PLAN1.xml", "PLAN1.xsl", "PLAN2.js", "PLAN2.xml",
                                                   "PLAN2.xsl", "alarms.js", "alarms.xml", "alarms.xsl", "heats.js",
                                                   "heats.xml", "heats.xsl", "index.xml", "orvanfce.js", "userevents.js",
                                                   "userevents.xml", "userevents.xsl", "webscripts.js"}));
  // The index is a copy of the first plan's data document, so opening the folder shows that plan.
  EXPECT_EQ(GetFile(Web + "index.xml"), GetFile(Web + "PLAN1.xml"));
  for (const auto& f : WebFixedFiles()) EXPECT_TRUE(FileExists(Web + f.File)) << f.File;
  EXPECT_FALSE(FileExists(Web + "jquery.js"));
  // The menu is read from the alarms page, but it names the plans as well.
  const std::string menu = GetFile(Web + "alarms.xsl");
  const size_t p1 = menu.find("href=\"PLAN1.xml\""), p2 = menu.find("href=\"PLAN2.xml\""),
               ev = menu.find("href=\"userevents.xml\""), al = menu.find("href=\"alarms.xml\""),
               he = menu.find("href=\"heats.xml\"");
  EXPECT_TRUE(p1 < p2 && p2 < ev && ev < al && al < he);
  // The separator stands only before the user events; the company block adds its own.
  EXPECT_EQ(menu.find("<hr size=\"1\" />"), menu.rfind("<hr size=\"1\" />", ev));
  // Scripts are checked for syntax by node, which prints nothing for a good file. The .xml and
  // .xsl files both have to be well-formed XML.
  for (const std::string& name : PageFiles()) {
    if (name.ends_with(".js")) {
      if (HaveNode()) {
        EXPECT_EQ(RunCommand("node --check '" + Web + name + "'"), "") << name;
      }
    } else {
      EXPECT_EQ(XmlProblem(GetFile(Web + name)), "") << name;
    }
  }
}

TEST_F(WebPageSetTest, WithoutPlansThereIsNoIndex) {
  // The events page does not depend on plans and is still made, but there is no first plan to copy
  // as the index.
  ASSERT_TRUE(Make().Written);
  EXPECT_TRUE(FileExists(Web + "userevents.xml"));
  EXPECT_FALSE(FileExists(Web + "index.xml"));
}

TEST_F(WebPageSetTest, OnePlanAloneIsTheIndexWithOneMenuEntry) {
  AddPlan("PLAN1", "Ground");
  Ini->WriteInteger("HRES", "CreateEvents", 0);
  Ini->WriteInteger("HRES", "CreateAlarm", 0);
  Ini->WriteInteger("HRES", "CreateHeating", 0);
  ASSERT_TRUE(Make().Written);
  EXPECT_EQ(PageFiles(), (std::vector<std::string>{"PLAN1.js", "PLAN1.xml", "PLAN1.xsl", "index.xml", "orvanfce.js",
                                                   "webscripts.js"}));
  const std::string style = GetFile(Web + "PLAN1.xsl");
  const std::string entry = "      <A href=\"PLAN1.xml\"";
  EXPECT_NE(style.find(entry), std::string::npos);
  // The entry ends with the five characters .xml", so its start plus its length less 5 is where
  // they stand. When the first and the last match are both at that position, the menu has exactly
  // one page link.
  EXPECT_EQ(style.find(".xml\" title="), style.find(entry) + entry.size() - 5);
  EXPECT_EQ(style.rfind(".xml\" title="), style.find(entry) + entry.size() - 5);
}

TEST_F(WebPageSetTest, TheCompanyBlockWithoutItsPictureAndALinkOfSpaces) {
  AddPlan("PLAN1", "Ground");
  // Text made up of spaces counts as empty, both for the company name and for the caption of a
  // link. LINK2 has an address, but its caption is blank, so the address must not appear on the
  // page.
  Ini->WriteString("WWW", "CompanyName", "   ");
  Ini->WriteInteger("HRES", "CreateUser", 1);
  Ini->WriteString("HRES", "LINK2", "example.com");
  Ini->WriteString("HRES", "LINK2C", "   ");
  ASSERT_TRUE(Make().Written);
  const std::string style = GetFile(Web + "PLAN1.xsl");
  EXPECT_EQ(style.find("style=\"border: none;\""), std::string::npos);  // no err.bmp in the project
  // The rule is followed directly by the line breaks, so nothing was put between them for the
  // blank name or the missing picture.
  EXPECT_NE(style.find("      <hr size=\"1\" />\r\n    <BR/><BR/>\r\n"), std::string::npos);
  EXPECT_EQ(style.find("example.com"), std::string::npos);
  EXPECT_NE(style.find("href=\"https://oxr.example.org\" title=\"ORVAN\""), std::string::npos);
}

TEST_F(WebPageSetTest, ASecondRunGivesTheSameFilesAndDropsADeletedPlan) {
  AddPlan("PLAN1", "Ground");
  AddPlan("PLAN2", "First");
  ASSERT_TRUE(Make().Written);
  // Keeps the content of the set, not just its names, so that anything that differs from run to
  // run, such as a time written into a page, would show up.
  const auto first = TreeContents(Web);
  ASSERT_TRUE(Make().Written);
  EXPECT_EQ(TreeContents(Web), first);
  // The pages follow the PLANS section of the project. The entry in Plans goes too, so that the
  // fixture stops writing the plan's file; the one written earlier stays on disk and must not
  // bring the page back.
  Ini->DeleteKey("PLANS", "PLAN2");
  Plans.erase("PLAN2");
  ASSERT_TRUE(Make().Written);
  EXPECT_FALSE(FileExists(Web + "PLAN2.xml"));
  EXPECT_FALSE(FileExists(Web + "PLAN2.xsl"));
  // No staging folders are left beside the set.
  for (const auto& e : fs::directory_iterator(Dir)) EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

TEST_F(WebPageSetTest, TheReplacedSetsDeletionTakenByTheCallerLeavesTheSameSet) {
  AddPlan("PLAN1", "Ground");
  ASSERT_TRUE(Make().Written);
  const auto first = TreeContents(Web);
  WritePlans();
  // With this argument the caller receives the deletion of the old set as a future, and may go on
  // before it has finished.
  std::future<void> removal;
  ASSERT_TRUE(MakeWebPageSet(Project(), Web, "", &removal).Written);
  ASSERT_TRUE(removal.valid());
  // The new set is complete in its place before the deletion has been waited for.
  EXPECT_EQ(TreeContents(Web), first);
  // Waits for the deletion to end. The search for leftover folders below would otherwise race with
  // it.
  removal.get();
  for (const auto& e : fs::directory_iterator(Dir)) EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
  // With no set to replace there is nothing to delete.
  fs::remove_all(Web);
  std::future<void> none;
  ASSERT_TRUE(MakeWebPageSet(Project(), Web, "", &none).Written);
  // A future that is not valid tells the caller that there is nothing to wait for; calling get on
  // it would be an error.
  EXPECT_FALSE(none.valid());
  EXPECT_EQ(TreeContents(Web), first);
}

TEST_F(WebPageSetTest, PlanPicturesAreFoundByKeyAndADamagedOneIsNamed) {
  AddPlan("PLAN1", "Ground");
  AddPlan("PLAN2", "First");
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::green);
  // A project loaded back from the controller names its pictures in capitals.
  ASSERT_TRUE(picture.save(QString::fromStdString(Dir + "PLAN1.JPG"), "JPEG"));
  // The file has the right name but cannot be decoded, which is a different case from a plan
  // without a picture.
  PutFile(Dir + "PLAN2.jpg", "not a picture");
  const TWebSetResult result = Make();
  ASSERT_TRUE(result.Written);
  const std::string one = GetFile(Web + "PLAN1.xsl"), two = GetFile(Web + "PLAN2.xsl");
  // The page takes its size from the picture, 64 by 48, and refers to it as PLAN1.jpg although the
  // source file ends in JPG.
  EXPECT_NE(one.find("width: 64px; height: 48px; background-color: #FFFFFF; background-image: url(plans/PLAN1.jpg);"),
            std::string::npos);
  // Without a usable picture the page falls back to 800 by 600 and names no background image.
  EXPECT_NE(two.find("width: 800px; height: 600px; background-color: #FFFFFF; \""), std::string::npos);
  // A damaged picture is a note and not a failure, so the set is still written.
  ASSERT_EQ(result.Notes.size(), 1u);
  EXPECT_EQ(result.Notes[0].File, Web + "plans/PLAN2.jpg");
}

TEST_F(WebPageSetTest, AFailedRunLeavesThePreviousSetWholeAndNamesEachFile) {
  AddPlan("PLAN1", "Ground");
  ASSERT_TRUE(Make().Written);
  const auto before = TreeContents(Web);
  // A plan key so long that no temporary file can be made beside its page files.
  const std::string key(240, 'K');
  AddPlan(key, "Long");
  // An empty text is enough to have a plan file written for the key. With its extension that name
  // has 245 characters, which still fits the usual limit of 255.
  Plans[key] = "";
  const TWebSetResult result = Make();
  EXPECT_FALSE(result.Written);
  std::vector<std::string> failed;
  for (const auto& f : result.Failures) failed.push_back(f.File);
  // The run goes on after the first error, so the three files of the page are reported, in the
  // order they are written. The paths are those in the final folder, where the caller would look
  // for them.
  EXPECT_EQ(failed, (std::vector<std::string>{Web + key + ".xsl", Web + key + ".xml", Web + key + ".js"}));
  // The first plan's pages could be made, yet nothing of the new set may reach the folder: it is
  // replaced as a whole or not at all.
  EXPECT_EQ(TreeContents(Web), before);
  for (const auto& e : fs::directory_iterator(Dir)) EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
}

TEST_F(WebPageSetTest, ThePublicationFileComesOnlyFromTheCaller) {
  AddPlan("PLAN1", "Ground");
  PutFile(Dir + "fresh.pub", " UserBits R B 0 UDINT PUB_INOUT\r\n");
  ASSERT_TRUE(Make(Dir + "fresh.pub").Written);
  EXPECT_EQ(GetFile(Web + "oxr.pub"), " UserBits R B 0 UDINT PUB_INOUT\r\n");
  // The file still lies in the project folder, but without being passed in it is not published,
  // and the copy from the previous run goes away with the old set.
  ASSERT_TRUE(Make().Written);
  EXPECT_FALSE(FileExists(Web + "oxr.pub"));
}

TEST_F(WebPageSetTest, TheFixedPagesListTheirRows) {
  // Events: only those for the web with a position.
  TEventList events;
  // One row passes and two fail for different reasons: the second is not meant for the web, the
  // third has no position. Byte 12 and bit 3 become the name __R12.3.
  const struct {
    const char* caption;
    bool web;
    int byte, bit;
  } rows[] = {{"Open gate", true, 12, 3}, {"Hidden", false, 12, 4}, {"Unbuilt", true, -1, -1}};
  for (const auto& r : rows) {
    auto e = std::make_unique<TMasterEventList>(true);
    e->Caption = r.caption;
    e->CanUseOnWWW = r.web;
    e->PosByte = r.byte;
    e->PosBit = static_cast<int8_t>(r.bit);
    events.push_back(std::move(e));
  }
  // The events are saved to the project file on disk, unlike the heating zones below, which go
  // into the ini object in memory.
  ASSERT_TRUE(MasterEvent_SaveAllToFile(&events, ProjectFile, false));
  // Alarm groups: the third point has no record, so the fourth is not listed; the second is absent.
  auto system = std::make_unique<THardware_Module>(mtSystemModule, 0, 1);
  system->Groups[4] = std::make_unique<TZarizeni>(ikAG, 4);
  TZarizeni& ag = *system->Groups[4];
  ag.Area = paR;
  const char* captions[] = {"Hall", "Garage", "Cellar", "Attic"};
  for (int i = 0; i < 4; ++i) {
    ag.Points[static_cast<size_t>(i)].Caption = captions[i];
    // The blocks lie 40 bytes apart, and the value is read 26 bytes in: Hall at 100 gives __R126,
    // and the absent Garage at 140 would give __R166.
    ag.Points[static_cast<size_t>(i)].FBAddress = 100 + 40 * i;
    ag.Points[static_cast<size_t>(i)].Absent = false;
  }
  ag.Points[1].Absent = true;
  ag.Points[2].Data.Reset();
  Hardware.push_back(std::move(system));
  // Heating: the zone without a program shifts no index.
  AddProgram("{P1}", "Living", 400);
  AddProgram("{P3}", "Bath", 700);
  // A negative address gives a program that exists but is not built, unlike {NONE}, which matches
  // no program.
  AddProgram("{P4}", "Garden", -1);
  const struct {
    const char* caption;
    const char* program;
  } zones[] = {{"Living room", "{P1}"}, {"Lost", "{NONE}"}, {"Bathroom", "{P3}"}, {"Terrace", "{P4}"}};
  // The zones are saved under the indexes 0 to 3, including the one whose program cannot be found.
  for (int i = 0; i < 4; ++i) {
    TOkruhVytapeni zone(true);
    zone.Caption = zones[i].caption;
    zone.TimeProgram = zones[i].program;
    OkruhVytapeni_Save(Ini.get(), &zone, false, i);
  }
  ASSERT_TRUE(Make().Written);
  const std::string ev = GetFile(Web + "userevents.xsl");
  EXPECT_NE(ev.find("name=\"__R12.3_BOOL_i\""), std::string::npos);
  EXPECT_EQ(ev.find("Hidden"), std::string::npos);
  EXPECT_EQ(ev.find("Unbuilt"), std::string::npos);
  const std::string al = GetFile(Web + "alarms.xml");
  EXPECT_NE(al.find("<INPUT INDEX=\"0\" NAME=\"__R126_UINT_i\""), std::string::npos);
  EXPECT_EQ(al.find("__R166"), std::string::npos);
  EXPECT_EQ(al.find("INDEX=\"1\""), std::string::npos);
  const std::string heats = GetFile(Web + "heats.js");
  EXPECT_NE(heats.find("document.getElementById('TP41_A')"), std::string::npos);
  // Bathroom is the third zone saved but has index 1, because Lost takes no number. Its program
  // lies at 700 and the state is read 195 bytes further on, at 895.
  EXPECT_NE(GetFile(Web + "heats.xml").find("<INPUT INDEX=\"1\" NAME=\"__R895_USINT_i\""), std::string::npos);
  // A zone whose program is not built has its row without a live state.
  EXPECT_EQ(GetFile(Web + "heats.xml").find("INDEX=\"2\""), std::string::npos);
  // The row stays in the table with an empty cell, while the zone without a program has no row.
  EXPECT_NE(GetFile(Web + "heats.xsl").find("<tr><td>Terrace</td><td></td></tr>"), std::string::npos);
  EXPECT_EQ(GetFile(Web + "heats.xsl").find("Lost"), std::string::npos);
  if (HaveXsltproc()) {
    // The single value fills index 0, the Hall group, and the picture follows from it: 3 is shown
    // as an alarm, 6 as locked and 0 as unlocked.
    const std::string shown = RenderPage(Web, "alarms", {"3"}, 0);
    EXPECT_NE(shown.find("alarm"), std::string::npos) << shown;
    EXPECT_NE(RenderPage(Web, "alarms", {"6"}, 0).find("lock"), std::string::npos);
    EXPECT_NE(RenderPage(Web, "alarms", {"0"}, 0).find("unlock"), std::string::npos);
    // The same page is rendered for user levels 1 and 0. Its controls are disabled only for the
    // user who is not logged in.
    const std::string logged = RenderPage(Web, "userevents", {}, 1), anonymous = RenderPage(Web, "userevents", {}, 0);
    EXPECT_EQ(logged.find("disabled"), std::string::npos);
    EXPECT_NE(anonymous.find("disabled"), std::string::npos);
  }
}

TEST(WebFixedFiles, ThePicturesHaveTheSizesThePagesUse) {
  // The layout relies on these sizes, so a replaced picture must keep its own. The lamps, for
  // example, are 30 by 36, the same as the box that is left for a bulb after its value strip.
  const struct {
    const char* file;
    int width, height;
  } sizes[] = {{"images/left.png", 160, 2},     {"images/right.png", 1, 100},    {"images/corner.png", 160, 100},
               {"images/logo.png", 132, 32},    {"images/FAN_OFF.png", 40, 40},  {"images/FAN_ON.png", 40, 40},
               {"images/FLTB_OFF.png", 37, 10}, {"images/FLTB_ON.png", 37, 10},  {"images/KEYB.png", 30, 37},
               {"images/LAMP_OFF.png", 30, 36}, {"images/LAMP_ON.png", 30, 36},  {"images/OUT_OFF.png", 22, 21},
               {"images/OUT_ON.png", 22, 20},   {"images/PIR_OFF.png", 19, 41},  {"images/PIR_ON.png", 19, 41},
               {"images/SMOKE.png", 37, 37},    {"images/SWCH_OFF.png", 29, 28}, {"images/SWCH_ON.png", 29, 28},
               {"images/THERM.png", 40, 25},    {"images/door_OFF.png", 18, 39}, {"images/door_ON.png", 18, 39}};
  for (const auto& s : sizes) {
    // Goes through the list of fixed files, so a picture that is embedded but no longer written
    // into the set fails as well.
    const auto it = std::find_if(WebFixedFiles().begin(), WebFixedFiles().end(),
                                 [&](const TWebFixedFile& f) { return std::string(f.File) == s.file; });
    ASSERT_NE(it, WebFixedFiles().end()) << s.file;
    const auto data = GetResource(it->Resource);
    ASSERT_TRUE(data.has_value()) << it->Resource;
    QImage picture;
    // The format is given, so a file of another type under a .png name does not load.
    ASSERT_TRUE(picture.loadFromData(reinterpret_cast<const uchar*>(data->data()), static_cast<int>(data->size()), "PNG"))
        << s.file;
    EXPECT_EQ(picture.size(), QSize(s.width, s.height)) << s.file;
  }
  // The stylesheet's rules end their lines with CR LF.
  const auto css = GetResource("web/orvan");
  ASSERT_TRUE(css.has_value());
  EXPECT_TRUE(css->starts_with("BODY {\r\n  background-color : white;\r\n  margin : 0px;\r\n}\r\n"));
}
