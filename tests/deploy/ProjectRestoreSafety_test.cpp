// Restores that are killed, hostile or leave secrets behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DeployTestFiles.h"
#include "common/ProjectArchive.h"
#include "common/SecretFiles.h"
#include "common/Trash.h"
#include "deploy/ProjectRestore.h"
#include "deploy/Projectbackup.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace fs = std::filesystem;

namespace {
// Packs the entries into b.zip and scrambles it, which leaves b.PIZ; the rename gives it the
// lower-case extension. The checks are EXPECT because ASSERT cannot be used in a function that
// returns a value.
std::string MakePiz(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<TZipSource> sources;
  int i = 0;
  for (const auto& [entry, content] : entries) {
    std::string file = dir + "/src" + std::to_string(i++);
    PutFile(file, content);
    sources.push_back({entry, file});
  }
  EXPECT_TRUE(ZipCreate(dir + "/b.zip", sources));
  EXPECT_TRUE(ScrambleProjectArchive(dir + "/b.zip"));
  fs::rename(dir + "/b.PIZ", dir + "/b.piz");
  return dir + "/b.piz";
}

// Names starting with a dot, where restores keep their staging folders. A folder that cannot be
// opened gives an empty list through ec instead of throwing. The order is whatever the file system
// yields, so compare with one name at most or sort first.
std::vector<std::string> Hidden(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().filename().string()[0] == '.') out.push_back(e.path().filename().string());
  return out;
}

// Agrees to whatever the restore asks, so replacing an existing project goes ahead.
TRestoreQuestion Yes() {
  return [] { return TRestoreAnswer::Yes; };
}

// The first three files hold secrets, marked by "admin=" or "PIN=" (which "SIMPIN=" also
// contains). The secrets test searches for these marks and counts the files, so changing them here
// changes its expected number.
const std::vector<std::pair<std::string, std::string>> kNew = {
    {"project.oxrm", "[SETUP]\r\nNAME=New\r\n[MainSetup]\r\nadmin=scrambled\r\n"},
    {"project.oxralrm", "[ALARM]\r\nPIN=1234\r\n"},
    {"project.oxrgsm", "[GSM]\r\nSIMPIN=0000\r\n"},
    {"PLAN1.oxrp", "new plan"},
    {"PLAN1.jpg", "new picture"}};

// What kNew looks like once restored as "Barn": the name in the backup, New, gives way to the
// chosen one, and rewriting the ini file leaves a blank line after each section. The other files
// must come through byte for byte. Entries are in byte order, capitals first.
const std::vector<std::string> kNewTree = {"PLAN1.jpg=new picture", "PLAN1.oxrp=new plan",
                                           "project.oxralrm=[ALARM]\r\nPIN=1234\r\n",
                                           "project.oxrgsm=[GSM]\r\nSIMPIN=0000\r\n",
                                           "project.oxrm=[SETUP]\r\nNAME=Barn\r\n\r\n[MainSetup]\r\nadmin=scrambled\r\n\r\n"};
}  // namespace

