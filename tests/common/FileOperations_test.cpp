/*
 * Checks the recursive search, copying, deleting and trash moves on real folders. The tests build
 * small trees in a test folder and look at the disk afterwards, because the returned flag alone
 * does not tell what was done. Links are a recurring theme: a search does not enter them, deleting
 * removes the link and leaves its target, and copying refuses those that lead out of the source.
 * Some tests change process-wide state such as the working directory, XDG_DATA_HOME or the debug
 * sink, so their order of saving, changing and restoring matters.
 */
#include "common/FileOperations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <unistd.h>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "common/Trash.h"
#include "platform/DebugOut.h"

namespace fs = std::filesystem;

// In each folder the subfolders' results come before its own entries, and both are sorted without
// case, so a.lng stands before C.LNG.
TEST(FindFilesRecursive, SubfoldersFirstThenNamesWithoutCase) {
  std::string dir = MakeTestDir("find");
  PutFile(dir + "/a.lng", "");
  PutFile(dir + "/sub/b.lng", "");
  PutFile(dir + "/C.LNG", "");
  PutFile(dir + "/b.txt", "");
  PutFile(dir + "/Alpha/z.lng", "");
  PutFile(dir + "/Alpha/deep/y.Lng", "");
  // A folder whose own name matches the mask is listed too, sorted among the files.
  fs::create_directories(dir + "/folder.lng");

  std::vector<std::string> list{"kept"};
  // Results are appended to what the list already holds, each with the suffix attached, and the
  // doubled slash does not reach the paths.
  FindFilesRecursive(dir + "//", "*.lng", &list, "|x");
  std::vector<std::string> expected{"kept",
                                    dir + "/Alpha/deep/y.Lng|x",
                                    dir + "/Alpha/z.lng|x",
                                    dir + "/sub/b.lng|x",
                                    dir + "/a.lng|x",
                                    dir + "/C.LNG|x",
                                    dir + "/folder.lng|x"};
  EXPECT_EQ(list, expected);
  FindFilesRecursive(dir, "*.lng", nullptr, "");  // no list: nothing happens
  list.clear();
  FindFilesRecursive(dir + "/Alpha/./deep/../../sub/", "*.lng", &list, "");  // expanded full paths
  EXPECT_EQ(list, std::vector<std::string>{dir + "/sub/b.lng"});
  list.clear();
  std::string here;
  {
    fs::path cwd = fs::current_path();
    fs::current_path(dir + "/Alpha");
    // Asked from the system after the change, so the expected path has the same spelling as the
    // working directory, even if the test folder is reached through a link.
    here = fs::current_path().string();
    FindFilesRecursive("deep", "*.lng", &list, "");
    fs::current_path(cwd);
  }
  EXPECT_EQ(list, std::vector<std::string>{here + "/deep/y.Lng"});
  list.clear();
  FindFilesRecursive(dir + "/missing", "*.lng", &list, "");
  EXPECT_TRUE(list.empty());
}

TEST(FindFilesRecursive, SeveralMasksFromOneWalkGiveWhatOneSearchEachGives) {
  std::string dir = MakeTestDir("findmasks");
  PutFile(dir + "/a.lng", "");
  PutFile(dir + "/sub/b.lng", "");
  PutFile(dir + "/sub/b.TXT", "");
  PutFile(dir + "/C.LNG", "");
  PutFile(dir + "/b.txt", "");
  PutFile(dir + "/PSW.TXT", "");
  PutFile(dir + "/Alpha/deep/y.Lng", "");
  fs::create_directories(dir + "/folder.lng");
  // The link leads back to the top, so a walk that followed it would not come to an end by itself.
  fs::create_directory_symlink(dir, dir + "/sub/loop");
  // PSW.TXT matches both "*.txt" and "psw.txt", so it has to appear once for each, with that
  // mask's suffix.
  const std::vector<TMaskAndSuffix> masks{{"*.lng", "|x"}, {"*.txt", ""}, {"psw.txt", "|p"}, {"*.none", "|n"}};
  for (const std::string& folder : {dir + "//", dir + "/Alpha/./deep/../../sub/", dir + "/missing"}) {
    SCOPED_TRACE(folder);
    std::vector<std::string> each{"kept"}, walked{"kept"};
    for (const TMaskAndSuffix& m : masks) FindFilesRecursive(folder, m.Mask, &each, m.Suffix);
    // The single walk must still group its results mask by mask, not folder by folder, or the
    // order would differ from the separate searches.
    FindFilesRecursive(folder, masks, &walked);
    EXPECT_EQ(walked, each);
  }
  FindFilesRecursive(dir, masks, nullptr);  // no list: nothing happens
}

