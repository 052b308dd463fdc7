/*
 * Restores scrambled backups into a scratch folder tree and compares three things: the returned
 * result, the files on disk and how often the user was asked. A test lays out an existing project
 * if it needs one, packs a backup with MakePiz, then calls RestoreProjectBackup with a typed name,
 * a list of known projects and a callback from Answer that gives a fixed reply. The outcomes
 * differ in how far the restore got: Refused before a question or a write, Cancelled by the reply,
 * Failed once writing had begun. After a failure the old project must be unchanged.
 */
#include "deploy/ProjectRestore.h"
#include "deploy/FileUtilities.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DeployTestFiles.h"
#include "common/ProjectArchive.h"
#include "common/Trash.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace fs = std::filesystem;

namespace {
// A ".piz" holding the given entries (name, content).
std::string MakePiz(const std::string& dir, const std::string& name,
                    const std::vector<std::pair<std::string, std::string>>& entries) {
  // The content goes into numbered files src0, src1 and so on, and the entry name is used only
  // inside the archive. An entry such as "../../evil.txt" can thus be packed without writing to
  // that path here.
  std::vector<TZipSource> sources;
  int i = 0;
  for (const auto& [entry, content] : entries) {
    std::string file = dir + "/src" + std::to_string(i++);
    PutFile(file, content);
    sources.push_back({entry, file});
  }
  std::string zip = dir + "/" + name + ".zip";
  // EXPECT and not ASSERT, since an ASSERT macro returns without a value and does not compile in a
  // function that returns a string.
  EXPECT_TRUE(ZipCreate(zip, sources));
  EXPECT_TRUE(ScrambleProjectArchive(zip));
  std::string piz = dir + "/" + name + ".piz";
  // Scrambling leaves its result under the extension ".PIZ" in capitals. If that file is missing,
  // rename throws and the test ends here.
  fs::rename(dir + "/" + name + ".PIZ", piz);
  return piz;
}

std::string NameOf(const std::string& projectFile) {
  return TMemIniFile(projectFile).ReadString("SETUP", "NAME", "<none>");
}

// Looks only at the folder's direct entries. With the error_code a folder that cannot be opened
// gives an empty list, so an empty result does not prove that the folder exists.
std::vector<std::string> HiddenLeftovers(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // Iteration skips "." and ".." and yields no empty names, so front() is valid.
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().filename().string().front() == '.') out.push_back(e.path().filename().string());
  return out;
}

// The callback keeps the pointer, so the counter must outlive it. Nothing resets the counter:
// restores that share one add up.
TRestoreQuestion Answer(TRestoreAnswer answer, int* asked) {
  return [answer, asked] {
    ++*asked;
    return answer;
  };
}

// NAME differs from the names typed in the tests, so finding the typed name shows that it was
// written after unpacking. PROJECTID={X} shows that the rest of the project file came from the
// backup.
const std::vector<std::pair<std::string, std::string>> kBackup = {
    {"project.oxrm", "[SETUP]\r\nNAME=Old name\r\nPROJECTID={X}\r\n"},
    {"project.oxre", "backup events"},
    {"IMGLIB/lamp.png", "backup lamp"}};
}  // namespace

// The typed name is used in two forms. Trimmed, "  Hall*2  " becomes NAME "Hall*2"; with the unfit
// character replaced as well, it becomes the folder "Hall_2".
TEST(ProjectRestore, NewNameMakesAProjectFolder) {
  TScopedFolders folders("rnew");
  std::string piz = MakePiz(folders.Root, "Hall 2024", kBackup);
  // The proposal is the backup's file name without its extension, inner spaces kept.
  EXPECT_EQ(ProposedRestoreName(piz), "Hall 2024");
  int asked = 0;
  TRestoreResult r = RestoreProjectBackup(piz, "  Hall*2  ", {}, Answer(TRestoreAnswer::Cancel, &asked));
  ASSERT_TRUE(r.Ok()) << r.Reason;
  // Nothing stood at the target, so there was nothing to ask. Had the question come, its Cancel
  // would have ended the restore.
  EXPECT_EQ(asked, 0);
  std::string folder = folders.Projects() + "Hall_2/";
  EXPECT_EQ(r.ProjectFile, folder + "project.oxrm");
  EXPECT_EQ(NameOf(r.ProjectFile), "Hall*2");
  EXPECT_EQ(TMemIniFile(r.ProjectFile).ReadString("SETUP", "PROJECTID", ""), "{X}");
  EXPECT_EQ(GetFile(folder + "project.oxre"), "backup events");
  EXPECT_EQ(GetFile(folder + "IMGLIB/lamp.png"), "backup lamp");
  EXPECT_TRUE(HiddenLeftovers(folders.Projects()).empty());
}