// The restore runs in a child that dies as a step begins; the next start finds the project whole.
TEST(ProjectRestoreKilled, AtEachStepTheProjectIsWholeOldOrNewAfterTheNextStart) {
  // Up to and including the start of Replacing the old state must win. From Renaming on the new
  // project is complete, so the next start finishes the job. With no project there before, the old
  // state is an empty tree.
  struct Row {
    TRestoreStep killedAt;
    bool targetExists;
    bool expectNew;
  } rows[] = {
      {TRestoreStep::Unpacking, true, false}, {TRestoreStep::Replacing, true, false},
      {TRestoreStep::Renaming, true, true},   {TRestoreStep::Unpacking, false, false},
      {TRestoreStep::Renaming, false, true},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE("row " + std::to_string(n));
    TScopedFolders folders("rkill" + std::to_string(n++));
    // Its own name: the Trash is shared with the other tests.
    const std::string folder = folders.Projects() + "Barn/";
    const std::vector<std::string> oldTree = {"PLAN1.oxrp=old plan", "project.oxrm=[SETUP]\r\nNAME=Barn\r\n"};
    if (r.targetExists) {
      PutFile(folder + "project.oxrm", "[SETUP]\r\nNAME=Barn\r\n");
      PutFile(folder + "PLAN1.oxrp", "old plan");
    }
    const std::string piz = MakePiz(folders.Root, kNew);
    // A real process is needed: whatever the child leaves on disk at its death is exactly what the
    // parent then has to recover from.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TRestoreOptions options;
      options.Progress = [&](TRestoreStep s) {
        // _exit runs no destructors or exit handlers, so the restore gets no chance to tidy up
        // after itself, just as if killed.
        if (s == r.killedAt) ::_exit(9);
      };
      RestoreProjectBackup(piz, "Barn", {}, Yes(), options);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit code 0 would mean the restore ran to its end without reaching the step, and the row
    // would test nothing.
    ASSERT_EQ(WEXITSTATUS(status), 9);  // it did die there
    // Plays the part of the next program start; the child has been waited for, so nothing else is
    // touching the folder.
    FinishInterruptedRestores(folders.Projects());
    EXPECT_EQ(Hidden(folders.Projects()), std::vector<std::string>{});
    if (r.expectNew)
      EXPECT_EQ(TreeContents(folder), kNewTree);
    else
      EXPECT_EQ(TreeContents(folder), r.targetExists ? oldTree : std::vector<std::string>{});
  }
}

TEST(ProjectRestoreKilled, AStagingFolderBesideAnExistingProjectIsRemovedAndOtherHiddenFoldersStay) {
  TScopedFolders folders("rstale");
  const std::string p = folders.Projects();
  PutFile(p + "Hall/project.oxrm", "[SETUP]\r\nNAME=Hall\r\n");
  PutFile(p + ".Hall.restored123/project.oxrm", "[SETUP]\r\nNAME=Other\r\n");
  PutFile(p + ".Barn.restore77/project.oxrm", "[SETUP]\r\nNAME=Half\r\n");  // never whole: not put in place
  PutFile(p + ".git/config", "mine");
  PutFile(p + ".Shed.restored5/project.oxrm", "[SETUP]\r\nNAME=Shed\r\n");
  // The name decides: ".Name.restored" plus digits is a complete copy, ".Name.restore" plus digits
  // a partial one. Hall exists, so its complete copy is dropped; Shed does not, so its copy is
  // moved into place; Barn's partial copy is dropped although no Barn exists. A name of neither
  // form, like .git, is not touched.
  FinishInterruptedRestores(p);
  EXPECT_EQ(Hidden(p), std::vector<std::string>{".git"});
  EXPECT_EQ(GetFile(p + "Hall/project.oxrm"), "[SETUP]\r\nNAME=Hall\r\n");
  EXPECT_FALSE(fs::exists(p + "Barn"));
  EXPECT_EQ(GetFile(p + "Shed/project.oxrm"), "[SETUP]\r\nNAME=Shed\r\n");
}

TEST(ProjectRestoreLimits, ABackupThatUnpacksTooLargeFailsNamingTheEntryAndChangesNothing) {
  TScopedFolders folders("rbomb");
  const std::string folder = folders.Projects() + "Hall/";
  PutFile(folder + "project.oxrm", "[SETUP]\r\nNAME=Hall\r\n");
  const std::string piz = MakePiz(folders.Root, {{"project.oxrm", "[SETUP]\r\n"}, {"huge.bin", std::string(4096, 'x')}});
  TRestoreOptions options;
  // The 9 bytes of project.oxrm fit and the 4096 of huge.bin do not, so the failure comes at the
  // second entry, and the first must leave no trace either.
  options.MaxUnpackedSize = 1024;
  TRestoreResult r = RestoreProjectBackup(piz, "Hall", {}, Yes(), options);
  EXPECT_EQ(r.Outcome, TRestoreResult::TOutcome::Failed);
  EXPECT_NE(r.Reason.find("huge.bin"), std::string::npos) << r.Reason;
  EXPECT_EQ(TreeContents(folder), std::vector<std::string>{"project.oxrm=[SETUP]\r\nNAME=Hall\r\n"});
  EXPECT_EQ(Hidden(folders.Projects()), std::vector<std::string>{});
  EXPECT_EQ(TreeContents(folders.Backup()), std::vector<std::string>{});
}

