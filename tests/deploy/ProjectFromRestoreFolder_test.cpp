/*
 * Builds restore folders as a controller upload would leave them and checks which project file is
 * loaded from each. The archive under BACKUP is unpacked into a project folder beside it, then
 * plans and library pictures from ROOT are added, and library pictures get back the file names
 * listed in the .oxril file. Failures return an empty path, with the reason in the optional error
 * string.
 */
#include "deploy/ProjectFromRestoreFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DeployTestFiles.h"

namespace fs = std::filesystem;

namespace {
// Contents go into files named 0, 1, 2 and so on, and the entry name is handed to ZipCreate
// separately. That way an entry called "../../evil.txt" gets into the archive without being used
// as a path here.
void PutArchive(const std::string& zip, const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string src = MakeTestDir("zipsrc");
  std::vector<TZipSource> sources;
  int i = 0;
  for (const auto& [name, content] : entries) {
    std::string file = src + "/" + std::to_string(i++);
    PutFile(file, content);
    sources.push_back({name, file});
  }
  fs::create_directories(fs::path(zip).parent_path());
  ASSERT_TRUE(ZipCreate(zip, sources));
}

// Name is what the picture is called in the upload, Source what it should be called afterwards.
// Section 1 is a real rename and section 2 needs none. Section 3 has a path in Source and section
// 4 a path in Name, so neither may rename anything.
const char* kLibrary =
    "[1]\r\nSource=lamp.png\r\nName=LAMP_WEB\r\n"
    "[2]\r\nSource=fan.png\r\nName=fan.png\r\n"
    "[3]\r\nSource=../../escaped.png\r\nName=DOOR\r\n"
    "[4]\r\nSource=door.png\r\nName=sub/DOOR\r\n";
}  // namespace

TEST(LoadProjectFromRestoreFolder, UnpacksTheBackupAndGivesPicturesTheirNames) {
  std::string restore = MakeTestDir("restore") + "/";
  // Two project files, one of them in a subfolder, so the test also fixes which one is returned.
  PutArchive(restore + "BACKUP/BACKUP.ZIP", {{"sub/b.oxrm", "[SETUP]\r\nNAME=B\r\n"},
                                              {"project.oxrm", "[SETUP]\r\nNAME=Hall\r\n"},
                                              {"project.oxril", kLibrary}});
  // The upload names the library folder "www", the plans folder "WWW".
  PutFile(restore + "ROOT/WWW/PLANS/PLAN1.JPG", "plan");
  PutFile(restore + "ROOT/www/IMGLIB/LAMP_WEB", "lamp");
  PutFile(restore + "ROOT/www/IMGLIB/fan.png", "fan");
  PutFile(restore + "ROOT/www/IMGLIB/DOOR", "door");
  PutFile(restore + "ROOT/www/IMGLIB/sub/DOOR", "door2");

  std::string error;
  std::string project = LoadProjectFromRestoreFolder(restore, &error);
  std::string folder = restore + "BACKUP/project/";
  ASSERT_EQ(project, folder + "project.oxrm") << error;  // the last one found
  EXPECT_EQ(GetFile(folder + "PLAN1.JPG"), "plan");
  EXPECT_EQ(GetFile(folder + "IMGLIB/lamp.png"), "lamp");
  EXPECT_FALSE(fs::exists(folder + "IMGLIB/LAMP_WEB"));
  EXPECT_EQ(GetFile(folder + "IMGLIB/fan.png"), "fan");
  // Names that are not plain file names rename nothing.
  EXPECT_EQ(GetFile(folder + "IMGLIB/DOOR"), "door");
  // Same base name as the picture above but other content, so a mix-up of the two would show.
  EXPECT_EQ(GetFile(folder + "IMGLIB/sub/DOOR"), "door2");
  EXPECT_FALSE(fs::exists(folder + "IMGLIB/door.png"));
  EXPECT_FALSE(fs::exists(restore + "BACKUP/escaped.png"));
  EXPECT_FALSE(fs::exists(restore + "escaped.png"));
}

TEST(LoadProjectFromRestoreFolder, NamesFromTheControllerMatchWithoutCase) {
  std::string restore = MakeTestDir("restore-case") + "/";
  PutArchive(restore + "backup/backup.zip", {{"project.oxrm", "[SETUP]\r\n"}});
  PutFile(restore + "root/www/plans/PLAN1.JPG", "plan");
  std::string project = LoadProjectFromRestoreFolder(restore);
  // The returned path keeps the lower-case folder names found on disk.
  ASSERT_EQ(project, restore + "backup/project/project.oxrm");
  EXPECT_EQ(GetFile(restore + "backup/project/PLAN1.JPG"), "plan");
}

TEST(LoadProjectFromRestoreFolder, NoUsableBackupGivesNothing) {
  // Shared by all the calls below, so once the first has filled it, a check for non-empty would
  // prove nothing; the last case looks for the entry name instead.
  std::string error;
  std::string empty = MakeTestDir("restore-empty");
  EXPECT_EQ(LoadProjectFromRestoreFolder(empty, &error), "");
  EXPECT_FALSE(error.empty());

  std::string noProject = MakeTestDir("restore-noproject");
  PutArchive(noProject + "/BACKUP/BACKUP.ZIP", {{"readme.txt", "x"}});
  EXPECT_EQ(LoadProjectFromRestoreFolder(noProject, &error), "");

  std::string damaged = MakeTestDir("restore-damaged");
  PutFile(damaged + "/BACKUP/BACKUP.ZIP", "no archive");
  EXPECT_EQ(LoadProjectFromRestoreFolder(damaged, &error), "");

  // An entry outside the folder refuses the whole archive: nothing is written.
  std::string slip = MakeTestDir("restore-slip");
  // The harmless entry comes first: unpacking that judged entries one by one would already have
  // written project.oxrm by the time it met the bad one.
  PutArchive(slip + "/BACKUP/BACKUP.ZIP", {{"project.oxrm", "[SETUP]\r\n"}, {"../../evil.txt", "x"}});
  EXPECT_EQ(LoadProjectFromRestoreFolder(slip, &error), "");
  EXPECT_NE(error.find("evil"), std::string::npos) << error;
  // Two levels up from BACKUP/project/ is the restore folder itself, so this is where the entry
  // would have landed.
  EXPECT_FALSE(fs::exists(slip + "/evil.txt"));
  EXPECT_FALSE(fs::exists(slip + "/BACKUP/project/project.oxrm"));
}
