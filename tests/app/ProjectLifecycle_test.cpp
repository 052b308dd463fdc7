/*
 * Takes a project through creating, opening, saving and closing on real files in the projects
 * folder. CreateNewProject only writes files; OpenProject loads them into the workspace and notes
 * the path as LastProject in the global INI; saving, showing a plan and reloading hardware need
 * that open workspace, and CloseProject writes it out and empties it. The fixture's Ws and Global
 * are shared by all steps of a test, so the order of calls matters. Many checks read the files
 * again from disk, because the workspace alone would not show what was written.
 */
#include "app/ProjectLifecycle.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/OpenProjectList.h"
#include "common/FileOperations.h"
#include "common/Functions.h"
#include "model/HardwareFile.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Resources.h"

namespace {
std::string Read(const std::string& path) {
  std::string s;
  ReadWholeFile(path, s);
  return s;
}

class ProjectLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    // Leftover projects would change results: CreateNewProject answers Exists for a taken name,
    // and ProposedProjectName would move on to the next number.
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
    Global = std::make_unique<TMemIniFile>(ProjectsFolder() + "../OXR.ini");
  }
  // Closing comes before deleting because closing writes the project's files. Its result is
  // dropped, since some tests have closed the workspace already.
  void TearDown() override {
    (void)CloseProject(Ws);
    mini_DeleteFile(ProjectsFolder() + "*.*", false);
  }
  // The new-project command: create, then open with the typed name.
  std::string NewProject(const std::string& name) {
    // The created file has no NAME yet. The typed name reaches it through Ws.ProjectName, which is
    // set together with NewProjectCreated before OpenProject runs. The flag is cleared afterwards
    // so that a later opening in the same test takes the name from its file.
    TNewProject made = CreateNewProject(name);
    EXPECT_EQ(made.Outcome, TNewProjectOutcome::Created) << name << " " << made.Error;
    Ws.NewProjectCreated = true;
    Ws.ProjectName = name;
    TLifecycleResult r = OpenProject(Ws, made.ProjectFile, Global.get());
    EXPECT_TRUE(r.Ok);
    Ws.NewProjectCreated = false;
    return made.ProjectFile;
  }
  TWorkspace Ws;
  std::unique_ptr<TMemIniFile> Global;
};
}  // namespace

TEST_F(ProjectLifecycle, NewProjectFilesAreExactlyTheTemplate) {
  TNewProject made = CreateNewProject("Hall");
  ASSERT_EQ(made.Outcome, TNewProjectOutcome::Created);
  EXPECT_EQ(made.ProjectFile, ProjectsFolder() + "Hall/project.oxrm");
  // SETUP is still empty at this point; the name, the identifier and UseE2Struct come with the
  // first opening.
  EXPECT_EQ(Read(made.ProjectFile), "[SETUP]\r\n\r\n[PLANS]\r\nPLAN1=plan1\r\n");
  EXPECT_TRUE(FileExists(ProjectsFolder() + "Hall/PLAN1.oxrp"));
  EXPECT_EQ(Read(ProjectsFolder() + "Hall/PLAN1.oxrp"), "");
  const std::string jpg = Read(ProjectsFolder() + "Hall/PLAN1.jpg");
  EXPECT_EQ(jpg, std::string(*GetResource("templates/TEMPLATE_PLAN_JPG")));
  // A grey progressive JPEG of 320 x 240: the SOF2 frame with one component.
  const size_t sof = jpg.find("\xFF\xC2");
  ASSERT_NE(sof, std::string::npos);
  // Plain char may be signed, and then the height's low byte 240 would read as -16.
  const auto b = [&](size_t i) { return static_cast<unsigned char>(jpg[sof + i]); };
  EXPECT_EQ(b(5) * 256 + b(6), 240);
  EXPECT_EQ(b(7) * 256 + b(8), 320);
  EXPECT_EQ(b(9), 1);
}

