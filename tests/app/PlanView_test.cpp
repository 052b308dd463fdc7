/*
 * Opens, shows, reorders, duplicates, deletes and closes plans on a bare workspace, without a
 * form, against real files in a test directory. Project writes the files, OpenProject loads them
 * and shows the first plan, and ShowPlan then switches between plans. Leaving a plan writes its
 * settings only if they were changed, so several tests go to another plan and back to see what
 * reached the disk. The workspace is shared by all steps of a test and closed in TearDown.
 */
#include "app/PlanView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <filesystem>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "app/ProjectLifecycle.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace {

std::string Read(const std::string& path) {
  std::string s;
  ReadWholeFile(path, s);
  return s;
}

// Returns void because ASSERT_TRUE needs that. A failure leaves only this function and the caller
// goes on.
void PutPicture(const std::string& path, QColor colour) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(QString::fromStdString(path), "JPG"));
}

// The first object has a position and the second has none. BkColor is there to show that clearing
// the objects leaves the other settings alone.
const char* kTwoObjects = "[SETUP]\r\nBkColor=255\r\n[OBJECTS]\r\nOBJ0=OBJ0\r\nOBJ1=OBJ1\r\n"
                          "[OBJ0]\r\nType=1\r\nLeft=10\r\nTop=20\r\n[OBJ1]\r\nType=10\r\nCaption=Hall\r\n";

class PlanView : public ::testing::Test {
 protected:
  // A project with plans PLAN1 .. PLANn, each with a picture and a settings file.
  std::string Project(const std::string& name, int plans) {
    Dir = MakeTestDir(name) + "/";
    std::string list = "[SETUP]\r\nNAME=x\r\n[PLANS]\r\n";
    for (int i = 1; i <= plans; ++i) {
      const std::string key = "PLAN" + std::to_string(i);
      list += key + "=Floor " + std::to_string(i) + "\r\n";
      // White for the first plan and black for the others, so one pixel tells whose picture is
      // shown. Only PLAN2 gets objects.
      PutPicture(Dir + key + ".jpg", i == 1 ? Qt::white : Qt::black);
      PutFile(Dir + key + ".oxrp", i == 2 ? kTwoObjects : "[SETUP]\r\n");
    }
    PutFile(Dir + "project.oxrm", list);
    return Dir + "project.oxrm";
  }
  // Also runs after the test that has closed the project itself, so closing twice must be
  // possible.
  void TearDown() override { CloseProject(Ws); }
  TWorkspace Ws;
  std::string Dir;
};

TEST_F(PlanView, ShowingAPlanReadsAndDrawsItsObjects) {
  ASSERT_TRUE(OpenProject(Ws, Project("show", 2), nullptr).Ok);
  // The open has already shown the first plan; no ShowPlan was needed.
  EXPECT_EQ(Ws.ShownPlanIndex, 0);
  EXPECT_TRUE(Ws.PlanObjects.empty());
  EXPECT_EQ(Ws.PlanPicture.size(), QSize(64, 48));
  ASSERT_TRUE(ShowPlan(Ws, 1));
  EXPECT_EQ(Ws.CurrentPlanKey, "PLAN2");
  ASSERT_EQ(Ws.PlanObjects.size(), 2u);
  const TMyOXR_Image* bulb = Ws.PlanObjects.Items()[0].get();
  EXPECT_EQ(bulb->PlanLeft, 10);
  EXPECT_FALSE(bulb->Picture.isNull());
  // The bulb lies at (10, 20), so this point is two pixels inside it.
  EXPECT_EQ(Ws.PlanObjects.ObjectAt(12, 22), bulb);
  // With two plans the valid indexes are 0 and 1; one past the end and a negative one are refused.
  EXPECT_FALSE(ShowPlan(Ws, 2));
  EXPECT_FALSE(ShowPlan(Ws, -1));
}

TEST_F(PlanView, FilesReadAheadAreShownOnlyForTheirOwnPlan) {
  ASSERT_TRUE(OpenProject(Ws, Project("ahead", 2), nullptr).Ok);
  // Read ahead for the second plan, asked to show the first: the first is read as it is on disk.
  std::vector<std::string> messages;
  // The files read ahead carry the key of their plan. As it does not match the plan asked for,
  // they are set aside, and the white pixel below shows that the picture came from PLAN1.
  ASSERT_TRUE(ShowPlan(Ws, 0, ReadPlanFiles(Dir, "PLAN2", {800, 600}), &messages));
  EXPECT_EQ(Ws.CurrentPlanKey, "PLAN1");
  EXPECT_EQ(Ws.PlanIni->FileName(), Dir + "PLAN1.oxrp");
  EXPECT_TRUE(Ws.PlanObjects.empty());
  EXPECT_EQ(Ws.PlanPicture.pixelColor(1, 1), QColor(Qt::white));
  ASSERT_TRUE(ShowPlan(Ws, 1, ReadPlanFiles(Dir, "PLAN2", {800, 600}), &messages));
  EXPECT_EQ(Ws.CurrentPlanKey, "PLAN2");
  EXPECT_EQ(Ws.PlanIni->FileName(), Dir + "PLAN2.oxrp");
  ASSERT_EQ(Ws.PlanObjects.size(), 2u);
  EXPECT_FALSE(Ws.PlanObjects.Items()[0]->Picture.isNull());
  EXPECT_EQ(Ws.PlanPicture.pixelColor(1, 1), QColor(Qt::black));
  EXPECT_TRUE(messages.empty());
  // Files read ahead do not make an index past the end valid.
  EXPECT_FALSE(ShowPlan(Ws, 2, ReadPlanFiles(Dir, "PLAN2", {800, 600}), &messages));
}