TEST(FindFilesRecursive, DoesNotEnterLinkedFolders) {
  std::string dir = MakeTestDir("findlink");
  PutFile(dir + "/sub/a.lng", "");
  fs::create_directory_symlink(dir, dir + "/sub/loop");
  std::vector<std::string> list;
  FindFilesRecursive(dir, "*.lng", &list, "");
  EXPECT_EQ(list, std::vector<std::string>{dir + "/sub/a.lng"});
}

// The expected order shows the order of the masks: bmp, jpg, jpeg, png, gif. Within one mask the
// subfolders come first, so sub/d.jpg stands before g.jpg.
TEST(ListImageFiles, MaskByMaskSubfoldersIncluded) {
  std::string dir = MakeTestDir("images");
  for (const char* f : {"a.png", "b.BMP", "c.jpeg", "sub/d.jpg", "e.gif", "f.txt", "g.jpg"}) PutFile(dir + "/" + f, "");
  // Unlike FindFilesRecursive, this function empties the list first, so "old" must be gone.
  std::vector<std::string> list{"old"};
  ListImageFiles(dir, &list);
  std::vector<std::string> expected{dir + "/b.BMP", dir + "/sub/d.jpg", dir + "/g.jpg",
                                    dir + "/c.jpeg", dir + "/a.png", dir + "/e.gif"};
  EXPECT_EQ(list, expected);
}

TEST(MiniCopyFile, CopiesTheTreeAndReplacesFiles) {
  std::string dir = MakeTestDir("copy");
  PutFile(dir + "/src/a.txt", "new a");
  PutFile(dir + "/src/sub/b.txt", "b");
  fs::create_directories(dir + "/src/empty");
  PutFile(dir + "/dst/a.txt", "old a");
  PutFile(dir + "/dst/other.txt", "stays");
  // Copying into an existing target merges: a.txt is replaced, other.txt stays, and folders
  // without files are made as well.
  ASSERT_TRUE(mini_CopyFile(dir + "/src/", dir + "/dst/"));
  EXPECT_EQ(GetFile(dir + "/dst/a.txt"), "new a");
  EXPECT_EQ(GetFile(dir + "/dst/sub/b.txt"), "b");
  EXPECT_EQ(GetFile(dir + "/dst/other.txt"), "stays");
  EXPECT_TRUE(fs::is_directory(dir + "/dst/empty"));

  ASSERT_TRUE(mini_CopyFile(dir + "/src/", dir + "/new/deep/target/"));  // target created with parents
  EXPECT_EQ(GetFile(dir + "/new/deep/target/sub/b.txt"), "b");
}

TEST(MiniCopyFile, MissingSourceCopiesNothing) {
  std::string dir = MakeTestDir("copymissing");
  // A missing source counts as success and the target is not even created, so true does not prove
  // that something was copied.
  EXPECT_TRUE(mini_CopyFile(dir + "/nothing/", dir + "/target/"));
  EXPECT_FALSE(fs::exists(dir + "/target"));
}