// No means merging: a file the backup also holds is replaced, so "old events" becomes "backup
// events", and a file it does not hold stays, as notes.txt does.
TEST(ProjectRestore, ExistingProjectAnsweredNoKeepsItsOtherFiles) {
  TScopedFolders folders("rno");
  std::string folder = folders.Projects() + "Hall/";
  PutFile(folder + "project.oxrm", "[SETUP]\r\nNAME=Hall\r\n");
  PutFile(folder + "project.oxre", "old events");
  PutFile(folder + "notes.txt", "mine");
  std::string piz = MakePiz(folders.Root, "b", kBackup);
  int asked = 0;
  TRestoreResult r = RestoreProjectBackup(piz, "Hall", {{"Hall", folder + "project.oxrm"}},
                                          Answer(TRestoreAnswer::No, &asked));
  ASSERT_TRUE(r.Ok()) << r.Reason;
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(GetFile(folder + "notes.txt"), "mine");
  EXPECT_EQ(GetFile(folder + "project.oxre"), "backup events");
  EXPECT_EQ(NameOf(folder + "project.oxrm"), "Hall");
  // The old project file had no PROJECTID. NAME alone would prove nothing here, as it was "Hall"
  // before the restore too.
  EXPECT_EQ(TMemIniFile(folder + "project.oxrm").ReadString("SETUP", "PROJECTID", ""), "{X}");
  EXPECT_TRUE(HiddenLeftovers(folders.Projects()).empty());
}

// Yes means swapping the whole folder: only the backup's files are in it afterwards, and the
// previous folder can be found under files/Hall in the trash.
TEST(ProjectRestore, YesReplacesTheFolderAndKeepsTheOldOneInTheTrash) {
  TScopedFolders folders("ryes");
  std::string folder = folders.Projects() + "Hall/";
  PutFile(folder + "project.oxrm", "[SETUP]\r\nNAME=Hall\r\n");
  PutFile(folder + "notes.txt", "mine");
  std::string piz = MakePiz(folders.Root, "b", kBackup);
  int asked = 0;
  // No button carries the name, but the folder holds files: asked all the same.
  TRestoreResult r = RestoreProjectBackup(piz, "Hall", {}, Answer(TRestoreAnswer::Yes, &asked));
  ASSERT_TRUE(r.Ok()) << r.Reason;
  EXPECT_EQ(asked, 1);
  std::vector<std::string> files = TreeContents(folder);
  // Guards the indexing below, which relies on the order IMGLIB, project.oxre, project.oxrm. The
  // third entry is read as an INI file, because writing the new name changes its text.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0], "IMGLIB/lamp.png=backup lamp");
  EXPECT_EQ(files[1], "project.oxre=backup events");
  EXPECT_EQ(NameOf(folder + "project.oxrm"), "Hall");
  EXPECT_EQ(TMemIniFile(folder + "project.oxrm").ReadString("SETUP", "PROJECTID", ""), "{X}");
  EXPECT_EQ(GetFile(TrashDir() + "/files/Hall/notes.txt"), "mine");
}

