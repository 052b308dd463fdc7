/*
 * Packs a small project folder into backup.zip in the backup work folder and turns such an archive
 * into the scrambled file the user chose. MakeProject supplies known files; CreateBackup packs
 * some or all of them, and WriteProjectBackupFile writes the full archive scrambled to the chosen
 * path. The results are compared by entry names, compression methods and bytes. The remaining
 * tests cover the file names and the filter proposed to the user.
 */
#include "deploy/Projectbackup.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DeployTestFiles.h"
#include "TestEnvironment.h"
#include "common/ProjectArchive.h"
#include "common/TextProvider.h"
#include "platform/DebugOut.h"

namespace fs = std::filesystem;

namespace {
// Repeatable noise from a linear congruential generator with a fixed seed, for data that deflate
// cannot shrink. The unsigned product wraps at 2^32, which is defined. The shift leaves nine bits
// and the cast keeps the lower eight of them, bits 23 to 30 of x.
std::string Noise(std::size_t n) {
  std::string s;
  uint32_t x = 12345;
  for (std::size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    s += static_cast<char>(x >> 23);
  }
  return s;
}

// A project with side files, a subfolder, a plan picture and the image library.
std::string MakeProject(const std::string& root) {
  std::string p = root + "/Hall/";
  PutFile(p + "project.oxrm", "[SETUP]\r\nNAME=Hall\r\n");
  PutFile(p + "project.oxre", "events");
  PutFile(p + "project.info", "about");
  PutFile(p + "sub/x.oxre", "sub events");
  // Noise here and 4000 equal letters in lamp.png, so that one full backup shows both a stored and
  // a deflated entry.
  PutFile(p + "PLAN1.jpg", Noise(3000));
  PutFile(p + "IMGLIB/lamp.png", std::string(4000, 'l'));
  return p + "project.oxrm";
}

// Errors come back as negative numbers, which no compression method has: -100 if the archive does
// not open, -200 if it has no such entry. zip_discard closes the archive without writing to it.
int EntryMethod(const std::string& zipPath, const std::string& name) {
  int err = 0;
  zip_t* z = zip_open(zipPath.c_str(), ZIP_RDONLY, &err);
  if (!z) return -100;
  zip_stat_t st;
  int method = zip_stat(z, name.c_str(), 0, &st) == 0 ? st.comp_method : -200;
  zip_discard(z);
  return method;
}
}  // namespace

TEST(CreateBackup, PartialTakesProjectAndSideFilesWithSubfolderNames) {
  TScopedFolders folders("partial");
  std::string project = MakeProject(folders.Root);
  std::string error;
  std::string archive = CreateBackup(project, false, &error);
  ASSERT_EQ(archive, folders.Backup() + "backup.zip") << error;
  // The order counts too: the subfolder's file comes before those of the project folder itself.
  // The picture and the image library are left out.
  EXPECT_EQ(EntryNames(archive),
            (std::vector<std::string>{"sub/x.oxre", "project.oxre", "project.oxrm", "project.info"}));
}

TEST(CreateBackup, FullTakesEveryFileDeflatedOrStored) {
  TScopedFolders folders("full");
  std::string project = MakeProject(folders.Root);
  std::string archive = CreateBackup(project, true);
  ASSERT_FALSE(archive.empty());
  EXPECT_EQ(EntryNames(archive), (std::vector<std::string>{"IMGLIB/lamp.png", "sub/x.oxre", "PLAN1.jpg",
                                                           "project.info", "project.oxre", "project.oxrm"}));
  EXPECT_EQ(EntryMethod(archive, "IMGLIB/lamp.png"), ZIP_CM_DEFLATE);
  EXPECT_EQ(EntryMethod(archive, "PLAN1.jpg"), ZIP_CM_STORE);  // deflating noise makes it no smaller

  std::string out = MakeTestDir("full-out");
  // The round trip must give the same paths and contents as the project folder.
  ASSERT_TRUE(ZipExtract(archive, out));
  EXPECT_EQ(TreeContents(out), TreeContents(folders.Root + "/Hall"));
}

TEST(CreateBackup, SecondCallLeavesOnlyItsOwnArchive) {
  TScopedFolders folders("twice");
  std::string project = MakeProject(folders.Root);
  ASSERT_FALSE(CreateBackup(project, true).empty());
  // With the first call's archive this makes three kinds of leftovers: an archive, a loose file
  // and a subfolder with content.
  PutFile(folders.Backup() + "FS_other.kpx", "old image");
  PutFile(folders.Backup() + "old/stale.txt", "x");
  std::string archive = CreateBackup(project, false);
  ASSERT_FALSE(archive.empty());
  // A partial backup has four entries and the full one before it six, so this is the new archive
  // and not the old one.
  EXPECT_EQ(EntryNames(archive).size(), 4u);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folders.Backup())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"backup.zip"});
}

// The missing project must be noticed before the work folder is emptied, otherwise keep.txt would
// be gone.
TEST(CreateBackup, MissingProjectLogsAndLeavesTheFolder) {
  TScopedFolders folders("missing");
  PutFile(folders.Backup() + "keep.txt", "keep");
  std::vector<std::string> lines;
  SetDebugSink([&](std::string_view line) { lines.emplace_back(line); });
  std::string error;
  std::string archive = CreateBackup(folders.Root + "/nothing/project.oxrm", true, &error);
  // Taken off before the expectations, because the sink refers to the local lines and must not
  // outlive them.
  SetDebugSink(nullptr);
  EXPECT_EQ(archive, "");
  EXPECT_FALSE(error.empty());
  bool logged = false;
  // Both texts have to stand in the same line.
  for (const std::string& l : lines) logged = logged || (l.find("CreateBackup") != std::string::npos &&
                                                         l.find("file not exists") != std::string::npos);
  EXPECT_TRUE(logged);
  EXPECT_EQ(GetFile(folders.Backup() + "keep.txt"), "keep");
}