TEST_F(PlanView, TheOpenShowsTheFirstPlansObjectsWithWhatReadingThemReported) {
  // The open reads the first plan's objects beside its picture: they are bound to the hardware
  // loaded with them and drawn, and reported after the picture, as showing the plan reports them.
  const std::string file = Project("open-objects", 2);
  // Makes the picture unreadable, so that the open has something to report before the objects.
  PutFile(Dir + "PLAN1.jpg", "not a picture");
  // The list names three objects but GHOST has no section, so two are made and the third is
  // reported.
  PutFile(Dir + "PLAN1.oxrp", "[OBJECTS]\r\nOBJ0=OBJ0\r\nOBJ1=OBJ1\r\nOBJ2=GHOST\r\n[OBJ0]\r\nType=1\r\nLeft=10\r\n"
                              "[OBJ1]\r\nType=10\r\nCaption=Hall\r\n");
  const TLifecycleResult r = OpenProject(Ws, file, nullptr);
  ASSERT_TRUE(r.Ok);
  ASSERT_EQ(Ws.PlanObjects.size(), 2u);
  for (const auto& o : Ws.PlanObjects.Items()) EXPECT_FALSE(o->Picture.isNull()) << o->Name;
  EXPECT_EQ(Ws.PlanObjects.Items()[0]->PlanLeft, 10);
  // The number of messages stands for not found. The loop keeps the first message about each, and
  // the assertions below rule out that neither turned up.
  std::size_t picture = r.Messages.size(), ghost = r.Messages.size();
  for (std::size_t i = 0; i < r.Messages.size(); ++i) {
    if (r.Messages[i].find(Dir + "PLAN1.jpg") != std::string::npos) picture = std::min(picture, i);
    if (r.Messages[i].find("GHOST") != std::string::npos) ghost = std::min(ghost, i);
  }
  ASSERT_LT(picture, r.Messages.size());
  ASSERT_LT(ghost, r.Messages.size());
  EXPECT_LT(picture, ghost);
  // Shown again, the plan reads the same objects from its file.
  ASSERT_TRUE(ShowPlan(Ws, 0));
  EXPECT_EQ(Ws.PlanObjects.size(), 2u);
}

TEST_F(PlanView, PlanFilesAreFoundInAnotherCase) {
  const std::string file = Project("case", 1);
  std::filesystem::rename(Dir + "PLAN1.jpg", Dir + "PLAN1.JPG");
  std::filesystem::rename(Dir + "PLAN1.oxrp", Dir + "plan1.oxrp");
  // Written after the rename, under the name the file now has.
  PutFile(Dir + "plan1.oxrp", kTwoObjects);
  ASSERT_TRUE(OpenProject(Ws, file, nullptr).Ok);
  // The name as it is on disk is kept, so that a later write goes to the same file and makes no
  // second one.
  EXPECT_EQ(Ws.PlanIni->FileName(), Dir + "plan1.oxrp");
  EXPECT_EQ(Ws.PlanPicture.size(), QSize(64, 48));
  EXPECT_EQ(Ws.PlanObjects.size(), 2u);
}