// Cancel has an outcome of its own, apart from Refused. The later cases show that a Yes does not
// lift the limit on which folder may be replaced.
TEST(ProjectRestore, CancelOrAFolderOutsideProjectsChangesNothing) {
  TScopedFolders folders("rcancel");
  std::string folder = folders.Projects() + "Hall/";
  PutFile(folder + "project.oxrm", "[SETUP]\r\nNAME=Hall\r\n");
  std::vector<std::string> before = TreeContents(folders.Root + "/documents");
  std::string piz = MakePiz(folders.Root, "b", kBackup);
  int asked = 0;
  TRestoreResult r = RestoreProjectBackup(piz, "Hall", {}, Answer(TRestoreAnswer::Cancel, &asked));
  EXPECT_EQ(r.Outcome, TRestoreResult::TOutcome::Cancelled);
  EXPECT_EQ(asked, 1);

  // A button whose project file lies in the projects folder itself, or outside it: Yes refused.
  PutFile(folders.Projects() + "loose.oxrm", "[SETUP]\r\nNAME=Loose\r\n");
  PutFile(folders.Root + "/elsewhere/x.oxrm", "[SETUP]\r\nNAME=X\r\n");
  // Taken again once loose.oxrm exists, so that the comparison at the end covers the two refused
  // calls.
  before = TreeContents(folders.Root + "/documents");
  std::vector<std::string> elsewhere = TreeContents(folders.Root + "/elsewhere");
  // Yes would replace the folder that holds the project file, which here is the projects folder
  // with all projects in it.
  r = RestoreProjectBackup(piz, "Loose", {{"Loose", folders.Projects() + "loose.oxrm"}},
                           Answer(TRestoreAnswer::Yes, &asked));
  EXPECT_EQ(r.Outcome, TRestoreResult::TOutcome::Refused);
  // This project's folder lies outside documents, so it has a snapshot of its own.
  r = RestoreProjectBackup(piz, "X", {{"X", folders.Root + "/elsewhere/x.oxrm"}}, Answer(TRestoreAnswer::Yes, &asked));
  EXPECT_EQ(r.Outcome, TRestoreResult::TOutcome::Refused);
  EXPECT_EQ(TreeContents(folders.Root + "/documents"), before);
  EXPECT_EQ(TreeContents(folders.Root + "/elsewhere"), elsewhere);
}

// A backup with a single project file needs no matching name: house.oxrm keeps its file name, and
// only NAME inside it becomes "Hall".
TEST(ProjectRestore, TheBackupsOneProjectFileOfAnotherNameIsTheRestoredProject) {
  TScopedFolders folders("rother");
  std::string piz = MakePiz(folders.Root, "b", {{"house.oxrm", "[SETUP]\r\nNAME=House\r\n[PLANS]\r\nPLAN1=plan1\r\n"},
                                                 {"house.oxre", "e"}});
  int asked = 0;
  TRestoreResult r = RestoreProjectBackup(piz, "Hall", {}, Answer(TRestoreAnswer::Yes, &asked));
  ASSERT_TRUE(r.Ok()) << r.Reason;
  std::string folder = folders.Projects() + "Hall/";
  EXPECT_EQ(r.ProjectFile, folder + "house.oxrm");
  EXPECT_EQ(NameOf(folder + "house.oxrm"), "Hall");
  // The plan entry survives, so the name was set within the backup's INI data and did not replace
  // it.
  EXPECT_EQ(TMemIniFile(folder + "house.oxrm").ReadString("PLANS", "PLAN1", ""), "plan1");
  EXPECT_FALSE(FileExists(folder + "project.oxrm"));  // no empty project beside it
  // Several project files, none of the target's name: which one is meant is not known.
  std::string two = MakePiz(folders.Root, "two", {{"a.oxrm", "[SETUP]\r\n"}, {"b.oxrm", "[SETUP]\r\n"}});
  r = RestoreProjectBackup(two, "Other", {}, Answer(TRestoreAnswer::Yes, &asked));
  EXPECT_EQ(r.Outcome, TRestoreResult::TOutcome::Refused);
  EXPECT_NE(r.Reason.find("several project files"), std::string::npos) << r.Reason;
  EXPECT_FALSE(fs::exists(folders.Projects() + "Other"));
}

