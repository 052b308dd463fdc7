/*
 * Builds file-store images from a small project, lays them into a memory buffer, walks and unpacks
 * that buffer, and compares the restored files with their sources. ReadBack joins the two halves:
 * WalkFileStore asks one callback for bytes by address and hands each image it finds to the other,
 * which unpacks it into the restore folder. The remaining tests give the unpacker awkward entry
 * names: paths that climb out of the folder, empty files and names equal to the image copies it
 * keeps.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DeployTestFiles.h"
#include "FileStoreTestReader.h"
#include "common/Crypt_function.h"
#include "deploy/Fcefilesystem.h"
#include "deploy/FileStoreFormat.h"
#include "deploy/FileStoreReader.h"
#include "deploy/FileStoreUnpack.h"
#include "deploy/ProjectFromRestoreFolder.h"
#include "deploy/Projectbackup.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"

namespace fs = std::filesystem;

namespace {
std::vector<uint8_t> Load(const std::string& path) {
  std::string s = GetFile(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

// The images put into a file store of 2 MiB erased to 0xFF, walked and unpacked.
std::vector<std::string> ReadBack(const std::vector<std::vector<uint8_t>>& images, const std::string& restore) {
  std::vector<uint8_t> store(0x200000, 0xFF);
  std::copy(images[0].begin(), images[0].end(), store.begin());
  // The second image goes 1 MiB in, where the first one's slot leads the walk. The list must hold
  // at least one image, and a first image longer than 0x100000 bytes would be overwritten here.
  if (images.size() > 1) std::copy(images[1].begin(), images[1].end(), store.begin() + 0x100000);
  std::vector<std::string> notes;
  TFileStoreWalk walk = WalkFileStore(
      [&](uint32_t address, uint32_t length, std::vector<uint8_t>& out) {
        // The walker asks by controller address, so the base is taken off: kFileStoreAddress +
        // 0x100000 reads from offset 0x100000. There is no range check here; requests have to stay
        // within the size passed below.
        out.assign(store.begin() + (address - kFileStoreAddress), store.begin() + (address - kFileStoreAddress) + length);
        return true;
      },
      kFileStoreAddress, static_cast<uint32_t>(store.size()),
      [&](int index, const std::vector<uint8_t>& image, const TFileStoreImageInfo& info) {
        EXPECT_TRUE(UnpackFileStoreImage(image, info, index, restore, &notes));
      });
  // A walk that simply runs out of images leaves Stop empty; text in it is the reason the walk
  // broke off.
  EXPECT_TRUE(walk.Stop.empty()) << walk.Stop;
  EXPECT_EQ(walk.Images, static_cast<int>(images.size()));
  return notes;
}
}  // namespace

TEST(FileStoreRoundTrip, BuildThenReadBackGivesTheProjectBack) {
  TScopedFolders folders("roundtrip");
  const std::string project = folders.Root + "/Hall/project.oxrm";
  PutFile(project, "[SETUP]\r\nNAME=Hall\r\n");
  PutFile(folders.Root + "/Hall/project.oxre", "events");
  PutFile(folders.Root + "/Hall/project.oxril", "[1]\r\nSource=lamp.png\r\nName=Lamp\r\n");
  PutFile(folders.Root + "/Hall/PLAN1.jpg", "plan one");
  PutFile(folders.Root + "/Hall/IMGLIB/lamp.png", "lamp");
  const std::string web = folders.Root + "/appdata/OXR/WEB/";
  PutFile(web + "index.xml", "<index/>");
  PutFile(web + "images/on.png", "on");

  const std::string archive = CreateBackup(project, false);
  ASSERT_FALSE(archive.empty());
  TMemIniFile ini(project);
  // Set only after the archive was made: the project text that comes back at the end has no
  // MainSetup section.
  ini.WriteString("MainSetup", "admin", EncodeSecret("secret", TScrambleKind::AdminPassword));
  TFileStoreNotes notes;
  ASSERT_TRUE(BuildFileStoreImages(folders.Backup(), archive, web + "images", web, ini, &notes));

  const std::string restore = folders.Root + "/appdata/OXR/RESTORE/";
  std::vector<std::string> unpackNotes =
      ReadBack({Load(folders.Backup() + "FS_other.kpx"), Load(folders.Backup() + "FS_plans.kpx")}, restore);
  EXPECT_TRUE(unpackNotes.empty());
  EXPECT_EQ(GetFile(restore + "0.kpx"), GetFile(folders.Backup() + "FS_other.kpx"));
  EXPECT_EQ(GetFile(restore + "1.kpx"), GetFile(folders.Backup() + "FS_plans.kpx"));
  EXPECT_EQ(GetFile(restore + "BACKUP/BACKUP.ZIP"), GetFile(archive));
  // Names come back in capitals, index.xml as INDEX.XML, while the library picture keeps its
  // spelling Lamp.
  EXPECT_EQ(GetFile(restore + "ROOT/WWW/INDEX.XML"), "<index/>");
  EXPECT_EQ(GetFile(restore + "ROOT/WWW/IMAGES/ON.PNG"), "on");
  EXPECT_EQ(GetFile(restore + "ROOT/WWW/PLANS/PLAN1.JPG"), "plan one");
  // "ROOT/www/IMGLIB" joined the "ROOT/WWW" that FS_other made
  EXPECT_EQ(GetFile(restore + "ROOT/WWW/IMGLIB/Lamp"), "lamp");
  EXPECT_FALSE(fs::exists(restore + "ROOT/www"));
  EXPECT_EQ(GetFile(restore + "PSW.TXT"), GetFile(web + "PSW.TXT"));
  struct stat st {};
  ASSERT_EQ(::stat((restore + "PSW.TXT").c_str(), &st), 0);
  // The mask drops the file type that st_mode also carries; 0600 leaves reading and writing to the
  // owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((restore + "0.kpx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::string error;
  std::string loaded = LoadProjectFromRestoreFolder(restore, &error);
  ASSERT_EQ(loaded, restore + "BACKUP/project/project.oxrm") << error;
  EXPECT_EQ(GetFile(loaded), "[SETUP]\r\nNAME=Hall\r\n");
  EXPECT_EQ(GetFile(restore + "BACKUP/project/project.oxre"), "events");
  EXPECT_EQ(GetFile(restore + "BACKUP/project/PLAN1.JPG"), "plan one");
  EXPECT_EQ(GetFile(restore + "BACKUP/project/IMGLIB/lamp.png"), "lamp");
}

TEST(FileStoreUnpack, EntryNamesStayInsideTheFolder) {
  // An empty Path means the name is refused. Empty and "." parts drop out, so "a//./b" gives
  // "a/b", but ".." is not resolved: "a\..\x" would end up inside the folder and is refused all
  // the same.
  struct {
    const char* Name;
    const char* Path;
  } cases[] = {{"ROOT/WWW/X.XML", "ROOT/WWW/X.XML"}, {"ROOT\\www\\IMGLIB\\Lamp", "ROOT/www/IMGLIB/Lamp"},
               {"a//./b", "a/b"}, {"PSW.TXT", "PSW.TXT"},
               {"../x", ""}, {"a/../../x", ""}, {"a\\..\\x", ""}, {"/etc/x", ""}, {"\\x", ""},
               {"C:x", ""}, {"c:\\x", ""}, {"", ""}, {"./", ""}};
  for (const auto& c : cases) EXPECT_EQ(FileStoreEntryPath(c.Name), c.Path) << c.Name;
}

TEST(FileStoreUnpack, ADotDotEntryIsNotWrittenAndEmptyEntriesAreEmptyFiles) {
  std::string dir = MakeTestDir("unpack");
  PutFile(dir + "/a", "aaa");
  PutFile(dir + "/e", "");
  std::vector<uint8_t> image;
  // Each item is source|target. A target ending in a slash takes the source's file name, so a|ok/
  // becomes OK/A; the missing source leaves no entry and does not fail the build.
  ASSERT_TRUE(WriteFileStoreImage(&image, {dir + "/a|../evil*", dir + "/e|sub/", dir + "/missing|x/", dir + "/a|ok/"},
                                  "FS_other.kpx", 0));
  TFileStoreImageInfo info;
  ASSERT_TRUE(ReadFileStoreImage(image.data(), image.size(), info));
  // One level deeper than the test's folder, so that a file written through ".." would land where
  // the last check counts.
  std::string restore = MakeTestDir("unpack-restore") + "/inner/";
  fs::create_directories(restore);
  std::vector<std::string> notes;
  // One refused entry turns the result false and adds one note, yet the other entries are still
  // written.
  EXPECT_FALSE(UnpackFileStoreImage(image, info, 0, restore, &notes));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find(".."), std::string::npos);
  EXPECT_EQ(TreeContents(restore), (std::vector<std::string>{"0.kpx=" + std::string(image.begin(), image.end()),
                                                              "OK/A=aaa", "SUB/E="}));
  EXPECT_FALSE(fs::exists(restore + "../evil"));
  EXPECT_EQ(TreeContents(restore + "..").size(), 3u);  // nothing beside the restore folder
}

TEST(FileStoreUnpack, AnEntryNamedLikeTheImageFileIsKeptApartFromIt) {
  std::string dir = MakeTestDir("unpack-kpx");
  PutFile(dir + "/0.kpx", "entry zero");
  PutFile(dir + "/1.KPX", "entry one");
  std::vector<uint8_t> image;
  // With no target folder the entries sit at the root, where they clash with the image copies:
  // 0.kpx of this image and, compared without regard to case, the 1.kpx of the next.
  ASSERT_TRUE(WriteFileStoreImage(&image, {dir + "/0.kpx|", dir + "/1.KPX|"}, "FS_other.kpx", 0));
  TFileStoreImageInfo info;
  ASSERT_TRUE(ReadFileStoreImage(image.data(), image.size(), info));
  const std::string restore = MakeTestDir("unpack-kpx-restore") + "/";
  std::vector<std::string> notes;
  EXPECT_TRUE(UnpackFileStoreImage(image, info, 0, restore, &notes));
  EXPECT_EQ(GetFile(restore + "0.kpx"), std::string(image.begin(), image.end()));
  EXPECT_EQ(notes.size(), 2u);
  std::vector<std::string> bodies;
  // The replacement names are left open, so only the part after "=" in each path=content string is
  // compared.
  for (const std::string& entry : TreeContents(restore)) bodies.push_back(entry.substr(entry.find('=') + 1));
  EXPECT_NE(std::find(bodies.begin(), bodies.end(), "entry zero"), bodies.end()) << "the entry is kept too";
  // The next image's file does not overwrite the entry either.
  EXPECT_NE(std::find(bodies.begin(), bodies.end(), "entry one"), bodies.end());
  EXPECT_FALSE(FileExists(restore + "1.KPX"));
}

