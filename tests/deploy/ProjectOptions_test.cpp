/*
 * Exercises loading, checking and storing of the project options. One options object is spread
 * over several places: the project's own ini file, the global ini file for the HTML size,
 * project.info for the description, and a picture file in the project folder. The tests change the
 * loaded object, store it, then look at the files on disk as well as the ini objects in memory.
 */
#include "deploy/ProjectOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::string Read(const std::string& path) {
  std::string s;
  ReadWholeFile(path, s);
  return s;
}

class ProjectOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = MakeTestDir("options");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the ini object is given the path.
    std::ofstream(Dir + "/project.oxrm") << "[SETUP]\r\nNAME=Dům\r\n";
    Project = std::make_unique<TMemIniFile>(Dir + "/project.oxrm");
    Global = std::make_unique<TMemIniFile>(Dir + "/OXR.ini");
  }
  std::string Dir;
  std::unique_ptr<TMemIniFile> Project, Global;
};

TEST_F(ProjectOptions, ANewProjectShowsTheDefaultsAndOkWritesEveryKey) {
  TProjectOptions o = LoadProjectOptions(*Project, *Global);
  EXPECT_EQ(o.Name, "Dům");
  for (bool on : {o.FullUseUsedObject, o.ExportForVisualization, o.IMExtended, o.ExportSelected, o.CompanyInMenu,
                  o.CompanyIMGInMenu, o.CreateHeating, o.CreateAlarm, o.CreateEvents})
    EXPECT_TRUE(on);
  for (bool off : {o.AutoIncrement, o.UseCRCForExportFiles, o.ExportEventsMap, o.CreateUser}) EXPECT_FALSE(off);
  EXPECT_EQ(o.PlanWidth, "800");
  EXPECT_EQ(o.PlanHeight, "600");
  EXPECT_EQ(o.LinkCaptions[0], "ORVAN");
  EXPECT_EQ(o.HtmlSize, 2);
  // Not a number, so storing must write the default 800 instead of this text.
  o.PlanWidth = "12a";
  o.Description = "Řádek jedna\nřádek dva";
  ASSERT_TRUE(StoreProjectOptions(*Project, *Global, o).Ok);
  // A second object on the same path sees only what reached the disk, not what Project holds in
  // memory.
  TMemIniFile stored(Dir + "/project.oxrm");
  EXPECT_EQ(stored.ReadString("SETUP", "PlanWidth", ""), "800");
  for (const char* key : {"FullUseUsedObject", "ExportForVisualization", "IMExtended", "ExportSelected", "Major",
                          "Minor", "Release", "AutoIncrement", "UseCRCForExportFiles", "ExportEventsMap",
                          "VisualExportPath", "PlanHeight"})
    EXPECT_TRUE(stored.ValueExists("SETUP", key)) << key;
  for (const char* key : {"CreateHeating", "CreateAlarm", "CreateEvents", "CreateUser", "LINK1", "LINK1C", "LINK3C"})
    EXPECT_TRUE(stored.ValueExists("HRES", key)) << key;
  // Line ends become CR LF and a final one is added; loading undoes both, so the text makes the
  // round trip unchanged.
  EXPECT_EQ(Read(Dir + "/project.info"), "Řádek jedna\r\nřádek dva\r\n");
  EXPECT_EQ(TMemIniFile(Dir + "/OXR.ini").ReadString("HTML", "Size", ""), "2");
  EXPECT_EQ(LoadProjectOptions(stored, *Global).Description, "Řádek jedna\nřádek dva");
}