// Each bad file is tried with Yes and No, over an existing project and as a new one. The question
// count must stay 0 because the archive is examined before the user is asked.
TEST(ProjectRestore, BadBackupsAreRefusedBeforeAnythingIsTouched) {
  TScopedFolders folders("rbad");
  std::string folder = folders.Projects() + "Hall/";
  PutFile(folder + "project.oxrm", "[SETUP]\r\nNAME=Hall\r\n");
  PutFile(folder + "notes.txt", "mine");
  std::string damaged = folders.Root + "/damaged.piz";
  // Equal bytes under the right extension: only the content can tell that this is no archive.
  PutFile(damaged, std::string(500, '\x5A'));
  std::string cut = folders.Root + "/cut.piz";
  std::string whole = GetFile(MakePiz(folders.Root, "whole", kBackup));
  // A zip keeps its directory at the end, so the first half begins like a good backup but has lost
  // its list of entries.
  PutFile(cut, whole.substr(0, whole.size() / 2));
  struct TCase {
    const char* What;
    std::string Piz;
    std::string Key;  // of the text the window shows
  } cases[] = {
      {"not an archive", damaged, "textMSG_RestoreNotBackup"},
      {"cut off", cut, "textMSG_RestoreNotBackup"},
      {"no project file", MakePiz(folders.Root, "foreign", {{"readme.txt", "x"}}), "textMSG_RestoreNoProjectFile"},
      {"entry outside", MakePiz(folders.Root, "slip", {{"project.oxrm", "[SETUP]\r\n"}, {"../../evil.txt", "x"}}),
       "textMSG_RestoreEntryOutside"},
      {"absolute entry", MakePiz(folders.Root, "abs", {{"project.oxrm", "[SETUP]\r\n"}, {"/tmp/evil.txt", "x"}}),
       "textMSG_RestoreEntryOutside"},
      {"drive entry", MakePiz(folders.Root, "drive", {{"project.oxrm", "[SETUP]\r\n"}, {"C:\\evil.txt", "x"}}),
       "textMSG_RestoreEntryOutside"},
  };
  // Six cases with two answers and two calls each make 24 restores, and this tree must be the same
  // after all of them.
  std::vector<std::string> before = TreeContents(folders.Root + "/documents");
  for (const TCase& c : cases) {
    for (TRestoreAnswer answer : {TRestoreAnswer::Yes, TRestoreAnswer::No}) {
      int asked = 0;
      TRestoreResult r = RestoreProjectBackup(c.Piz, "Hall", {{"Hall", folder + "project.oxrm"}}, Answer(answer, &asked));
      EXPECT_EQ(r.Outcome, TRestoreResult::TOutcome::Refused) << c.What;
      EXPECT_EQ(asked, 0) << c.What;
      EXPECT_NE(r.Reason.find(c.Piz), std::string::npos) << c.What << ": " << r.Reason;
      // The pointer can be null. Stopping here keeps the next line from comparing a null pointer
      // with a string.
      ASSERT_NE(r.MessageKey, nullptr) << c.What;
      EXPECT_EQ(r.MessageKey, c.Key) << c.What;
      // Searching backwards from position 0 can match only at the start, so Detail has to begin
      // with the backup's path, while Reason may hold it anywhere.
      EXPECT_EQ(r.Detail.rfind(c.Piz, 0), 0u) << c.What << ": " << r.Detail;
      // The same file under a name no project has: the refusal must come before a folder "New one"
      // is made.
      r = RestoreProjectBackup(c.Piz, "New one", {}, Answer(answer, &asked));
      EXPECT_EQ(r.Outcome, TRestoreResult::TOutcome::Refused) << c.What;
    }
  }
  EXPECT_EQ(TreeContents(folders.Root + "/documents"), before);
  EXPECT_FALSE(fs::exists(folders.Projects() + "New one"));
  EXPECT_FALSE(fs::exists(folders.Root + "/evil.txt"));
  EXPECT_TRUE(HiddenLeftovers(folders.Projects()).empty());
}

