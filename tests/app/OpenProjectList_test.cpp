/*
 * Exercises the list behind the project picker on real folders under Projects, without any window.
 * Each test lays out project files, calls Setup with the last used file, and then checks order,
 * selection or deletion. Setup must come after the files are written, because it reads the
 * folders. Deletion works on the selected project's whole folder, and the list is up to date
 * afterwards without another Setup.
 */
#include "app/OpenProjectList.h"

#include <gtest/gtest.h>

#include "common/FileOperations.h"
#include "platform/FileIO.h"

namespace {
// A project folder under Projects holding one project file with that NAME (none when empty).
std::string MakeProject(const std::string& folder, const std::string& name, const std::string& file = "project.oxrm") {
  const std::string dir = ProjectsFolder() + folder;
  ForceDirectories(dir);
  // An empty folder name leaves the Projects path, which already ends in a slash. A second one
  // would break the tests that compare paths as text.
  const std::string path = dir + (dir.back() == '/' ? "" : "/") + file;
  // Without a NAME line the list falls back to the file name, as the caption "project.oxrm" in the
  // sorting test shows.
  WriteFileAtomic(path, name.empty() ? "[SETUP]\r\n" : "[SETUP]\r\nNAME=" + name + "\r\n");
  return path;
}

class OpenProjectList : public ::testing::Test {
 protected:
  void SetUp() override { mini_DeleteFile(ProjectsFolder() + "*.*", false); }
  void TearDown() override { mini_DeleteFile(ProjectsFolder() + "*.*", false); }
  std::vector<std::string> Captions() const {
    std::vector<std::string> c;
    for (const auto& e : List.Entries()) c.push_back(e.Caption);
    return c;
  }
  TOpenProjectList List;
};
}  // namespace

TEST_F(OpenProjectList, SortedByCaptionLettersWithoutCaseKeepingEqualOnes) {
  MakeProject("a1", "beta");
  MakeProject("a2", "Alpha");
  MakeProject("a3", "alpha");
  MakeProject("a4", "");
  List.Setup("");
  // "Alpha" and "alpha" count as equal and stay in the order of their folders, a2 before a3.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Alpha", "alpha", "beta", "project.oxrm"}));
  EXPECT_EQ(List.SelectedIndex(), 0);
  EXPECT_EQ(List.SelectedCaption(), "Alpha");
}

TEST_F(OpenProjectList, PreselectsTheLastProjectWhenItIsStillThere) {
  MakeProject("x", "Xylo");
  const std::string hall = MakeProject("h", "Hall");
  List.Setup(hall);
  EXPECT_EQ(List.SelectedFile(), hall);
  // A remembered file that no longer exists is no error; the selection falls back to the first
  // entry.
  List.Setup(ProjectsFolder() + "gone/project.oxrm");
  EXPECT_EQ(List.SelectedIndex(), 0);
}

TEST_F(OpenProjectList, TypedCharacterSelectsTheFirstCaptionStartingWithIt) {
  MakeProject("1", "alpha");
  MakeProject("2", "Bravo");
  MakeProject("3", "bad");
  MakeProject("4", "2nd floor");
  List.Setup("");
  EXPECT_EQ(List.SelectByKey('b'), 2);  // "2nd floor", "alpha", "bad", "Bravo"
  EXPECT_EQ(List.SelectedCaption(), "bad");
  EXPECT_EQ(List.SelectByKey('2'), 0);
  // A character without a match returns -1 but leaves the selection where the previous key put it,
  // on "2nd floor".
  EXPECT_EQ(List.SelectByKey('z'), -1);
  EXPECT_EQ(List.SelectedCaption(), "2nd floor");
}

TEST_F(OpenProjectList, DeletingTheOnlyProjectLeavesNothingToOpen) {
  const std::string only = MakeProject("only", "Only");
  List.Setup(only);
  ASSERT_TRUE(List.HasProjects());
  EXPECT_EQ(List.FilesToDelete(), std::vector<std::string>{only});
  EXPECT_TRUE(List.DeleteSelected());
  EXPECT_FALSE(List.HasProjects());
  EXPECT_TRUE(List.SelectedFile().empty());
  EXPECT_TRUE(DirectoryExists(ProjectsFolder() + "only"));  // the emptied folder stays
}

TEST_F(OpenProjectList, TwoFilesInOneFolderAreTwoButtonsAndGoTogether) {
  const std::string a = MakeProject("pair", "A");
  const std::string b = MakeProject("pair", "B", "copy.oxrm");
  MakeProject("other", "C");
  List.Setup(a);
  EXPECT_EQ(List.Entries().size(), 3u);
  // Only one of the two entries is selected, yet both files are due for deletion because they
  // share a folder.
  EXPECT_EQ(List.FilesToDelete().size(), 2u);
  EXPECT_TRUE(List.DeleteSelected());
  EXPECT_FALSE(FileExists(a));
  EXPECT_FALSE(FileExists(b));
  EXPECT_EQ(List.Entries().size(), 1u);
}

TEST_F(OpenProjectList, DeleteRefusesTheProjectsFolderItself) {
  const std::string top = MakeProject("", "Top");  // a project file straight in Projects
  MakeProject("keep", "Keep");
  List.Setup(top);
  ASSERT_EQ(List.SelectedFile(), top);
  // This project's folder is Projects itself, so deleting by folder would reach every other
  // project. An empty file list signals the refusal, and both entries stay.
  EXPECT_TRUE(List.FilesToDelete().empty());
  EXPECT_FALSE(List.DeleteSelected());
  EXPECT_TRUE(FileExists(top));
  EXPECT_EQ(List.Entries().size(), 2u);
}

TEST_F(OpenProjectList, HiddenFoldersAreNeverListed) {
  MakeProject("Hall", "Hall");
  MakeProject(".Hall.restore123", "Half restored");
  MakeProject(".Barn.restored5", "Staged");
  // A hidden folder is passed over inside a project folder too. Shed has no project file of its
  // own, so it adds no entry either.
  MakeProject("Shed/.old", "Inside a project");
  List.Setup("");
  EXPECT_EQ(Captions(), std::vector<std::string>{"Hall"});
}
