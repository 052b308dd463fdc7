/*
 * Packs, lists and unpacks zip archives and checks what reaches the disk, mainly for archives that
 * are damaged, hostile or untruthful. Helpers build such archives with libzip directly, some of
 * them patched afterwards in their bytes, since the functions under test would not write them.
 * Each test works in a folder of its own and compares file names, contents or modes after
 * ZipExtract. Several run twice, with IntoNewFolder off and on, as both ways of unpacking must
 * give the same result.
 */
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fstream>
#include <set>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "TestEnvironment.h"
#include "platform/FileIO.h"

namespace {
std::string Read(const std::string& path) {
  std::string s;
  // Any failure to read gives this text, so a comparison with the expected contents fails and
  // shows why.
  return ReadWholeFile(path, s) == TReadResult::Ok ? s : "<missing>";
}

uint64_t GetFileSize(const std::string& path) {
  struct stat st {};
  // A file that cannot be examined gives 0, the same as an empty one.
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// An archive made by another tool, with the entry names as given.
void WriteRawZip(const std::string& path, const std::vector<std::string>& names) {
  int code = 0;
  // ZIP_TRUNCATE drops an archive already at this path, so a test can write the same name again in
  // a loop.
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(z, nullptr);
  for (const std::string& n : names) {
    // libzip reads the buffer only in zip_close, so it must live until then; a string literal
    // does. The last argument, 0, tells it not to free the buffer.
    zip_source_t* src = zip_source_buffer(z, "x", 1, 0);
    ASSERT_GE(zip_file_add(z, n.c_str(), src, 0), 0) << n;
  }
  ASSERT_EQ(zip_close(z), 0);
}
}  // namespace

TEST(Archive, SafeEntryPath) {
  // Backslashes separate parts as slashes do, and empty or "." parts drop out. A ".." part is
  // refused even where the path would stay inside, as in a\..\x, while "a..b" is a plain name.
  // "./" is accepted and gives an empty path, which differs from a refusal.
  struct Row {
    const char* name;
    std::optional<std::string> path;
  } rows[] = {
      {"a/b.txt", "a/b.txt"},  {"PLANS\\plan1.jpg", "PLANS/plan1.jpg"}, {"./a//b", "a/b"},
      {"../x", std::nullopt},  {"a/../../x", std::nullopt},              {"a\\..\\x", std::nullopt},
      {"/etc/passwd", std::nullopt}, {"\\x", std::nullopt},              {"C:\\x", std::nullopt},
      {"", std::nullopt},      {"./", ""},                                {"a..b", "a..b"},
  };
  for (const auto& r : rows) EXPECT_EQ(SafeEntryPath(r.name), r.path) << r.name;
}

TEST(Archive, FolderRoundTrip) {
  std::string dir = MakeTestDir("zip");
  ASSERT_TRUE(ForceDirectories(dir + "/project/PLANS"));
  std::ofstream(dir + "/project/p.oxrm", std::ios::binary) << "[SETUP]\r\n";
  // The length is given because the data holds a zero byte, at which a plain C string would end.
  std::ofstream(dir + "/project/PLANS/plan 1.jpg", std::ios::binary) << std::string("\xFF\xD8\x00\x01", 4);
  std::string error;
  ASSERT_TRUE(ZipFolder(dir + "/backup.zip", dir + "/project", &error)) << error;
  std::vector<TZipEntryInfo> entries;
  ASSERT_TRUE(ZipList(dir + "/backup.zip", entries, &error)) << error;
  // Two files, and no entry for the folder PLANS; unpacking has to create it from the file's path.
  EXPECT_EQ(entries.size(), 2u);
  ASSERT_TRUE(ZipExtract(dir + "/backup.zip", dir + "/restored", &error)) << error;
  EXPECT_EQ(Read(dir + "/restored/p.oxrm"), "[SETUP]\r\n");
  EXPECT_EQ(Read(dir + "/restored/PLANS/plan 1.jpg"), std::string("\xFF\xD8\x00\x01", 4));
}

TEST(Archive, EntryOutsideTheTargetRefusesTheWholeArchive) {
  std::string dir = MakeTestDir("zipslip");
  for (const std::string& bad : {std::string("../evil.txt"), std::string("/tmp/evil.txt"), std::string("a/..\\..\\evil.txt")}) {
    // The good entry comes first, so code that checked each name just before writing it would
    // leave good.txt behind.
    WriteRawZip(dir + "/bad.zip", {"good.txt", bad});
    std::string error;
    EXPECT_FALSE(ZipExtract(dir + "/bad.zip", dir + "/target", &error)) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
    EXPECT_FALSE(FileExists(dir + "/target/good.txt")) << bad;  // nothing is written
    EXPECT_FALSE(FileExists(dir + "/evil.txt")) << bad;
  }
}

TEST(Archive, DamagedOrMissingArchiveIsAnError) {
  std::string dir = MakeTestDir("zipbad");
  // Begins like a zip entry but has no directory at its end, so opening it fails.
  std::ofstream(dir + "/junk.zip") << "PK\x03\x04 not really";
  std::vector<TZipEntryInfo> entries;
  std::string error;
  EXPECT_FALSE(ZipList(dir + "/junk.zip", entries, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(ZipExtract(dir + "/missing.zip", dir + "/t", &error));
  // The source file does not exist, and a failed ZipCreate must not leave an archive behind.
  EXPECT_FALSE(ZipCreate(dir + "/out.zip", {{"a", dir + "/no-such-file"}}, &error));
  EXPECT_FALSE(FileExists(dir + "/out.zip"));
}

namespace {
// An entry of `size` zero bytes, made as it is packed, so the test never holds it in memory.
struct TZeros {
  uint64_t Size = 0;
  uint64_t Done = 0;
};

// A libzip source callback: libzip calls it with one command after another, and the state carries
// the position between reads.
zip_int64_t ZeroSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* z = static_cast<TZeros*>(state);
  switch (cmd) {
    // Starting again from zero lets libzip open and read the source more than once.
    case ZIP_SOURCE_OPEN: z->Done = 0; return 0;
    case ZIP_SOURCE_READ: {
      // The last read is cut to what is left; after that n is 0, which libzip takes as the end of
      // the data.
      const uint64_t n = std::min<uint64_t>(len, z->Size - z->Done);
      std::memset(data, 0, n);
      z->Done += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = z->Size;
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
  }
}

void WriteZeroZip(const std::string& path, const std::vector<std::pair<std::string, uint64_t>>& entries) {
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(z, nullptr);
  // libzip keeps a bare pointer to each state until zip_close. Holding them by unique_ptr keeps
  // those addresses fixed while the vector grows.
  std::vector<std::unique_ptr<TZeros>> states;
  for (const auto& [name, size] : entries) {
    states.push_back(std::make_unique<TZeros>(TZeros{size, 0}));
    zip_source_t* src = zip_source_function(z, ZeroSource, states.back().get());
    ASSERT_GE(zip_file_add(z, name.c_str(), src, 0), 0) << name;
  }
  ASSERT_EQ(zip_close(z), 0);
}

// Every 4-byte little-endian word equal to `from` at a header's size field is set to `to`: the
// archive then lies about how much its entry unpacks to.
void ForgeUnpackedSize(const std::string& path, uint32_t from, uint32_t to) {
  std::string bytes = Read(path);
  // The lowest byte comes first: 1000 becomes E8 03 00 00.
  auto word = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  // The unpacked size stands 22 bytes into a local header and 24 into a central directory record.
  // Both are changed so that they agree, and entries of another size keep theirs.
  for (const auto& [signature, offset] : {std::pair{std::string("PK\x03\x04", 4), 22}, {std::string("PK\x01\x02", 4), 24}})
    for (std::size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 4))
      if (bytes.compare(at + offset, 4, word(from)) == 0) bytes.replace(at + offset, 4, word(to));
  ASSERT_TRUE(WriteFileAtomic(path, bytes));
}

// Lists folders as well as files, sorted because directory iteration has no fixed order. The
// iterator throws if the folder does not exist, so a test that expects an empty list also needs
// the folder to be there.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    out.push_back(std::filesystem::relative(e.path(), folder).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

TEST(Archive, ABombIsRefusedNamingTheEntryBeforeAnythingIsWritten) {
  const std::string dir = MakeTestDir("zipbomb");
  WriteZeroZip(dir + "/bomb.zip", {{"readme.txt", 10}, {"big.bin", uint64_t(1) << 30}});
  // A gigabyte of zeros packs to under 2 MiB, which makes the entry a bomb by its ratio.
  EXPECT_LT(GetFileSize(dir + "/bomb.zip"), uint64_t(2) << 20);
  struct Row {
    TUnpackLimits limits;
    std::string says;
  } rows[] = {
      {{}, "big.bin unpacks to more than 1000 times its packed size"},
      {{uint64_t(1) << 20, 1u << 20, {}}, "more than 1048576 bytes at the entry big.bin"},
  };
  for (const Row& r : rows) {
    std::string error;
    EXPECT_FALSE(ZipExtract(dir + "/bomb.zip", dir + "/out", &error, r.limits));
    EXPECT_NE(error.find(r.says), std::string::npos) << error;
    EXPECT_EQ(Names(dir + "/out"), std::vector<std::string>{});
  }
}

TEST(Archive, AnArchiveThatLiesAboutItsSizesStopsAtTheLimitWhileUnpacking) {
  const std::string dir = MakeTestDir("ziplie");
  const uint32_t real = 64u << 20;
  WriteZeroZip(dir + "/lie.zip", {{"a.txt", 100}, {"big.bin", real}});
  // The archive now declares 100 + 1000 bytes where 64 MiB come out, so checks on declared sizes
  // pass and the limit has to be applied to the bytes as they are unpacked.
  ForgeUnpackedSize(dir + "/lie.zip", real, 1000);
  std::vector<TZipEntryInfo> entries;
  ASSERT_TRUE(ZipList(dir + "/lie.zip", entries));
  ASSERT_EQ(entries[1].Size, 1000u);  // the lie is what the archive declares
  int n = 0;
  // Two ways of unpacking and two sets of limits give four runs, each into a folder of its own,
  // out0 to out3.
  for (const bool inPlace : {false, true})
    for (TUnpackLimits limits : {TUnpackLimits{uint64_t(8) << 20, 1u << 20, {}}, TUnpackLimits{}}) {
      limits.IntoNewFolder = inPlace;
      const std::string out = dir + "/out" + std::to_string(n++);
      std::string error;
      EXPECT_FALSE(ZipExtract(dir + "/lie.zip", out, &error, limits));
      EXPECT_NE(error.find("big.bin"), std::string::npos) << error;
      // The honest entry before it is whole; of the bomb nothing is left, not even a temporary.
      EXPECT_EQ(Names(out), std::vector<std::string>{"a.txt"}) << out;
      EXPECT_EQ(GetFileSize(out + "/a.txt"), 100u);
    }
}

TEST(Archive, ManyEntriesUnpackAlikeThroughTemporariesAndIntoANewFolder) {
  const std::string dir = MakeTestDir("zipmany");
  std::vector<TZipSource> sources;
  std::vector<std::string> expected;
  for (int i = 0; i < 300; ++i) {
    const std::string name = "PLANS" + std::to_string(i % 3) + "/f" + std::to_string(i) + ".oxrp";
    // The contents come from memory, with an empty file path. Their length is i, so entry 0 is an
    // empty file and entry 7 is PLANS1/f7.oxrp with seven letters h.
    sources.push_back(TZipSource{name, "", std::string(static_cast<std::size_t>(i), char('a' + i % 26))});
    expected.push_back(name);
  }
  // Names lists folders too, so the three PLANS folders belong to the expected list.
  for (int k = 0; k < 3; ++k) expected.push_back("PLANS" + std::to_string(k));
  std::sort(expected.begin(), expected.end());
  ASSERT_TRUE(ZipCreate(dir + "/many.zip", sources));
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "through temporaries");
    const std::string out = dir + (inPlace ? "/new" : "/old");
    TUnpackLimits limits;
    limits.IntoNewFolder = inPlace;
    std::string error;
    ASSERT_TRUE(ZipExtract(dir + "/many.zip", out, &error, limits)) << error;
    EXPECT_EQ(Names(out), expected);
    for (int i : {0, 7, 299}) EXPECT_EQ(Read(out + "/" + sources[i].Name), sources[i].Data);
  }
}

TEST(Archive, AnExtractedFileNeverTakesAUsersFileForATemporary) {
  const std::string dir = MakeTestDir("ziptmp");
  ASSERT_TRUE(ForceDirectories(dir + "/out"));
  // These names look like temporaries for the entry x. They must survive, and the exact list below
  // also shows that no temporary remains.
  for (const char* name : {"x.tmp42", "x.tmp", "x.~oxr1-2.tmpx"}) ASSERT_TRUE(WriteFileAtomic(dir + "/out/" + name, "mine"));
  WriteRawZip(dir + "/a.zip", {"x", "x.tmp7"});
  std::string error;
  ASSERT_TRUE(ZipExtract(dir + "/a.zip", dir + "/out", &error)) << error;
  EXPECT_EQ(Names(dir + "/out"), (std::vector<std::string>{"x", "x.tmp", "x.tmp42", "x.tmp7", "x.~oxr1-2.tmpx"}));
  EXPECT_EQ(Read(dir + "/out/x.tmp42"), "mine");
}

TEST(Archive, FilesNamedOwnerOnlyAreWrittenSoWhateverTheUmask) {
  const std::string dir = MakeTestDir("zipmode");
  WriteRawZip(dir + "/a.zip", {"p.oxrm", "PLANS/plan1.jpg"});
  for (const bool inPlace : {false, true}) {
    const std::string out = dir + (inPlace ? "/new" : "/out");
    for (const mode_t mask : {mode_t(0), mode_t(077)}) {
      // The umask belongs to the process. It is restored before the first ASSERT, which would
      // leave the function and skip the rest.
      const mode_t old = ::umask(mask);
      TUnpackLimits limits;
      limits.OwnerOnly = [](const std::string& path) { return path.ends_with(".oxrm"); };
      limits.IntoNewFolder = inPlace;
      std::error_code ec;
      // Starts from no folder, so the modes come from newly made files and not from the round
      // before.
      std::filesystem::remove_all(out, ec);
      std::string error;
      EXPECT_TRUE(ZipExtract(dir + "/a.zip", out, &error, limits)) << error;
      ::umask(old);
      struct stat a {}, b {};
      ASSERT_EQ(::stat((out + "/p.oxrm").c_str(), &a), 0);
      ASSERT_EQ(::stat((out + "/PLANS/plan1.jpg").c_str(), &b), 0);
      // With umask 0 nothing narrows the mode, so 0600 has to be asked for. With 077 a plain 0666
      // would end as 0600, so the picture's 0644 has to be set regardless of the mask.
      EXPECT_EQ(a.st_mode & 0777, 0600u) << out << " umask " << mask;
      EXPECT_EQ(b.st_mode & 0777, 0644u) << out << " umask " << mask;
    }
  }
}

TEST(Archive, SecondEntryOfANameIsKeptUnderAFreshName) {
  const std::string dir = MakeTestDir("ArchiveTwice");
  const std::string zip = dir + "/twice.zip";
  {
    int code = 0;
    zip_t* z = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    ASSERT_GE(zip_file_add(z, "d/plan.jpg", zip_source_buffer(z, "first", 5, 0), 0), 0);
    // libzip refuses a second entry of the same name, so this one gets a name of equal length that
    // is patched below.
    ASSERT_GE(zip_file_add(z, "d/plan.jpX", zip_source_buffer(z, "second", 6, 0), 0), 0);
    ASSERT_EQ(zip_close(z), 0);
  }
  // Another tool's archive may name two entries alike: the second name becomes the first's in the
  // local header and the central directory.
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(zip, bytes), TReadResult::Ok);
  // Index 9 is the X in d/plan.jpX. The length does not change, so the offsets in the archive stay
  // right, and the checksum covers contents, not names.
  for (std::size_t at = bytes.find("d/plan.jpX"); at != std::string::npos; at = bytes.find("d/plan.jpX", at))
    bytes[at + 9] = 'g';
  ASSERT_TRUE(WriteFileAtomic(zip, bytes));
  std::vector<TZipEntryInfo> entries;
  ASSERT_TRUE(ZipList(zip, entries));
  ASSERT_EQ(entries.size(), 2u);
  ASSERT_EQ(entries[1].Name, "d/plan.jpg");
  std::string error;
  ASSERT_TRUE(ZipExtract(zip, dir + "/out", &error)) << error;
  EXPECT_EQ(Read(dir + "/out/d/plan.jpg"), "first");
  EXPECT_EQ(Read(dir + "/out/d/plan (2).jpg"), "second");
}

TEST(Archive, FreshEntryPath) {
  const std::set<std::string> taken = {"a/b.txt", "a/b (2).txt", "c", "d.e/f"};
  auto isTaken = [&](const std::string& p) { return taken.count(p) != 0; };
  // The number goes before the extension and starts at 2; "a/b (2).txt" is taken too, so 3 is
  // next.
  EXPECT_EQ(FreshEntryPath("a/b.txt", isTaken), "a/b (3).txt");
  EXPECT_EQ(FreshEntryPath("c", isTaken), "c (2)");
  // The dot in the folder d.e starts no extension, nor does the leading dot of .hidden. That name
  // is not taken, yet it gets a number: the given path itself is never the answer.
  EXPECT_EQ(FreshEntryPath("d.e/f", isTaken), "d.e/f (2)");
  EXPECT_EQ(FreshEntryPath(".hidden", isTaken), ".hidden (2)");
}
