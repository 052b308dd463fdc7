/*
 * Checks when UpdateFile writes and when it leaves the file alone, by comparing inode, permissions
 * and bytes from before and after the save. A table covers equal and different contents with and
 * without the private setting; a second test covers a missing file and a link.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

#include "TestEnvironment.h"
#include "platform/FileIO.h"

namespace {
// What is compared around a save. A new inode shows that another file was renamed into place, even
// when the bytes are equal.
struct TFileState {
  ino_t Inode = 0;
  mode_t Mode = 0;
  std::string Bytes;
};

// stat follows links, so for a link this describes the file it leads to.
TFileState StateOf(const std::string& path) {
  TFileState s;
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  s.Inode = st.st_ino;
  s.Mode = st.st_mode & 0777;
  EXPECT_EQ(ReadWholeFile(path, s.Bytes), TReadResult::Ok);
  return s;
}
}  // namespace

// A save whose bytes equal the file's leaves the file itself in place (same inode, no temporary
// renamed over it); any difference in bytes, or a private file others may read, is written.
TEST(IniFileUnchangedSave, OnlyAChangedTextOrLooserPermissionsIsWritten) {
  // This is exactly the form a save produces, with the blank line after the section, so a row with
  // these bytes on disk has nothing to write.
  const std::string saved = "[A]\r\nk=v\r\n\r\n";
  struct Row {
    const char* name;
    std::string onDisk;
    mode_t mode;
    bool isPrivate;
    bool written;
    mode_t modeAfter;
  } rows[] = {
      {"same bytes", saved, 0644, false, false, 0644},
      {"same bytes, kept permissions", saved, 0640, false, false, 0640},
      {"one byte differs", "[A]\r\nk=w\r\n\r\n", 0644, false, true, 0644},
      {"a byte more on disk", saved + " ", 0644, false, true, 0644},
      {"a byte less on disk", saved.substr(0, saved.size() - 1), 0644, false, true, 0644},
      {"private, same bytes, owner only", saved, 0600, true, false, 0600},
      {"private, same bytes, readable by others", saved, 0644, true, true, 0600},
  };
  const std::string dir = MakeTestDir("unchangedsave");
  int n = 0;
  for (const Row& r : rows) {
    const std::string path = dir + "/f" + std::to_string(n++) + ".ini";
    std::ofstream(path, std::ios::binary) << r.onDisk;
    // The mode is set explicitly because the umask affects the one a new file gets.
    ASSERT_EQ(::chmod(path.c_str(), r.mode), 0);
    const TFileState before = StateOf(path);
    TMemIniFile ini;
    ini.SetText(saved);
    // With false the text in memory is kept and not replaced by the file's, as the rows with other
    // bytes on disk show: they end up with the saved text.
    ini.Rename(path, false);
    ini.SetPrivate(r.isPrivate);
    ASSERT_TRUE(ini.UpdateFile()) << r.name << ": " << ini.LastErrorText();
    const TFileState after = StateOf(path);
    EXPECT_EQ(after.Bytes, saved) << r.name;
    EXPECT_EQ(after.Inode != before.Inode, r.written) << r.name;
    EXPECT_EQ(after.Mode, r.modeAfter) << r.name;
    EXPECT_EQ(ini.LoadStatus(), TIniLoadStatus::Loaded) << r.name;
  }
}

TEST(IniFileUnchangedSave, AMissingFileIsWrittenAndTheFileOfALinkCompared) {
  const std::string dir = MakeTestDir("unchangedsavelink");
  TMemIniFile fresh(dir + "/new.ini");
  fresh.WriteString("A", "k", "v");
  ASSERT_TRUE(fresh.UpdateFile());
  EXPECT_EQ(StateOf(dir + "/new.ini").Bytes, "[A]\r\nk=v\r\n\r\n");

  ASSERT_EQ(::symlink("new.ini", (dir + "/link.ini").c_str()), 0);
  // Taken before the unchanged save, so that the check below proves the target was compared and
  // left in place. Comparing the link itself would have told nothing about its contents.
  const ino_t target = StateOf(dir + "/new.ini").Inode;
  TMemIniFile viaLink(dir + "/link.ini");
  ASSERT_TRUE(viaLink.UpdateFile());
  EXPECT_EQ(StateOf(dir + "/new.ini").Inode, target);
  viaLink.WriteString("A", "k", "changed");
  ASSERT_TRUE(viaLink.UpdateFile());
  struct stat st {};
  ASSERT_EQ(::lstat((dir + "/link.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(StateOf(dir + "/new.ini").Bytes, "[A]\r\nk=changed\r\n\r\n");
}