TEST(ProjectRestore, UnusableNamesAreRefused) {
  // Spaces at the ends are dropped, each unfit character becomes one underscore, and what is then
  // empty, "." or ".." gives an empty name. "../x" loses only its slash: ".._x" is a plain folder
  // name that no longer leads upwards.
  struct {
    const char* Typed;
    const char* Folder;
  } cases[] = {{"  Hall  ", "Hall"}, {" a*b?c\\d!e ", "a_b_c_d_e"}, {"../x", ".._x"},
               {"a<b>c:d\"e|f/g", "a_b_c_d_e_f_g"}, {"tab\there", "tab_here"}, {"  ", ""},
               {".", ""}, {"..", ""}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(SanitizeFileName(c.Typed), c.Folder) << c.Typed;

  TScopedFolders folders("rname");
  std::string piz = MakePiz(folders.Root, "b", kBackup);
  int asked = 0;
  // " . " is trimmed before it is judged, so it is refused like "." itself.
  for (const char* typed : {"..", " . ", ""})
    EXPECT_EQ(RestoreProjectBackup(piz, typed, {}, Answer(TRestoreAnswer::Yes, &asked)).Outcome,
              TRestoreResult::TOutcome::Refused);
  // HiddenLeftovers would report this folder, as its proper name begins with a dot.
  TRestoreResult r = RestoreProjectBackup(piz, "../x", {}, Answer(TRestoreAnswer::Yes, &asked));
  ASSERT_TRUE(r.Ok()) << r.Reason;
  EXPECT_EQ(r.ProjectFile, folders.Projects() + ".._x/project.oxrm");
}

// A plain file under the target's name is not a project that could be replaced, so even Yes leads
// to a refusal.
TEST(ProjectRestore, ATargetThatIsAFileIsLeftAlone) {
  TScopedFolders folders("rfile");
  PutFile(folders.Projects() + "Hall", "a file, not a folder");
  std::string piz = MakePiz(folders.Root, "b", kBackup);
  int asked = 0;
  TRestoreResult r = RestoreProjectBackup(piz, "Hall", {}, Answer(TRestoreAnswer::Yes, &asked));
  EXPECT_EQ(r.Outcome, TRestoreResult::TOutcome::Refused);
  EXPECT_EQ(GetFile(folders.Projects() + "Hall"), "a file, not a folder");
}

TEST(ProjectRestore, AFailedWriteLeavesTheTargetAsItWas) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  TScopedFolders folders("rro");
  std::string folder = folders.Projects() + "Hall/";
  PutFile(folder + "project.oxrm", "[SETUP]\r\nNAME=Hall\r\n");
  PutFile(folder + "project.oxre", "old events");
  std::vector<std::string> before = TreeContents(folder);
  std::string piz = MakePiz(folders.Root, "b", kBackup);
  // Without write permission nothing can be created, renamed or removed directly in the projects
  // folder, though Hall can still be read. Replacing Hall needs such a step, so the restore must
  // fail there.
  fs::permissions(folders.Projects(), fs::perms::owner_read | fs::perms::owner_exec);
  int asked = 0;
  TRestoreResult yes = RestoreProjectBackup(piz, "Hall", {}, Answer(TRestoreAnswer::Yes, &asked));
  // Given back before the expectations, since entries cannot be deleted from a folder without
  // write permission.
  fs::permissions(folders.Projects(), fs::perms::owner_all);
  EXPECT_EQ(yes.Outcome, TRestoreResult::TOutcome::Failed);
  EXPECT_EQ(TreeContents(folder), before);
  EXPECT_TRUE(HiddenLeftovers(folders.Projects()).empty());
}