TEST(MiniCopyFile, RefusesBadPathsAndLinksOutOfTheTree) {
  std::string dir = MakeTestDir("copybad");
  PutFile(dir + "/src/a.txt", "a");
  // Refused are empty and relative paths, the root on either side, and a target equal to or inside
  // the source, where the copy would meet its own output. The last pair looks separate until ".."
  // is resolved: the source is then the parent of dir, which contains the target.
  for (auto [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"", dir + "/t/"}, {dir + "/src/", ""}, {"src/", dir + "/t/"}, {dir + "/src/", "t/"},
           {"/", dir + "/t/"}, {dir + "/src/", "/"}, {dir + "/src/", dir + "/src/inner/"},
           {dir + "/src/", dir + "/src/"}, {dir + "/src/../..", dir + "/t"}})
    EXPECT_FALSE(mini_CopyFile(from, to)) << from << " -> " << to;
  EXPECT_FALSE(fs::exists(dir + "/src/inner"));

  PutFile(dir + "/secret/key", "secret");
  PutFile(dir + "/src/inside.txt", "in");
  fs::create_symlink(dir + "/secret/key", dir + "/src/out-file");
  fs::create_directory_symlink(dir + "/secret", dir + "/src/out-dir");
  fs::create_symlink(dir + "/src/inside.txt", dir + "/src/in-file");
  // A refused link makes the result false but does not stop the rest. The link in-file points
  // inside the source, so it arrives with the content of inside.txt.
  EXPECT_FALSE(mini_CopyFile(dir + "/src/", dir + "/dst/"));  // incomplete: the links were refused
  EXPECT_EQ(GetFile(dir + "/dst/a.txt"), "a");
  EXPECT_EQ(GetFile(dir + "/dst/in-file"), "in");
  // symlink_status looks at the entry itself; a plain exists would follow the link and overlook a
  // dangling one.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/dst/out-file")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/dst/out-dir")));
}

TEST(MiniDeleteFile, FilesFoldersAndMasksWithoutCase) {
  std::string dir = MakeTestDir("delete");
  PutFile(dir + "/w/a.TMP", "");
  PutFile(dir + "/w/b.tmp", "");
  PutFile(dir + "/w/c.txt", "");
  PutFile(dir + "/w/d.tmp/inner", "");  // a folder matching the mask goes as a whole
  ASSERT_TRUE(mini_DeleteFile(dir + "/w/*.tmp", false));
  EXPECT_FALSE(fs::exists(dir + "/w/a.TMP"));
  EXPECT_FALSE(fs::exists(dir + "/w/b.tmp"));
  EXPECT_FALSE(fs::exists(dir + "/w/d.tmp"));
  EXPECT_TRUE(fs::exists(dir + "/w/c.txt"));

  EXPECT_TRUE(mini_DeleteFile(dir + "/w/*.none", false));  // nothing to delete in an existing folder
  PutFile(dir + "/w/sub/e", "");
  // "*.*" also takes the folder "sub", which has no dot in its name, but leaves the containing
  // folder in place.
  ASSERT_TRUE(mini_DeleteFile(dir + "/w/*.*", false));
  EXPECT_TRUE(fs::is_directory(dir + "/w"));
  EXPECT_TRUE(fs::is_empty(dir + "/w"));

  PutFile(dir + "/tree/x/y", "");
  ASSERT_TRUE(mini_DeleteFile(dir + "/tree/", false));
  EXPECT_FALSE(fs::exists(dir + "/tree"));
  PutFile(dir + "/single", "");
  ASSERT_TRUE(mini_DeleteFile(dir + "/single", false));
  EXPECT_FALSE(fs::exists(dir + "/single"));

  // A mask without matches succeeds in an existing folder, but a named entry that is gone, or a
  // mask in a missing folder, is a failure.
  EXPECT_FALSE(mini_DeleteFile(dir + "/single", false));
  EXPECT_FALSE(mini_DeleteFile(dir + "/missing/*.*", false));
}

