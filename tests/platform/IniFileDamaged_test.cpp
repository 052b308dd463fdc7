// Odd and damaged files: what the INI object takes in, refuses, and never saves over.
#include "platform/IniFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "TestEnvironment.h"
#include "platform/Archive.h"
#include "platform/FileIO.h"

namespace {
// Any failed read gives "<missing>" and not an empty string, so a lost file cannot pass for an
// empty one in a comparison.
std::string ReadBytes(const std::string& path) {
  std::string s;
  return ReadWholeFile(path, s) == TReadResult::Ok ? s : "<missing>";
}
// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller's next line opens it. Binary mode keeps the line ends as given.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Lists a folder without "." and "..". The names are sorted because readdir returns them in no
// fixed order and the tests compare whole lists. The folder must exist.
std::vector<std::string> FolderNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  while (dirent* e = ::readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// Sets the size limit for one scope. The limit is static and shared by all TMemIniFile objects, so
// the destructor puts the old value back even when an ASSERT leaves the test early.
class TMaxFileSize {
 public:
  // FOld is initialised before the body runs, so it holds the limit from before the change.
  explicit TMaxFileSize(uint64_t bytes) : FOld(TMemIniFile::MaxFileSize()) { TMemIniFile::SetMaxFileSize(bytes); }
  ~TMaxFileSize() { TMemIniFile::SetMaxFileSize(FOld); }

 private:
  uint64_t FOld;
};
}  // namespace

TEST(IniFileDamaged, LineEndsOfEveryKindAreLines) {
  // Windows, Unix and lone "\r" line ends, then a mixture of all three. The second text also stops
  // without a line end, and its last key must still be read.
  for (const char* text : {"[A]\r\nk=v\r\n[B]\r\nx=1\r\n", "[A]\nk=v\n[B]\nx=1", "[A]\rk=v\r[B]\rx=1\r",
                           "[A]\r\nk=v\r[B]\nx=1\r\n"}) {
    TMemIniFile ini;
    ini.SetText(text);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B"})) << text;
    EXPECT_EQ(ini.ReadString("A", "k", "?"), "v") << text;
    EXPECT_EQ(ini.ReadInteger("B", "x", 0), 1) << text;
    EXPECT_EQ(ini.ReadSection("A"), std::vector<std::string>{"k"}) << text;  // "\r\n" is one line end
  }
}

TEST(IniFileDamaged, TextWithoutAnySectionIsNotLoadedAndNeverSavedOver) {
  // Blank and empty files count as loaded, since there is nothing in them to lose. Content without
  // a recognised section header is Unreadable. The binary row passes its length, 10, because a
  // plain C string would end at the leading zero byte.
  struct Row {
    const char* name;
    std::string bytes;
    TIniLoadStatus status;
  } rows[] = {
      {"cr-only", "[A]\rk=v\r", TIniLoadStatus::Loaded},
      {"double-bom", "\xEF\xBB\xBF\xEF\xBB\xBF[A]\r\nk=v\r\n", TIniLoadStatus::Unreadable},
      {"no-section", "k=v\r\nother=1\r\n", TIniLoadStatus::Unreadable},
      {"binary", std::string("\x00\x01\x02garbage", 10), TIniLoadStatus::Unreadable},
      {"blank", " \r\n\r\n", TIniLoadStatus::Loaded},
      {"empty", "", TIniLoadStatus::Loaded},
  };
  std::string dir = MakeTestDir("nosection");
  for (const auto& r : rows) {
    std::string path = dir + "/" + r.name + ".ini";
    WriteBytes(path, r.bytes);
    TMemIniFile ini(path);
    EXPECT_EQ(ini.LoadStatus(), r.status) << r.name;
    ini.WriteString("A", "k", "new");
    // After a failed load the object holds only the new key, so a save would replace the user's
    // content with that key alone. UpdateFile must return false and leave the bytes as they were.
    EXPECT_EQ(ini.UpdateFile(), r.status != TIniLoadStatus::Unreadable) << r.name;
    if (r.status == TIniLoadStatus::Unreadable) {
      EXPECT_EQ(ReadBytes(path), r.bytes) << r.name;
      EXPECT_NE(ini.LastErrorText().find("no section"), std::string::npos) << ini.LastErrorText();
    } else {
      EXPECT_EQ(TMemIniFile(path).ReadString("A", "k", "?"), "new") << r.name;
    }
  }
}

TEST(IniFileDamaged, FileAboveTheSizeLimitIsUnreadableWithTheReason) {
  std::string dir = MakeTestDir("huge");
  {
    TMaxFileSize limit(64);
    std::string path = dir + "/big.ini";
    // 5 bytes of header, 2 for "k=", 100 of value and 2 of line end make 109, well above the limit
    // of 64.
    std::string bytes = "[A]\r\nk=" + std::string(100, 'x') + "\r\n";
    WriteBytes(path, bytes);
    TMemIniFile ini(path);
    EXPECT_TRUE(ini.LoadFailed());
    EXPECT_NE(ini.LoadErrorText().find("larger than 64 bytes"), std::string::npos) << ini.LoadErrorText();
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(ReadBytes(path), bytes);
  }
  {
    // Sets the limit to the value it already has; the object is here only for its destructor,
    // which undoes what ReadSettings changes below.
    TMaxFileSize restore(TMemIniFile::MaxFileSize());
    TMemIniFile settings;
    settings.SetText("[Files]\r\nMaxIniFileSize=1000\r\n");
    TMemIniFile::ReadSettings(settings);
    EXPECT_EQ(TMemIniFile::MaxFileSize(), 1000u);
    // Settings without the key bring back the default of 512 MiB; they do not keep the 1000 read
    // just before.
    TMemIniFile::ReadSettings(TMemIniFile());
    EXPECT_EQ(TMemIniFile::MaxFileSize(), 512ull << 20);
  }
  // A sparse terabyte under the default limit: refused without trying to hold it.
  std::string sparse = dir + "/sparse.ini";
  int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // ftruncate sets the length to 2^40 bytes without writing data. The LL suffix is needed because
  // a shift by 40 does not fit an int.
  const bool made = ::ftruncate(fd, 1LL << 40) == 0;
  ::close(fd);
  if (!made) GTEST_SKIP() << "this file system holds no sparse terabyte";
  TMemIniFile ini(sparse);
  EXPECT_TRUE(ini.LoadFailed());
  EXPECT_NE(ini.LoadErrorText().find("larger than"), std::string::npos);
  ::unlink(sparse.c_str());
}

// A key is refused when its line would be read as something else: a first visible character of ";"
// or "[", or an "=" or line end anywhere in it. Blanks around a key, brackets further in and even
// an empty key are accepted and must come back unchanged.
TEST(IniFileDamaged, KeysThatWouldNotReadBackAreRefused) {
  struct Row {
    const char* key;
    bool accepted;
  } rows[] = {
      {";comment", false}, {"  ;indented", false}, {"[x", false},   {"\t[x]", false}, {"a=b", false},
      {"k\r", false},      {"k\nl", false},        {"plain", true}, {" spaced ", true}, {"x[y]", true},
      {"a;b", true},       {"", true},
  };
  for (const auto& r : rows) {
    TMemIniFile ini;
    ini.SetText("[S]\r\nold=1\r\n");
    // The value "]" makes the bracket rows count: key "[x" would give the line "[x=]", which has
    // the form of a section header.
    EXPECT_EQ(ini.WriteString("S", r.key, "]"), r.accepted) << r.key;
    TMemIniFile reread;
    reread.SetText(ini.GetText());
    // Reading the output again proves that the refused key left no stray line behind and that the
    // neighbouring key survived.
    EXPECT_EQ(reread.ReadSections(), std::vector<std::string>{"S"}) << r.key;
    EXPECT_EQ(reread.ReadString("S", "old", "?"), "1") << r.key;
    if (r.accepted) {
      EXPECT_EQ(reread.ReadString("S", r.key, "?"), "]") << r.key;
      EXPECT_EQ(reread.ReadSection("S"), (std::vector<std::string>{"old", r.key})) << r.key;
    } else {
      EXPECT_EQ(reread.ReadSection("S"), std::vector<std::string>{"old"}) << r.key;
      EXPECT_FALSE(ini.ValueExists("S", r.key)) << r.key;
    }
  }
  TMemIniFile replaced;
  // Unlike a single WriteString, a section with some bad keys is not refused as a whole: the bad
  // entries are dropped and the good one stays.
  replaced.ReplaceSection("S", {{"good", "1"}, {";bad", "2"}, {"a=b", "3"}});
  EXPECT_EQ(replaced.ReadSection("S"), std::vector<std::string>{"good"});
}

TEST(IniFileDamaged, RepeatedSectionIsKeptApartUnderAFreshName) {
  TMemIniFile ini;
  // Section names are compared without case, so "[event0]" repeats "[EVENT0]". It keeps its own
  // spelling and gets "~2" added, and its keys are not merged into the first section.
  ini.SetText("[EVENT0]\r\nCaption=first\r\n[EVENT1]\r\nCaption=other\r\n[event0]\r\nCaption=second\r\nExtra=1\r\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"EVENT0", "EVENT1", "event0~2"}));
  EXPECT_EQ(ini.ReadString("EVENT0", "Caption", ""), "first");
  EXPECT_FALSE(ini.ValueExists("EVENT0", "Extra"));
  EXPECT_EQ(ini.ReadString("event0~2", "Caption", ""), "second");
  TMemIniFile reread;
  reread.SetText(ini.GetText());
  EXPECT_EQ(reread.ReadString("EVENT0~2", "Extra", ""), "1");
  // The fresh name is saved as an ordinary one, so another load and save changes nothing and adds
  // no further suffix.
  EXPECT_EQ(reread.GetText(), ini.GetText());
}

TEST(IniFileDamaged, DeletedKeysStayDeletedThroughWritesAndCompaction) {
  TMemIniFile ini;
  std::string text = "[S]\r\n";
  for (int i = 0; i < 100; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  text += "k5=repeated\r\n";
  ini.SetText(text);
  ini.DeleteKey("S", "K5");  // the repeated key's second entry becomes the one found
  EXPECT_EQ(ini.ReadString("S", "k5", "?"), "repeated");
  // Steps of three from 0 to 99 delete 34 keys, k3 among them.
  for (int i = 0; i < 100; i += 3) ini.DeleteKey("S", "k" + std::to_string(i));
  ini.WriteString("S", "k3", "back");  // a deleted key written again goes to the end, as a new one
  for (int i = 0; i < 100; ++i) {
    // The test for 3 must come before the one for multiples of three, because k3 was deleted and
    // then written again.
    std::string expected = i == 3 ? "back" : i % 3 == 0 ? "?" : i == 5 ? "repeated" : std::to_string(i);
    EXPECT_EQ(ini.ReadString("S", "k" + std::to_string(i), "?"), expected) << i;
  }
  EXPECT_EQ(ini.ReadSection("S").back(), "k3");
  // 101 entries were loaded. One k5 went first, leaving 100; then 34 were deleted and k3 came
  // back, which gives 67.
  EXPECT_EQ(ini.ReadSection("S").size(), 100u - 34u + 1u);
  // Many of these keys are gone already, so this also deletes missing keys, which must do no harm.
  for (int i = 0; i < 100; ++i)
    if (i != 5) ini.DeleteKey("S", "k" + std::to_string(i));  // compacts on the way
  EXPECT_EQ(ini.ReadSection("S"), std::vector<std::string>{"k5"});
  EXPECT_EQ(ini.GetText(), "[S]\r\nk5=repeated\r\n\r\n");
}

TEST(IniFileDamaged, SavingThroughALinkWritesTheLinkedFile) {
  std::string dir = MakeTestDir("link");
  ASSERT_EQ(::mkdir((dir + "/real").c_str(), 0755), 0);
  std::string target = dir + "/real/project.ini";
  WriteBytes(target, "[A]\r\nk=old\r\n");
  std::string link = dir + "/project.ini";
  // A relative link target is resolved from the folder of the link and not from the working
  // directory.
  ASSERT_EQ(::symlink("real/project.ini", link.c_str()), 0);
  TMemIniFile ini(link);
  ini.WriteString("A", "k", "new");
  ASSERT_TRUE(ini.UpdateFile()) << ini.LastErrorText();
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it. Renaming a temporary file over the
  // link's own path would have turned it into a regular file.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadBytes(target), "[A]\r\nk=new\r\n\r\n");
  // No temporary file may stay behind next to the target either.
  EXPECT_EQ(FolderNames(dir + "/real"), std::vector<std::string>{"project.ini"});
  // A link to a file not yet there makes that file.
  ASSERT_EQ(::symlink("real/new.ini", (dir + "/dangling.ini").c_str()), 0);
  // The target does not exist yet, so the save has to resolve the link without a file to find at
  // its end.
  TMemIniFile fresh(dir + "/dangling.ini");
  fresh.WriteString("B", "x", "1");
  ASSERT_TRUE(fresh.UpdateFile());
  EXPECT_EQ(ReadBytes(dir + "/real/new.ini"), "[B]\r\nx=1\r\n\r\n");
}

TEST(IniFileDamaged, StaleTemporaryFilesOfAKilledSaveAreRemoved) {
  std::string dir = MakeTestDir("stale");
  std::string path = dir + "/project.ini";
  WriteBytes(path, "[A]\r\nk=v\r\n");
  // A child that ends at once supplies a process id that no longer runs. It must be waited for,
  // because an unreaped child still holds its id.
  const pid_t gone = ::fork();
  // _exit leaves without running the exit handlers or flushing the buffers inherited from the test
  // process.
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone), alive = std::to_string(::getpid());
  for (const std::string& left : {"project.ini.~oxr" + dead + "-123456.tmp", "project.ini.~oxr" + dead + "-7.tmp"})
    WriteBytes(dir + "/" + left, "partial");
  // A user's files with names like a temporary, and the work in progress of a writer that runs: kept.
  const std::vector<std::string> kept = {"other.ini.~oxr" + dead + "-5.tmp", "project.ini.tmp123456",
                                         "project.ini.tmp7", "project.ini.~oxr" + alive + "-9.tmp",
                                         "project.ini.~oxr" + dead + "-.tmp", "project.ini.~oxrx-1.tmp"};
  // Each of these misses at least one condition for removal: the name of this INI file, the "~oxr"
  // mark, a numeric id of a process that has ended, or a number after the dash.
  for (const std::string& other : kept) WriteBytes(dir + "/" + other, "keep");
  TMemIniFile ini(path);
  ini.WriteString("A", "k", "w");
  ASSERT_TRUE(ini.UpdateFile());
  // Only the two partial files of the ended process may be gone; the six kept names and the INI
  // file itself remain.
  std::vector<std::string> expected = kept;
  expected.push_back("project.ini");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames(dir), expected);
}

TEST(IniFileDamaged, PrivateFileIsOwnerOnlyWhateverTheUmask) {
  std::string dir = MakeTestDir("private");
  // A umask of 0 filters nothing, so the owner-only mode can come only from the save itself.
  const mode_t old = ::umask(0);
  // A new file must not be created with wider permissions, and an existing one at 0666 must not
  // pass its mode on to the saved file.
  for (bool existing : {false, true}) {
    std::string path = dir + (existing ? "/existing.ini" : "/new.ini");
    if (existing) {
      WriteBytes(path, "[A]\r\n");
      ::chmod(path.c_str(), 0666);
    }
    TMemIniFile ini(path);
    ini.SetPrivate(true);
    ini.WriteString("USERS", "USER0", "secret");
    ASSERT_TRUE(ini.UpdateFile());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
  }
  ::umask(old);
}

TEST(IniFileDamaged, ZipExtractionRefusesToWriteThroughALinkInTheTarget) {
  std::string dir = MakeTestDir("ziplink");
  std::string source = dir + "/source";
  ASSERT_TRUE(ForceDirectories(source + "/PLANS"));
  WriteBytes(source + "/PLANS/plan1.txt", "plan");
  WriteBytes(source + "/top.txt", "top");
  std::string zip = dir + "/a.zip";
  ASSERT_TRUE(ZipFolder(zip, source));
  std::string elsewhere = dir + "/elsewhere";
  ASSERT_TRUE(ForceDirectories(elsewhere));
  for (const char* linkName : {"PLANS", "top.txt"}) {
    std::string target = dir + "/target_" + linkName;
    ASSERT_TRUE(ForceDirectories(target));
    // One round puts a link where the archive has a folder, the other where it has a file. The
    // file link points to a name that does not exist, so writing through it would create top.txt
    // in elsewhere.
    std::string pointee = std::string(linkName) == "PLANS" ? elsewhere : elsewhere + "/top.txt";
    ASSERT_EQ(::symlink(pointee.c_str(), (target + "/" + linkName).c_str()), 0);
    std::string error;
    EXPECT_FALSE(ZipExtract(zip, target, &error)) << linkName;
    EXPECT_NE(error.find("link"), std::string::npos) << error;
    // Checks the place the link leads to, which shows a write that followed the link.
    EXPECT_TRUE(FolderNames(elsewhere).empty()) << linkName;
    EXPECT_EQ(FolderNames(target), std::vector<std::string>{linkName});  // nothing else written
  }
}
