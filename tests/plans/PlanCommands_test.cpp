/*
 * Checks the commands on whole plans: numbering a new plan, loading its background picture,
 * copying and deleting its files, clearing its objects and reordering the project's plan list.
 * Settings come from in-memory ini texts, while pictures and plan files are written to a test
 * directory made for each test. LoadPlanPicture picks its source from the plan's SETUP section and
 * falls back to a plain area of the given size, which PlainPlanArea derives from the project.
 */
#include "plans/PlanCommands.h"

#include <gtest/gtest.h>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace {

TMemIniFile Ini(std::string_view text) {
  TMemIniFile ini;
  ini.SetText(text);
  return ini;
}

// Writes PNG data whatever the extension says. It returns void because ASSERT_TRUE needs that, and
// a failed assertion leaves only this helper, not the calling test.
void PutPicture(const std::string& path, QColor colour, QSize size = {40, 30}) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));  // the loader goes by the bytes
}

// Gaps are filled first: with PLAN1 and PLAN3 taken the answer is PLAN2. Keys compare without
// case, so plan2 counts as taken and the next answer is PLAN4.
TEST(NextPlanKey, FirstFreeNumber) {
  EXPECT_EQ(NextPlanKey(Ini("[PLANS]\nPLAN1=a\nPLAN3=c\n")), "PLAN2");
  EXPECT_EQ(NextPlanKey(Ini("[PLANS]\nPLAN1=a\nplan2=b\nPLAN3=c\n")), "PLAN4");
  EXPECT_EQ(NextPlanKey(Ini("")), "PLAN1");
}

TEST(LoadPlanPicture, OwnBorrowedOnlyColourAndPlain) {
  const std::string dir = MakeTestDir("plan-picture") + "/";
  PutPicture(dir + "PLAN1.JPG", Qt::red);
  PutPicture(dir + "PLAN2.jpg", Qt::green);
  const TMemIniFile project = Ini("[SETUP]\nPlanWidth=300\nPlanHeight=200\n");
  const QSize area = PlainPlanArea(&project);

  TPlanPicture own = LoadPlanPicture(dir, "PLAN1", Ini(""), area);
  // Path carries the spelling found on disk, here with the capital extension, although the key
  // names no extension.
  EXPECT_EQ(own.Path, dir + "PLAN1.JPG");
  EXPECT_EQ(own.Image.pixelColor(0, 0), QColor(Qt::red));

  TPlanPicture borrowed =
      LoadPlanPicture(dir, "PLAN1", Ini("[SETUP]\nImageFromPlan=1\nImageFromPlanName=PLAN2\n"), area);
  EXPECT_EQ(borrowed.ShownKey, "PLAN2");
  EXPECT_EQ(borrowed.Image.pixelColor(0, 0), QColor(Qt::green));

  // OnlyColor wins over the borrowed picture: ShownKey still names PLAN2, but no path is set and
  // the image is a fill of the project's 300 by 200 area. BkColor holds red in its low byte, so
  // 255 is pure red.
  TPlanPicture colour = LoadPlanPicture(
      dir, "PLAN1", Ini("[SETUP]\nImageFromPlan=1\nImageFromPlanName=PLAN2\nOnlyColor=1\nBkColor=255\n"), area);
  EXPECT_EQ(colour.ShownKey, "PLAN2");
  EXPECT_TRUE(colour.Path.empty());
  EXPECT_EQ(colour.Image.size(), QSize(300, 200));
  EXPECT_EQ(colour.Image.pixelColor(5, 5), QColor(Qt::red));

  // No picture file is no error: the plan gets a white area, 800 by 600 when there is no project
  // to give a size.
  TPlanPicture plain = LoadPlanPicture(dir, "PLAN9", Ini(""), PlainPlanArea(nullptr));
  EXPECT_EQ(plain.Image.size(), QSize(800, 600));
  EXPECT_EQ(plain.Image.pixelColor(5, 5), QColor(Qt::white));
  EXPECT_TRUE(plain.Error.empty());
}

TEST(LoadPlanPicture, AJpegPictureIsThePictureQtReads) {
  const std::string dir = MakeTestDir("plan-jpeg") + "/";
  QImage image(123, 77, QImage::Format_RGB32);
  // Each channel varies by position, so swapped channels or shifted rows would show up in the
  // comparison.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, y, QColor(x * 2 % 256, y * 3 % 256, (x + y) % 256));
  // A colour JPEG is held in 24 bits a pixel, its pixels those Qt reads; anything else as Qt reads it.
  const std::pair<const char*, bool> cases[] = {{"JPG", true}, {"PNG", false}};
  for (const auto& [format, threeBytes] : cases) {
    SCOPED_TRACE(format);
    ASSERT_TRUE(image.save(QString::fromStdString(dir + "PLAN1.jpg"), format));
    // JPEG loses detail, so the reference is Qt's own reading of the file and not the image that
    // was saved.
    const QImage qt(QString::fromStdString(dir + "PLAN1.jpg"));
    TPlanPicture loaded = LoadPlanPicture(dir, "PLAN1", Ini(""), PlainPlanArea(nullptr));
    EXPECT_TRUE(loaded.Error.empty());
    const QImage expected = threeBytes ? qt.convertToFormat(QImage::Format_RGB888) : qt;
    EXPECT_EQ(loaded.Image.format(), expected.format());
    EXPECT_EQ(loaded.Image, expected);
  }
}