TEST_F(ProjectOptions, SizesAndNames) {
  // The whole text must be a number: "12a" gives the fallback 800, not 12. Outer spaces are
  // ignored, and a negative number passes through because no range is applied here.
  struct Case {
    const char* Text;
    int Value;
  } cases[] = {{"1024", 1024}, {"12a", 800}, {"", 800}, {" 640 ", 640}, {"-5", -5}};
  for (const Case& c : cases) EXPECT_EQ(PlanSizeFromText(c.Text, 800), c.Value) << c.Text;
  Global->WriteInteger("HTML", "Size", 7);
  TProjectOptions o = LoadProjectOptions(*Project, *Global);
  EXPECT_EQ(o.HtmlSize, 7);
  // Spaces alone count as no name, so the options cannot be closed with them.
  o.Name = "   ";
  EXPECT_FALSE(ProjectOptionsCanClose(o));
  o.Name = " x ";
  EXPECT_TRUE(ProjectOptionsCanClose(o));
}

TEST_F(ProjectOptions, TheCompanyPictureIsReplacedOnlyOnceTheNewOneIsThere) {
  std::ofstream(Dir + "/old.png") << "old";
  Project->WriteString("WWW", "CompanyImageFile", "old.png");
  const std::string elsewhere = MakeTestDir("pictures");
  std::ofstream(elsewhere + "/logo.jpg") << "new";
  // This one object serves every step below. PictureChanged stays true, so each store acts on
  // PictureSource: a path means copy that picture, an empty string means clear it.
  TProjectOptions o = LoadProjectOptions(*Project, *Global);
  o.PictureChanged = true;
  o.PictureSource = elsewhere + "/logo.jpg";
  // The key holds a name relative to the project folder, so the copy lands there as logo.jpg, and
  // only then may old.png go.
  ASSERT_TRUE(StoreProjectOptions(*Project, *Global, o).Ok);
  EXPECT_EQ(Read(Dir + "/logo.jpg"), "new");
  EXPECT_FALSE(std::filesystem::exists(Dir + "/old.png"));
  EXPECT_EQ(Project->ReadString("WWW", "CompanyImageFile", ""), "logo.jpg");
  // The current picture chosen again stays.
  o.PictureSource = Dir + "/logo.jpg";
  // Source and destination are the same file here; deleting the old picture as in an ordinary
  // replacement would lose the only copy.
  ASSERT_TRUE(StoreProjectOptions(*Project, *Global, o).Ok);
  EXPECT_EQ(Read(Dir + "/logo.jpg"), "new");
  // A source that cannot be read: reported, the old picture and the key stay.
  o.PictureSource = elsewhere + "/gone.jpg";
  const TOptionsStoreResult failed = StoreProjectOptions(*Project, *Global, o);
  EXPECT_FALSE(failed.Ok);
  EXPECT_NE(failed.Failure.find("gone.jpg"), std::string::npos);
  EXPECT_EQ(Project->ReadString("WWW", "CompanyImageFile", ""), "logo.jpg");
  EXPECT_TRUE(std::filesystem::exists(Dir + "/logo.jpg"));
  // Clearing deletes the file and empties the key; a key naming another folder is never deleted.
  o.PictureSource.clear();
  ASSERT_TRUE(StoreProjectOptions(*Project, *Global, o).Ok);
  EXPECT_FALSE(std::filesystem::exists(Dir + "/logo.jpg"));
  // The default "x" tells an empty key from a missing one, which would return "x".
  EXPECT_EQ(Project->ReadString("WWW", "CompanyImageFile", "x"), "");
  std::ofstream(elsewhere + "/keep.png") << "keep";
  Project->WriteString("WWW", "CompanyImageFile", "../pictures/keep.png");
  // PictureSource is still empty, so this is a second clearing, now with a key that leads out of
  // the project folder.
  ASSERT_TRUE(StoreProjectOptions(*Project, *Global, o).Ok);
  EXPECT_TRUE(std::filesystem::exists(elsewhere + "/keep.png"));
}

TEST_F(ProjectOptions, AFileThatCannotBeWrittenIsNamed) {
  // A folder in the place of the file makes the write fail whatever rights the test runs with.
  std::filesystem::create_directory(Dir + "/project.info");
  const TOptionsStoreResult r = StoreProjectOptions(*Project, *Global, LoadProjectOptions(*Project, *Global));
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Failure.find("project.info"), std::string::npos);
}

}  // namespace