TEST(CreateBackup, UnknownApplicationDataFolderEmptiesNothing) {
  TScopedFolders folders("noappdata");
  std::string project = MakeProject(folders.Root);
  // An unknown base folder treated as an empty path would make OXR/BACKUP relative to the current
  // folder. The file is put exactly there, and the project folder is made current.
  PutFile(folders.Root + "/Hall/OXR/BACKUP/keep.txt", "keep");
  fs::path here = fs::current_path();
  fs::current_path(folders.Root + "/Hall");
  std::string archive, error;
  {
    TScopedEnv appData("OXR_COMMON_APPDATA", "/");
    archive = CreateBackup(project, true, &error);
  }
  // The current folder belongs to the whole process, so it is put back before an expectation can
  // end the test.
  fs::current_path(here);
  EXPECT_EQ(archive, "");
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(GetFile(folders.Root + "/Hall/OXR/BACKUP/keep.txt"), "keep");
}

TEST(BackupNames, MainWindowProposalUsesTheClock) {
  TScopedFolders folders("proposal");
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so 124, 2 and 1 give 2024-03-01. The single digits
  // of 9:05:07 come out padded as 09-05-07.
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 1;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  EXPECT_EQ(ProposedBackupFile("Hall", [&] { return t; }),
            folders.Root + "/mydocuments/Hall 2024-03-01 09-05-07.piz");
  // Left as it is, the slash would turn "A" into a folder.
  EXPECT_EQ(ProposedBackupFile("A/B", [&] { return t; }), folders.Root + "/mydocuments/A_B 2024-03-01 09-05-07.piz");
}

// Only the part after the last backslash counts, and it is cut at its dot: ".v2" is dropped just
// as ".oxrm" is.
TEST(BackupNames, PickerProposalFromTheCaption) {
  for (const char* caption : {"Hall", "Hall.v2", "x\\Hall", "x\\y\\Hall.oxrm"})
    EXPECT_EQ(ProposedPickerBackupName(caption), "Hall.piz") << caption;
}

TEST(WriteProjectBackupFile, WritesTheScrambledFullArchive) {
  TScopedFolders folders("bfile");
  std::string project = MakeProject(folders.Root);
  std::string chosen = folders.Root + "/mydocuments/Hall.piz";
  PutFile(chosen, "an older backup");
  TBackupFileResult r = WriteProjectBackupFile(project, chosen);
  ASSERT_TRUE(r.Ok) << r.Reason;
  EXPECT_EQ(r.MessageKey, "textINFO_BackupOK");
  // The work folder's copies are gone; the full archive made again is the backup file unscrambled.
  EXPECT_EQ(TreeContents(folders.Backup()), std::vector<std::string>{});
  // The comparison relies on packing the same files twice giving the same bytes.
  ASSERT_FALSE(CreateBackup(project, true).empty());
  std::string zip = GetFile(folders.Backup() + "backup.zip");
  std::string piz = GetFile(chosen);
  // Scrambling changes bytes in place and adds none. Equal sizes also keep the index below within
  // piz.
  ASSERT_EQ(piz.size(), zip.size());
  for (std::size_t i = 0; i < zip.size(); ++i)
    ASSERT_EQ(static_cast<uint8_t>(piz[i]), static_cast<uint8_t>(zip[i]) ^ ArchiveScrambleByte) << i;

  // Scrambling the backup file gives the archive back byte for byte.
  std::string again = folders.Root + "/again.piz";
  PutFile(again, piz);
  // XOR with the same byte undoes itself. The extension goes the other way too, from .piz to .ZIP.
  ASSERT_TRUE(ScrambleProjectArchive(again));
  EXPECT_EQ(GetFile(folders.Root + "/again.ZIP"), zip);
}

// The project is missing in the first case and the target's folder in the second. The older backup
// has to survive, so the chosen file may not be opened for writing before there is an archive to
// put in it.
TEST(WriteProjectBackupFile, FailureKeepsTheOldFileAndSaysWhy) {
  TScopedFolders folders("bfail");
  std::string chosen = folders.Root + "/mydocuments/Hall.piz";
  PutFile(chosen, "an older backup");
  TBackupFileResult r = WriteProjectBackupFile(folders.Root + "/gone/project.oxrm", chosen);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.MessageKey, "textINFO_BackupFALSE");
  EXPECT_FALSE(r.Reason.empty());
  EXPECT_EQ(GetFile(chosen), "an older backup");

  std::string project = MakeProject(folders.Root);
  r = WriteProjectBackupFile(project, folders.Root + "/no/such/folder/Hall.piz");
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.MessageKey, "textINFO_BackupFALSE");
  EXPECT_NE(r.Reason.find("Hall.piz"), std::string::npos);
}

TEST(BackupNames, DialogFilter) {
  // Translates one key and hands back the default for others. Without a provider the filter falls
  // back to its built-in text.
  struct TEnglish : TGlobalTextProvider {
    std::string GetGlobalText(std::string_view key, std::string_view def) override {
      return key == "extPIZ" ? "Project backup file" : std::string(def);
    }
  } english;
  EXPECT_EQ(BackupFileFilter(&english), "Project backup file|*.piz");
  EXPECT_EQ(BackupFileFilter(nullptr), "piz soubor|*.piz");
}