TEST_F(ProjectLifecycle, FirstOpeningWritesNameIdAndStructFlag) {
  const std::string file = NewProject("My*Home!");
  // Characters unfit for a folder name become underscores in the path only; the caption and the
  // stored NAME keep what was typed.
  EXPECT_EQ(file, ProjectsFolder() + "My_Home_/project.oxrm");
  EXPECT_EQ(Ws.Caption, "My*Home!");
  EXPECT_EQ(Ws.OriginText, " {HDD}");
  EXPECT_EQ(Global->ReadString("MainSetup", "LastProject", ""), file);
  ASSERT_EQ(Ws.Plans.size(), 1u);
  EXPECT_EQ(Ws.CurrentPlanKey, "PLAN1");
  EXPECT_EQ(Ws.PlanIni->FileName(), ProjectsFolder() + "My_Home_/PLAN1.oxrp");
  const std::string id = Ws.ProjectID;
  // 32 hexadecimal digits, 4 hyphens and 2 braces make 38.
  EXPECT_EQ(id.size(), 38u);
  ASSERT_TRUE(CloseProject(Ws).Ok);
  // A separate INI object reads the file after the close, so these values are known to be on disk
  // and not just in the workspace.
  TMemIniFile stored(file);
  EXPECT_EQ(stored.ReadString("SETUP", "NAME", ""), "My*Home!");
  EXPECT_EQ(stored.ReadString("SETUP", "UseE2Struct", ""), "1");
  EXPECT_EQ(stored.ReadString("SETUP", "PROJECTID", ""), id);
  // Reopening keeps the identifier; a second new project leaves the first one's alone.
  ASSERT_TRUE(OpenProject(Ws, file, Global.get()).Ok);
  EXPECT_EQ(Ws.ProjectID, id);
  // The first project is still open here, so this also covers going from one project straight to
  // another, with a new identifier for the second.
  NewProject("Other");
  EXPECT_NE(Ws.ProjectID, id);
  EXPECT_EQ(TMemIniFile(file).ReadString("SETUP", "PROJECTID", ""), id);
}

TEST_F(ProjectLifecycle, ReopenAndSaveLeaveTheFilesByteForByte) {
  const std::string file = NewProject("Hall");
  ASSERT_TRUE(SaveProject(Ws).Ok);
  ASSERT_TRUE(CloseProject(Ws).Ok);
  // The reference is taken after one save and close, because the first opening adds entries to the
  // template. From then on a round trip must change nothing.
  const std::string project = Read(file), plan = Read(ProjectsFolder() + "Hall/PLAN1.oxrp"),
                    jpg = Read(ProjectsFolder() + "Hall/PLAN1.jpg");
  ASSERT_TRUE(OpenProject(Ws, file, Global.get()).Ok);
  ASSERT_TRUE(SaveProject(Ws).Ok);
  ASSERT_TRUE(CloseProject(Ws).Ok);
  EXPECT_EQ(Read(file), project);
  EXPECT_EQ(Read(ProjectsFolder() + "Hall/PLAN1.oxrp"), plan);
  EXPECT_EQ(Read(ProjectsFolder() + "Hall/PLAN1.jpg"), jpg);
}

TEST_F(ProjectLifecycle, NamesThatLeaveNoFolderOrMeetAProjectAreAskedAgain) {
  // Blanks around the name do not count, so these come down to nothing, "." and "..", none of
  // which names a folder of its own.
  for (const char* name : {"  ", ".", " .. "})
    EXPECT_EQ(CreateNewProject(name).Outcome, TNewProjectOutcome::NameRefused) << name;
  // The slash becomes an underscore, so "../x" ends up as the folder ".._x" inside the projects
  // folder and not beside it.
  EXPECT_EQ(CreateNewProject("../x").ProjectFile, ProjectsFolder() + ".._x/project.oxrm");
  EXPECT_EQ(ProposedProjectName(), "project");
  ASSERT_EQ(CreateNewProject("project").Outcome, TNewProjectOutcome::Created);
  const std::string before = Read(ProjectsFolder() + "project/project.oxrm");
  // The added section marks the file. If the second creation overwrote it with the template, Y=1
  // would be gone.
  WriteFileAtomic(ProjectsFolder() + "project/project.oxrm", before + "[X]\r\nY=1\r\n");
  EXPECT_EQ(CreateNewProject("project").Outcome, TNewProjectOutcome::Exists);
  EXPECT_NE(Read(ProjectsFolder() + "project/project.oxrm").find("Y=1"), std::string::npos);
  EXPECT_EQ(ProposedProjectName(), "project 2");
}