TEST(ProjectRestoreLimits, TheSettingIsInMebibytesWithTwoGibibytesOtherwise) {
  const std::string dir = MakeTestDir("rlimit");
  // "100" gives 100 << 20 = 104857600 bytes. Zero, negative and unreadable values fall back to the
  // default, so the setting cannot switch the limit off. The uint64_t matters because 2 << 30 does
  // not fit a 32-bit int.
  struct Row {
    const char* value;
    uint64_t bytes;
  } rows[] = {{nullptr, uint64_t(2) << 30}, {"100", uint64_t(100) << 20}, {"0", uint64_t(2) << 30},
              {"-5", uint64_t(2) << 30},    {"lots", uint64_t(2) << 30}};
  EXPECT_EQ(RestoreSizeLimit(nullptr), uint64_t(2) << 30);
  for (const Row& r : rows) {
    TMemIniFile ini(dir + "/oxr.ini");
    if (r.value) ini.WriteString("MainSetup", "RestoreLimitMB", r.value);
    EXPECT_EQ(RestoreSizeLimit(&ini), r.bytes) << (r.value ? r.value : "none");
  }
}

// Backup and restore of a project, then every file they left: none that holds a secret may be
// readable by others, and the work folder keeps no copy.
TEST(ProjectSecrets, ABackupAndRestoreLeaveNoSecretReadableByOthers) {
  TScopedFolders folders("rsecret");
  // Under this mask an ordinarily created file is readable by everyone, so files come out private
  // only if the code makes them so. The mask belongs to the whole process and is put back below.
  const mode_t old = ::umask(022);
  const std::string source = folders.Projects() + "Hall/";
  for (const auto& [name, content] : kNew) PutFile(source + name, content);
  const std::string chosen = folders.Root + "/mydocuments/Hall.piz";
  // The chosen file already exists and is made readable by all, so writing the backup over it must
  // not keep the old mode.
  PutFile(chosen, "an older backup");
  ::chmod(chosen.c_str(), 0644);
  TBackupFileResult b = WriteProjectBackupFile(source + "project.oxrm", chosen);
  ASSERT_TRUE(b.Ok) << b.Reason;
  EXPECT_EQ(TreeContents(folders.Backup()), std::vector<std::string>{});
  TRestoreResult r = RestoreProjectBackup(chosen, "Copy", {}, Yes());
  ASSERT_TRUE(r.Ok()) << r.Reason;
  EXPECT_EQ(TreeContents(folders.Backup()), std::vector<std::string>{});
  ::umask(old);

  std::vector<std::string> open;
  int secrets = 0;
  // The source project Hall is left out, since PutFile wrote it under the open mask; only what
  // backup and restore produced is judged.
  for (const std::string& top : {folders.Root + "/appdata", folders.Root + "/mydocuments", folders.Projects() + "Copy"})
    for (const auto& e : fs::recursive_directory_iterator(top)) {
      if (!e.is_regular_file()) continue;
      const std::string content = GetFile(e.path().string());
      // The text search does not rely on HoldsSecrets, so a restored file that function failed to
      // recognise would still be caught.
      const bool secret = HoldsSecrets(e.path().string()) || content.find("PIN=") != std::string::npos ||
                          content.find("admin=") != std::string::npos;
      if (!secret) continue;
      ++secrets;
      struct stat st {};
      ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
      // Any right for group or others counts: 0600 & 077 is 0 and passes, 0640 & 077 is 040 and is
      // listed.
      if (st.st_mode & 077) open.push_back(e.path().string());
    }
  // Keeps the next check from passing merely because no secret file was found.
  EXPECT_EQ(secrets, 4);  // the backup file and the three restored files
  EXPECT_EQ(open, std::vector<std::string>{});
}