TEST(LoadPlanPicture, BadPictureAndBorrowedPathGiveThePlainAreaAndAMessage) {
  const std::string dir = MakeTestDir("plan-picture-bad") + "/";
  // The file exists but cannot be decoded. The loader must name it in Error, still give a usable
  // plain image, and leave the file's bytes as they were.
  PutFile(dir + "PLAN1.jpg", "not a picture");
  TPlanPicture bad = LoadPlanPicture(dir, "PLAN1", Ini(""), PlainPlanArea(nullptr));
  EXPECT_EQ(bad.Image.size(), QSize(800, 600));
  EXPECT_NE(bad.Error.find(dir + "PLAN1.jpg"), std::string::npos);
  std::string content;
  ReadWholeFile(dir + "PLAN1.jpg", content);
  EXPECT_EQ(content, "not a picture");

  // A red picture lies one level above the folder passed below. A borrowed name with a path in it
  // must be refused, so the result stays white, without a path and with an error.
  PutPicture(dir + "secret.jpg", Qt::red);
  TPlanPicture outside = LoadPlanPicture(dir + "sub/", "PLAN1",
                                         Ini("[SETUP]\nImageFromPlan=1\nImageFromPlanName=../secret\n"),
                                         PlainPlanArea(nullptr));
  EXPECT_TRUE(outside.Path.empty());
  EXPECT_EQ(outside.Image.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_FALSE(outside.Error.empty());
}

TEST(ReadPlanFiles, TheSettingsFileAndThePictureItChooses) {
  const std::string dir = MakeTestDir("plan-files-read") + "/";
  PutPicture(dir + "PLAN2.jpg", Qt::green);
  PutFile(dir + "PLAN1.oxrp", "[SETUP]\r\nImageFromPlan=1\r\nImageFromPlanName=PLAN2\r\n");
  // The size is used only when no picture is shown; here the picture borrowed from PLAN2 takes its
  // place.
  const TPlanFiles borrowed = ReadPlanFiles(dir, "PLAN1", {300, 200});
  EXPECT_EQ(borrowed.Key, "PLAN1");
  ASSERT_TRUE(borrowed.Ini);
  EXPECT_EQ(borrowed.Ini->FileName(), dir + "PLAN1.oxrp");
  EXPECT_EQ(borrowed.Picture.ShownKey, "PLAN2");
  EXPECT_EQ(borrowed.Picture.Image.pixelColor(0, 0), QColor(Qt::green));
  // No settings file and no picture: an empty plan on the plain area of the size given.
  const TPlanFiles none = ReadPlanFiles(dir, "PLAN3", {300, 200});
  ASSERT_TRUE(none.Ini);
  // An absent settings file counts as an empty plan, not as a failed load, so callers can use Ini
  // in both cases.
  EXPECT_FALSE(none.Ini->LoadFailed());
  EXPECT_EQ(none.Picture.Image.size(), QSize(300, 200));
  EXPECT_TRUE(none.Picture.Error.empty());
}

TEST(PlanFiles, DeleteAndDuplicate) {
  const std::string dir = MakeTestDir("plan-files") + "/";
  // The mixed capitals check that both files of PLAN1 are found without regard to case.
  PutFile(dir + "PLAN1.JPG", "pic");
  PutFile(dir + "plan1.oxrp", "[OBJECTS]\nA=A\n");
  std::vector<std::string> messages;
  EXPECT_TRUE(DuplicatePlanFiles(dir, "PLAN1", "PLAN2", messages));
  std::string content;
  ASSERT_EQ(ReadWholeFile(dir + "PLAN2.jpg", content), TReadResult::Ok);
  EXPECT_EQ(content, "pic");
  ASSERT_EQ(ReadWholeFile(dir + "PLAN2.oxrp", content), TReadResult::Ok);
  EXPECT_EQ(content, "[OBJECTS]\nA=A\n");
  // Deleting the source after the copy also proves that the duplicate stands on its own.
  EXPECT_TRUE(DeletePlanFiles(dir, "PLAN1", messages));
  EXPECT_FALSE(FileExists(dir + "PLAN1.JPG"));
  EXPECT_FALSE(FileExists(dir + "plan1.oxrp"));
  EXPECT_TRUE(FileExists(dir + "PLAN2.jpg"));
  EXPECT_TRUE(messages.empty());
  // Keys with a path part are refused, both as a plan to delete and as the name of a copy. Each
  // refusal adds one message, which gives the two counted at the end.
  EXPECT_FALSE(DeletePlanFiles(dir, "../PLAN2", messages));
  EXPECT_FALSE(DuplicatePlanFiles(dir, "PLAN2", "a/b", messages));
  EXPECT_TRUE(FileExists(dir + "PLAN2.jpg"));
  EXPECT_EQ(messages.size(), 2u);
}

TEST(ClearAllPlanObjects, KeepsSetup) {
  TMemIniFile plan = Ini("[SETUP]\nBkColor=255\n[OBJECTS]\nA=A\nB=B\n[A]\nType=1\n[B]\nType=2\n[Other]\nx=1\n");
  // Removes the sections that OBJECTS lists and OBJECTS itself. SETUP and sections not listed
  // there, such as Other, remain.
  ClearAllPlanObjects(plan);
  EXPECT_EQ(plan.ReadSections(), (std::vector<std::string>{"SETUP", "Other"}));
  EXPECT_EQ(plan.ReadInteger("SETUP", "BkColor", 0), 255);
}

TEST(RewritePlansSection, NewOrder) {
  TMemIniFile project = Ini("[SETUP]\nA=1\n[PLANS]\nPLAN1=a\nPLAN2=b\nPLAN3=c\n");
  // The order of the given pairs becomes the order in the section; keys keep their captions and
  // are not renumbered.
  RewritePlansSection(project, {{"PLAN3", "c"}, {"PLAN1", "a"}, {"PLAN2", "b"}});
  EXPECT_EQ(project.ReadSectionValues("PLANS"), (std::vector<std::string>{"PLAN3=c", "PLAN1=a", "PLAN2=b"}));
}

}  // namespace