TEST(MiniDeleteFile, RefusesEmptyRelativeAndRootPaths) {
  std::string dir = MakeTestDir("deletebad");
  PutFile(dir + "/keep", "");
  // This relative path leads to a real file, so its refusal comes from the form of the path and
  // not from a missing file.
  std::string rel = fs::relative(dir + "/keep", fs::current_path()).string();
  for (const std::string& p : {std::string(), std::string("/"), std::string("//"), std::string("/*.*"),
                               std::string("/*"), dir + "/../../../../../../../..", std::string("keep"), rel})
    EXPECT_FALSE(mini_DeleteFile(p, false)) << p;
  EXPECT_TRUE(fs::exists(dir + "/keep"));
}

TEST(MiniDeleteFile, LinksAreDeletedNotWhatTheyPointTo) {
  std::string dir = MakeTestDir("deletelink");
  PutFile(dir + "/outside/precious", "keep me");
  PutFile(dir + "/tree/own", "");
  fs::create_directory_symlink(dir + "/outside", dir + "/tree/link-dir");
  fs::create_symlink(dir + "/outside/precious", dir + "/tree/link-file");
  fs::create_directory_symlink(dir + "/outside", dir + "/link-to-outside");

  // The path names the link itself, so only the link goes and the folder behind it stays.
  ASSERT_TRUE(mini_DeleteFile(dir + "/link-to-outside", false));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/link-to-outside")));
  ASSERT_TRUE(mini_DeleteFile(dir + "/tree/*.*", false));
  ASSERT_TRUE(mini_DeleteFile(dir + "/tree", false));
  EXPECT_FALSE(fs::exists(dir + "/tree"));
  EXPECT_EQ(GetFile(dir + "/outside/precious"), "keep me");

  PutFile(dir + "/tree2/own", "");
  fs::create_directory_symlink(dir + "/outside", dir + "/tree2/link-dir");
  // The same rule has to hold on the way to the trash, which the true flag selects.
  ASSERT_TRUE(mini_DeleteFile(dir + "/tree2", true));
  EXPECT_EQ(GetFile(dir + "/outside/precious"), "keep me");
}

TEST(MiniDeleteFile, RecycleBinIsTheTrashOfTheDataHome) {
  std::string dir = MakeTestDir("trash");
  std::string data = dir + "/data home";
  std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  // The trash follows this variable, so the test's files land in its own folder and not in the
  // user's trash.
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  EXPECT_EQ(TrashDir(), data + "/Trash");

  PutFile(dir + "/project/plan 1.jpg", "picture");
  PutFile(dir + "/project/plans/p.oxrp", "plan");
  // Each entry matching the mask is moved by itself: "plans" goes as one folder with its content
  // and gets a single info file.
  ASSERT_TRUE(mini_DeleteFile(dir + "/project/*.*", true));
  EXPECT_TRUE(fs::is_empty(dir + "/project"));
  EXPECT_EQ(GetFile(data + "/Trash/files/plan 1.jpg"), "picture");
  EXPECT_EQ(GetFile(data + "/Trash/files/plans/p.oxrp"), "plan");
  std::string info = GetFile(data + "/Trash/info/plan 1.jpg.trashinfo");
  // The path is percent-encoded, so the blank becomes %20. The deletion date varies, so only the
  // beginning is compared; rfind with position 0 tests for a prefix.
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + dir + "/project/plan%201.jpg\nDeletionDate=", 0), 0u) << info;
  EXPECT_TRUE(fs::exists(data + "/Trash/info/plans.trashinfo"));

  // The same name again gets a name of its own.
  PutFile(dir + "/project/plan 1.jpg", "second");
  ASSERT_TRUE(mini_DeleteFile(dir + "/project/plan 1.jpg", true));
  EXPECT_EQ(GetFile(data + "/Trash/files/plan 1.jpg"), "picture");
  // The earlier picture must not be overwritten. The file and its info entry both take the added
  // ".2", as the shared name is what ties them together.
  EXPECT_EQ(GetFile(data + "/Trash/files/plan 1.jpg.2"), "second");
  EXPECT_TRUE(fs::exists(data + "/Trash/info/plan 1.jpg.2.trashinfo"));

  setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST(MiniDeleteFile, SecondAttemptDeletesTheFilesWhenTheTreeCannotGo) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may remove any folder";
  std::string dir = MakeTestDir("deletefiles");
  PutFile(dir + "/locked/tree/a", "");
  PutFile(dir + "/locked/tree/sub/b", "");
  // Removing "tree" needs write permission on "locked", but "tree" and "sub" are still writable,
  // so the files in them can go.
  fs::permissions(dir + "/locked", fs::perms::owner_read | fs::perms::owner_exec);  // "tree" cannot be removed
  bool ok = mini_DeleteFile(dir + "/locked/tree", false);
  // Permissions come back before the checks, so the folder can be cleaned up whatever their
  // result.
  fs::permissions(dir + "/locked", fs::perms::owner_all);
  // Success here means that the files are gone, although the folder itself is left standing.
  EXPECT_TRUE(ok);
  EXPECT_TRUE(fs::is_directory(dir + "/locked/tree"));
  EXPECT_FALSE(fs::exists(dir + "/locked/tree/a"));
  EXPECT_FALSE(fs::exists(dir + "/locked/tree/sub/b"));
}