TEST_F(PlanView, UnchangedAndUnreadablePlanFilesAreNotWritten) {
  const std::string file = Project("unchanged", 2);
  // Rewriting such a file could not be relied on to give the same bytes, so it shows well whether
  // it was left alone.
  PutFile(Dir + "PLAN2.oxrp", std::string(kTwoObjects) + "[OBJ0]\r\nType=2\r\n");  // a repeated section
  std::filesystem::remove(Dir + "PLAN1.oxrp");
  // A directory under the name of the settings file makes reading fail while the name exists.
  std::filesystem::create_directory(Dir + "PLAN1.oxrp");  // cannot be read
  const std::string before = Read(Dir + "PLAN2.oxrp");
  std::vector<std::string> messages;
  ASSERT_TRUE(OpenProject(Ws, file, nullptr).Ok);
  ASSERT_TRUE(ShowPlan(Ws, 1, &messages));
  // Leaves PLAN2 without a change, which must not write its file.
  ASSERT_TRUE(ShowPlan(Ws, 0, &messages));
  EXPECT_EQ(Read(Dir + "PLAN2.oxrp"), before);
  ASSERT_TRUE(ShowPlan(Ws, 1, &messages));
  // One changed value is enough for the next switch to write the file.
  EXPECT_TRUE(Ws.PlanIni->WriteString("SETUP", "BkColor", "0"));
  ASSERT_TRUE(ShowPlan(Ws, 0, &messages));
  EXPECT_NE(Read(Dir + "PLAN2.oxrp"), before);
  EXPECT_TRUE(std::filesystem::is_directory(Dir + "PLAN1.oxrp"));
  bool named = false;
  // The message has to name the path, so that the user can tell which file could not be read.
  for (const auto& m : messages) named |= m.find(Dir + "PLAN1.oxrp") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(PlanView, DeletingThePlanShowsTheOneBeforeAndRemovesItsFiles) {
  const std::string file = Project("delete", 3);
  ASSERT_TRUE(OpenProject(Ws, file, nullptr).Ok);
  std::vector<std::string> messages;
  // Nothing comes before index 0, so the plan that moves up to it, PLAN2, is shown instead.
  ASSERT_TRUE(DeletePlan(Ws, 0, messages));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Ws.ShownPlanIndex, 0);
  EXPECT_EQ(Ws.CurrentPlanKey, "PLAN2");
  EXPECT_EQ(Ws.PlanObjects.size(), 2u);
  EXPECT_FALSE(FileExists(Dir + "PLAN1.jpg"));
  EXPECT_FALSE(FileExists(Dir + "PLAN1.oxrp"));
  EXPECT_EQ(Ws.ProjectIni->ReadSection("PLANS"), (std::vector<std::string>{"PLAN2", "PLAN3"}));
  // The list is now PLAN2, PLAN3, so index 1 is PLAN3.
  ASSERT_TRUE(DeletePlan(Ws, 1, messages));
  EXPECT_FALSE(DeletePlan(Ws, 0, messages));  // the last plan stays
  EXPECT_TRUE(FileExists(Dir + "PLAN2.jpg"));
  EXPECT_EQ(Ws.Plans.size(), 1u);
}

TEST_F(PlanView, ReorderDuplicateAndClear) {
  const std::string file = Project("reorder", 3);
  ASSERT_TRUE(OpenProject(Ws, file, nullptr).Ok);
  // Moves the third plan to the front: 1, 2, 3 becomes 3, 1, 2. Keys and captions stay together,
  // and only their order in the file changes.
  ReorderPlans(Ws, 2, 0);
  EXPECT_EQ(Ws.ProjectIni->ReadSectionValues("PLANS"),
            (std::vector<std::string>{"PLAN3=Floor 3", "PLAN1=Floor 1", "PLAN2=Floor 2"}));

  std::vector<std::string> messages;
  ASSERT_TRUE(ShowPlan(Ws, 2));  // PLAN2, with its objects
  ASSERT_TRUE(DuplicatePlan(Ws, 2, messages));
  // The new key takes the next number, whatever the order of the list, and the copy is added at
  // the end and shown.
  EXPECT_EQ(Ws.Plans.back().Key, "PLAN4");
  EXPECT_EQ(Ws.Plans.back().Caption, "palnxxx");
  EXPECT_EQ(Ws.ProjectIni->ReadString("PLANS", "PLAN4", ""), "palnxxx");
  EXPECT_EQ(Ws.ShownPlanIndex, 3);
  EXPECT_EQ(Ws.PlanObjects.size(), 2u);
  EXPECT_EQ(Read(Dir + "PLAN4.jpg"), Read(Dir + "PLAN2.jpg"));

  ClearAllObjects(Ws);
  EXPECT_TRUE(Ws.PlanObjects.empty());
  // Going to another plan and back shows that the cleared state was stored, not only held in
  // memory.
  ASSERT_TRUE(ShowPlan(Ws, 0));
  ASSERT_TRUE(ShowPlan(Ws, 3));
  EXPECT_TRUE(Ws.PlanObjects.empty());
  // Clearing removes the objects but keeps the plan's own settings and its picture.
  EXPECT_EQ(Ws.PlanIni->ReadInteger("SETUP", "BkColor", 0), 255);
  EXPECT_EQ(Ws.PlanPicture.size(), QSize(64, 48));
}

TEST_F(PlanView, ClosingReleasesTheObjects) {
  ASSERT_TRUE(OpenProject(Ws, Project("close", 2), nullptr).Ok);
  ASSERT_TRUE(ShowPlan(Ws, 1));
  TPlanRenderContext context = PlanRenderContext(Ws);
  // The selection points into PlanObjects, so closing has to reset it before or along with the
  // objects it releases.
  SelectPlanObject(Ws.SelectedObject, Ws.PlanObjects.Items()[0].get(), &Ws.PlanObjects, context);
  ASSERT_TRUE(CloseProject(Ws).Ok);
  EXPECT_EQ(Ws.SelectedObject, nullptr);
  EXPECT_TRUE(Ws.PlanObjects.empty());
  EXPECT_TRUE(Ws.PlanPicture.isNull());
  // No plan is shown once the project is closed.
  EXPECT_EQ(Ws.ShownPlanIndex, -1);
}

}  // namespace