// Failed and not Refused shows that the archive passed the earlier checks. Hall must be unchanged
// after No as well, so even a merge may not unpack straight into it.
TEST(ProjectRestore, AFailureAfterUnpackingRemovesTheNewFolderOnly) {
  TScopedFolders folders("rstage");
  std::string folder = folders.Projects() + "Hall/";
  PutFile(folder + "project.oxrm", "[SETUP]\r\nNAME=Hall\r\n");
  PutFile(folder + "project.oxre", "old events");
  std::vector<std::string> before = TreeContents(folder);
  // A file where a folder must go: unpacking fails half way.
  std::string piz = MakePiz(folders.Root, "b", {{"a.oxrm", "[SETUP]\r\n"}, {"a.oxrm/inner.txt", "x"}});
  // The second pass starts from what the first one left, so it would also stumble over remains of
  // a failed unpacking.
  for (TRestoreAnswer answer : {TRestoreAnswer::Yes, TRestoreAnswer::No}) {
    int asked = 0;
    TRestoreResult r = RestoreProjectBackup(piz, "Hall", {}, Answer(answer, &asked));
    EXPECT_EQ(r.Outcome, TRestoreResult::TOutcome::Failed);
    EXPECT_NE(r.Reason.find(piz), std::string::npos) << r.Reason;
    EXPECT_EQ(TreeContents(folder), before);
    EXPECT_TRUE(HiddenLeftovers(folders.Projects()).empty());
  }
}

// CreateBackup empties this work folder, so a backup picked from it has to be read before anything
// clears the folder. The name also shows that ".PIZ" in capitals is accepted.
TEST(ProjectRestore, ABackupFileInTheWorkFolderItselfIsRestored) {
  TScopedFolders folders("rwork");
  std::string piz = MakePiz(folders.Root, "b", kBackup);
  std::string inWork = folders.Backup() + "backup.PIZ";
  fs::create_directories(folders.Backup());
  fs::copy_file(piz, inWork);
  int asked = 0;
  TRestoreResult r = RestoreProjectBackup(inWork, "Hall", {}, Answer(TRestoreAnswer::Yes, &asked));
  ASSERT_TRUE(r.Ok()) << r.Reason;
  EXPECT_EQ(GetFile(folders.Projects() + "Hall/project.oxre"), "backup events");
  // A backup that does not exist is refused, like one that cannot be read as an archive.
  EXPECT_EQ(RestoreProjectBackup(folders.Root + "/missing.piz", "Hall2", {}, Answer(TRestoreAnswer::Yes, &asked)).Outcome,
            TRestoreResult::TOutcome::Refused);
}

// A base folder of "/" counts as unknown, and no paths are built from it. Each variable is
// overridden in a block of its own, so either one alone must be enough for a refusal.
TEST(ProjectRestore, UnknownFoldersAreRefused) {
  TScopedFolders folders("rnofolders");
  std::string piz = MakePiz(folders.Root, "b", kBackup);
  int asked = 0;
  {
    TScopedEnv documents("OXR_COMMON_DOCUMENTS", "/");
    EXPECT_EQ(RestoreProjectBackup(piz, "Hall", {}, Answer(TRestoreAnswer::Yes, &asked)).Outcome,
              TRestoreResult::TOutcome::Refused);
  }
  {
    TScopedEnv appData("OXR_COMMON_APPDATA", "/");
    EXPECT_EQ(RestoreProjectBackup(piz, "Hall", {}, Answer(TRestoreAnswer::Yes, &asked)).Outcome,
              TRestoreResult::TOutcome::Refused);
  }
  EXPECT_FALSE(fs::exists(folders.Projects() + "Hall"));
}

// An empty folder counts as free. Cancel would show up as a failed restore if the question came,
// and with nothing to keep, nothing goes to the trash.
TEST(ProjectRestore, AnEmptyFolderOfTheNameIsFilledWithoutAQuestion) {
  TScopedFolders folders("rempty");
  fs::create_directories(folders.Projects() + "Empty hall");
  std::string piz = MakePiz(folders.Root, "b", kBackup);
  int asked = 0;
  TRestoreResult r = RestoreProjectBackup(piz, "Empty hall", {}, Answer(TRestoreAnswer::Cancel, &asked));
  ASSERT_TRUE(r.Ok()) << r.Reason;
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(GetFile(folders.Projects() + "Empty hall/project.oxre"), "backup events");
  EXPECT_FALSE(fs::exists(TrashDir() + "/files/Empty hall"));
}