TEST(MiniDeleteFile, DebuggerLines) {
  std::string dir = MakeTestDir("deletelines");
  PutFile(dir + "/f", "");
  std::vector<std::string> lines;
  SetDebugSink([&](std::string_view l) { lines.emplace_back(l); });
  bool deleted = mini_DeleteFile(dir + "/f", false);
  std::vector<std::string> ok = lines;
  lines.clear();
  bool missing = mini_DeleteFile(dir + "/f", false);
  // The sink holds a reference to the local "lines", so it has to be taken out before the test
  // returns.
  SetDebugSink({});
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(missing);
  ASSERT_EQ(ok.size(), 3u);
  EXPECT_EQ(ok[0], "{OXR} [PROFILER] START     mini_DeleteFile");
  EXPECT_EQ(ok[1], "{OXR} mini_DeleteFile::start");
  EXPECT_TRUE(std::regex_match(ok[2], std::regex("\\{OXR\\} \\[PROFILER\\] endtime   mini_DeleteFile   [0-9]+\\.[0-9]{6}")))
      << ok[2];
  // A failed call writes one line more than a successful one: the "end" line before the profiler's
  // closing line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "{OXR} mini_DeleteFile::end");
  EXPECT_EQ(lines[3].rfind("{OXR} [PROFILER] endtime   mini_DeleteFile   ", 0), 0u);
}

TEST(MakeHiddenSibling, FreshHiddenFolderBesideTheGivenOne) {
  const std::string dir = MakeTestDir("sibling");
  const std::string first = MakeHiddenSibling(dir + "/Hall", ".restore");
  // The trailing slash must make no difference: the new folder still goes beside "Hall", not into
  // it.
  const std::string second = MakeHiddenSibling(dir + "/Hall/", ".restore");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  for (const std::string& made : {first, second}) {
    EXPECT_TRUE(fs::is_directory(made)) << made;
    EXPECT_EQ(fs::path(made).parent_path(), fs::path(dir)) << made;
    // Only the beginning of the name is fixed, a dot, the folder's name and the given suffix; what
    // follows has to differ between calls.
    EXPECT_EQ(fs::path(made).filename().string().rfind(".Hall.restore", 0), 0u) << made;
  }
  // the given folder itself need not exist, but its parent must
  EXPECT_FALSE(fs::exists(dir + "/Hall"));
  // Failure is reported as an empty string, so callers must test for it before using the path.
  EXPECT_EQ(MakeHiddenSibling(dir + "/missing/Hall", ".restore"), "");
}