TEST_F(ProjectLifecycle, PlanCaptionsAndKeysThatWouldLeaveTheFolder) {
  const std::string file = NewProject("Plans");
  ASSERT_TRUE(CloseProject(Ws).Ok);
  // Four entries give three plans. "K=" has an empty caption, "L" without an equals sign is its
  // own caption, and "../up" is dropped because its key would become a file path outside the
  // project's folder.
  WriteFileAtomic(file, "[SETUP]\r\nNAME=Plans\r\n[PLANS]\r\nK=\r\nL\r\n../up=Up\r\nM=Ground floor\r\n");
  ASSERT_TRUE(OpenProject(Ws, file, Global.get()).Ok);
  ASSERT_EQ(Ws.Plans.size(), 3u);
  EXPECT_EQ(Ws.Plans[0].Caption, "");
  EXPECT_EQ(Ws.Plans[1].Caption, "L");
  EXPECT_EQ(Ws.Plans[2].Caption, "Ground floor");
  // The index counts the plans that were kept: 2 is M, although M is the fourth line in the file.
  EXPECT_TRUE(ShowPlan(Ws, 2));
  EXPECT_EQ(Ws.PlanIni->FileName(), ExtractFilePath(file) + "M.oxrp");
}

TEST_F(ProjectLifecycle, UnreadableFileIsRefusedAndTheOpenProjectStays) {
  const std::string good = NewProject("Good");
  // A folder with the project file's name exists on disk but cannot be read as a file.
  const std::string folderNamedLikeAFile = ProjectsFolder() + "bad/project.oxrm";
  ForceDirectories(folderNamedLikeAFile);
  TLifecycleResult r = OpenProject(Ws, folderNamedLikeAFile, Global.get());
  EXPECT_FALSE(r.Ok);
  ASSERT_EQ(r.Messages.size(), 1u);
  EXPECT_NE(r.Messages[0].find(folderNamedLikeAFile), std::string::npos);
  // A refused opening must leave both the workspace and LastProject with the project that was open
  // before.
  EXPECT_EQ(Ws.ProjectFile, good);
  EXPECT_TRUE(Ws.ProjectOpen());
  EXPECT_EQ(Global->ReadString("MainSetup", "LastProject", ""), good);
}

TEST_F(ProjectLifecycle, ProjectFromTheControllerKeepsLastProject) {
  const std::string home = NewProject("Home");
  const std::string restored = ProjectsFolder() + "restore/project.oxrm";
  ForceDirectories(ExtractFilePath(restored));
  WriteFileAtomic(restored, "[SETUP]\r\nNAME=From controller\r\n");
  // Has to be set before OpenProject, which takes the origin text from it and leaves LastProject
  // alone, so the restored copy does not replace the user's own project there.
  Ws.ProjectFromController = true;
  ASSERT_TRUE(OpenProject(Ws, restored, Global.get()).Ok);
  EXPECT_EQ(Ws.OriginText, " {CPU}");
  EXPECT_EQ(Ws.Caption, "From controller");
  EXPECT_EQ(Global->ReadString("MainSetup", "LastProject", ""), home);
  Ws.ProjectFromController = false;
}

TEST_F(ProjectLifecycle, MissingFileOpensWithDefaultsAndIsWritten) {
  const std::string file = ProjectsFolder() + "fresh/project.oxrm";
  // Only the folder is made; the project file itself is missing.
  ForceDirectories(ExtractFilePath(file));
  ASSERT_TRUE(OpenProject(Ws, file, Global.get()).Ok);
  EXPECT_EQ(Ws.Caption, "OXR");
  EXPECT_EQ(Ws.HardwareList.size(), 1u);  // the system module
  EXPECT_TRUE(Ws.Plans.empty());
  // The opening alone has written the file, as nothing here saves or closes before the read.
  EXPECT_NE(Read(file).find("UseE2Struct=1"), std::string::npos);
}

TEST_F(ProjectLifecycle, FailedCloseNamesTheFileAndStillEmptiesTheWorkspace) {
  const std::string file = NewProject("Gone");
  // With the folder gone the close has nowhere to write. It must report that and still empty the
  // workspace, or the lost project would stay open.
  std::filesystem::remove_all(ExtractFilePath(file));
  TLifecycleResult r = CloseProject(Ws);
  EXPECT_FALSE(r.Ok);
  ASSERT_FALSE(r.Messages.empty());
  EXPECT_NE(r.Messages[0].find(file), std::string::npos) << r.Messages[0];
  EXPECT_FALSE(Ws.ProjectOpen());
  EXPECT_EQ(Ws.PlanIni, nullptr);
  EXPECT_TRUE(Ws.ProjectID.empty());
}

TEST_F(ProjectLifecycle, AFolderThatCannotBeMadeSaysWhy) {
  // A name longer than a folder name may be: the system refuses the folder and says so.
  const TNewProject made = CreateNewProject(std::string(300, 'h'));
  EXPECT_EQ(made.Outcome, TNewProjectOutcome::Failed);
  EXPECT_STREQ(made.ErrorKey, "textMSG_FolderNotCreated");
  EXPECT_EQ(made.Subject, ProjectsFolder() + std::string(300, 'h'));
  // The reason must be the system's own text for the error, and Error repeats it after the plain
  // description.
  EXPECT_EQ(made.Reason, std::error_code(ENAMETOOLONG, std::generic_category()).message());
  EXPECT_NE(made.Error.find("the folder cannot be created: " + made.Reason), std::string::npos) << made.Error;
  EXPECT_FALSE(DirectoryExists(made.Subject));
}

TEST_F(ProjectLifecycle, HardwareReloadReadsWhatAnEditorSavedAndRefillsTheIdBitmap) {
  NewProject("Hall");
  const size_t before = Ws.HardwareList.size();
  // An editor's own copy of the list gains a module and is saved into the project INI.
  TModuleIDBitmap editorBitmap{};
  auto edited = HW_LoadAll(Ws.ProjectIni.get(), &editorBitmap, true);
  ASSERT_TRUE(edited);
  edited->push_back(std::make_unique<THardware_Module>(3148, 5, 77));
  // The list goes into the open project's INI object, which ReloadHardwareList reads from.
  ASSERT_TRUE(HW_SaveAll(Ws.ProjectIni.get(), edited.get()));
  Ws.ModuleIDBitmap.fill(0xFF);  // stale bits must not survive the reload
  std::vector<std::string> messages;
  ReloadHardwareList(Ws, &messages);
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(Ws.HardwareList.size(), before + 1);
  bool found = false;
  for (const auto& m : Ws.HardwareList) found |= m->ModuleID == 77 && m->TypeCode == 3148;
  EXPECT_TRUE(found);
  EXPECT_TRUE(GetBitInBytes(Ws.ModuleIDBitmap, 77));
  // Every bit was set before the reload. Bit 76, which belongs to no module, is clear only if the
  // bitmap was emptied first; bit 77 alone would pass without that.
  EXPECT_FALSE(GetBitInBytes(Ws.ModuleIDBitmap, 76));
}
