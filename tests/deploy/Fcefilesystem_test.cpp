/*
 * Packs small files into file store images, takes the images apart again and checks their layout,
 * their checksums and the refusal of damaged ones. Most tests write an image through a helper that
 * expects success, then read it with a separate test parser or with the production reader. Damage
 * is done to finished bytes, often followed by resealing the checksums, so that the intended check
 * has to catch it. A store in memory lets the walk over several images run without a controller.
 * The later tests build both images from a whole project tree and check the files as they would be
 * uploaded.
 */
#include "deploy/Fcefilesystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DeployTestFiles.h"
#include "FileStoreTestReader.h"
#include "common/Crypt_function.h"
#include "deploy/FileStoreFormat.h"
#include "deploy/FileStoreReader.h"
#include "platform/DebugOut.h"
#include "platform/IniFile.h"

namespace fs = std::filesystem;
using testfs::Parse;

namespace {

// A reserved size of 0 means that the slot is as long as the image itself. Failure is reported
// with EXPECT, since ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> Write(const std::vector<std::string>& list, uint32_t reserved = 0, const char* name = "FS_plans.kpx",
                           TFileStoreNotes* notes = nullptr) {
  std::vector<uint8_t> image;
  EXPECT_TRUE(WriteFileStoreImage(&image, list, name, reserved, notes));
  return image;
}

// The parser's body offsets count from the end of the 64-byte header, hence the 64 added on both
// ends.
std::string Body(const std::vector<uint8_t>& image, const testfs::TEntry& e) {
  return std::string(image.begin() + 64 + e.BodyOffset, image.begin() + 64 + e.BodyOffset + e.Length);
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

mode_t Mode(const std::string& path) {
  // Zeroed first, so a path that does not exist gives mode 0 and fails the comparison.
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}
}  // namespace

TEST(WriteFileStoreImage, OneFileWithoutReservedSize) {
  std::string dir = MakeTestDir("fs1");
  PutFile(dir + "/index.xml", "<a/>");  // 4 bytes: L = 141 + 4 + 2, odd
  std::vector<uint8_t> image = Write({dir + "/index.xml|ROOT/www/"});
  testfs::TImage im = Parse(image);
  EXPECT_EQ(im.Type, 0x0300u);
  EXPECT_EQ(im.HeaderLength, 64u);
  EXPECT_EQ(im.Name, "FS_plans.kpx");
  EXPECT_EQ(im.Count, 1u);
  EXPECT_EQ(im.DirOne, 1u);
  // The directory length is 16 bytes of head plus 59 for each entry: 16 + 59 = 75.
  EXPECT_EQ(im.DirLength, 75u);
  EXPECT_EQ(im.NameLength, 31u);
  EXPECT_EQ(im.Constant, 0x00200000u);
  ASSERT_EQ(im.Entries.size(), 1u);
  // Bodies follow the directory and its two-byte CRC, so the first offset is 75 + 2 = 77, which is
  // byte 64 + 77 = 141 of the image.
  EXPECT_EQ(im.Entries[0].BodyOffset, 77u);
  EXPECT_EQ(im.Entries[0].Length, 4u);
  EXPECT_EQ(im.Entries[0].Name, "ROOT/WWW/INDEX.XML");
  EXPECT_EQ(std::string(image.begin() + 141, image.begin() + 145), "<a/>");
  EXPECT_EQ(im.L, 147u);
  EXPECT_EQ(im.AfterHeader, im.Slot);
  // The header's 64 bytes and the final CRC's 2 bytes are left out of the covered length: 147 - 66
  // = 81.
  EXPECT_EQ(im.Covered, im.L - 66);
  EXPECT_TRUE(im.HeaderCrcOk);
  EXPECT_TRUE(im.DirectoryCrcOk);
  EXPECT_TRUE(im.FinalCrcOk);
  // odd: one padding byte that no length counts
  ASSERT_EQ(image.size(), 148u);
  // The padding makes the file length even while L stays 147, so code that steps from image to
  // image has to use the padded size.
  EXPECT_EQ(image.back(), 0xAB);
}

TEST(WriteFileStoreImage, MissingFileLeavesTheLastSlotZero) {
  std::string dir = MakeTestDir("fs3");
  PutFile(dir + "/a.css", "aa");
  PutFile(dir + "/c.js", "ccc");
  std::vector<uint8_t> image =
      Write({dir + "/a.css|ROOT/www/", dir + "/missing.htm|ROOT/www/", dir + "/c.js|ROOT/www/"}, kFileStoreOtherSlot);
  testfs::TImage im = Parse(image);
  EXPECT_EQ(im.Count, 3u);
  // The slot of the missing file is still counted: 16 + 3 * 59 = 193.
  EXPECT_EQ(im.DirLength, 193u);
  EXPECT_EQ(im.Entries[0].Name, "ROOT/WWW/A.CSS");
  // Entries close up over a missing file, so the third path takes the second slot and the empty
  // slot ends up last.
  EXPECT_EQ(im.Entries[1].Name, "ROOT/WWW/C.JS");
  EXPECT_EQ(Body(image, im.Entries[1]), "ccc");
  EXPECT_EQ(std::vector<uint8_t>(image.begin() + 80 + 2 * 59, image.begin() + 80 + 3 * 59), std::vector<uint8_t>(59, 0));
  // The slot field leaves out the header: 0x000FFFC0 + 64 = 0x00100000.
  EXPECT_EQ(im.Slot, 0x000FFFC0u);
  EXPECT_TRUE(im.HeaderCrcOk && im.DirectoryCrcOk && im.FinalCrcOk);
  // 82 + 3 x 59 + 5 + 2 = 266: even, no padding
  EXPECT_EQ(im.L, 266u);
  EXPECT_EQ(image.size(), 266u);
}

TEST(WriteFileStoreImage, LongNamesAreCutWithoutTerminator) {
  std::string dir = MakeTestDir("fslong");
  std::string longName = "abcdefghijklmnopqrstuvwxyz0123456789.jpg";
  PutFile(dir + "/" + longName, "x");
  std::vector<uint8_t> image = Write({dir + "/" + longName + "|ROOT/"}, 0, "FS_plans_with_a_long_name.kpx");
  testfs::TImage im = Parse(image);
  // The image name has 16 bytes and is cut there.
  EXPECT_EQ(im.Name, "FS_plans_with_a_");
  ASSERT_EQ(im.Entries.size(), 1u);
  // An entry name has 31 bytes: "ROOT/" takes 5, so 26 characters of the file name fit and the
  // extension is lost.
  EXPECT_EQ(im.Entries[0].Name, std::string("ROOT/ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  // The last byte of the name field holds a letter and no terminating zero, so a reader must stop
  // at the field's length.
  EXPECT_EQ(image[80 + 28 + 30], 'Z');
  // the entry's next byte is the directory CRC
  EXPECT_TRUE(im.DirectoryCrcOk && im.FinalCrcOk && im.HeaderCrcOk);
  // even: 82 + 59 + 1 + 2 = 144
  EXPECT_EQ(image.size(), im.L);
}

// A prefix ending in "*" is the complete entry name and keeps its case; the star and a leading
// space are dropped. Any other prefix is joined with the file's own name and the whole is put in
// capitals.
TEST(WriteFileStoreImage, EntryNamesFromPrefixes) {
  struct {
    const char* Path;
    const char* Prefix;
    const char* Name;
  } cases[] = {
      {"/p/plan1.jpg", "ROOT/www/plans/", "ROOT/WWW/PLANS/PLAN1.JPG"},
      {"/p/IMGLIB/lamp.png", "ROOT/www/IMGLIB/Lamp*", "ROOT/www/IMGLIB/Lamp"},
      {"/p/x.zip", "backup/", "BACKUP/X.ZIP"},
      {"/w/PSW.TXT", "", "PSW.TXT"},
      {"/w/\xC4\x8D" "aj.htm", "ROOT/www/", "ROOT/WWW/\xC4\x8D" "AJ.HTM"},  // only a to z change
      {"/p/a.jpg", " ROOT/www/IMGLIB/Two words*", "ROOT/www/IMGLIB/Two words"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileStoreEntryName(c.Path, c.Prefix), c.Name) << c.Path << " " << c.Prefix;
}

TEST(WriteFileStoreImage, RefusesWithoutWriting) {
  std::string dir = MakeTestDir("fsrefuse");
  // The body alone would fit, but header, directory and checksums push the image over 0x100000
  // bytes.
  PutFile(dir + "/big.bin", std::string(0x100000 - 100, 'b'));
  PutFile(dir + "/small.bin", "s");
  std::vector<uint8_t> image{1, 2, 3};
  TFileStoreNotes notes;
  EXPECT_FALSE(WriteFileStoreImage(nullptr, {dir + "/small.bin|x/"}, "FS_other.kpx", 0));
  EXPECT_FALSE(WriteFileStoreImage(&image, {}, "FS_other.kpx", 0));
  // A refusal must leave the caller's old image bytes as they were, for an empty list as well as
  // for an oversized image.
  EXPECT_EQ(image, (std::vector<uint8_t>{1, 2, 3}));

  // larger than its slot: refused, the sizes named
  EXPECT_FALSE(WriteFileStoreImage(&image, {dir + "/big.bin|x/", dir + "/small.bin|x/"}, "FS_other.kpx",
                                   kFileStoreOtherSlot, &notes));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("FS_other.kpx"), std::string::npos);
  EXPECT_NE(notes[0].find(std::to_string(kFileStoreOtherSlot)), std::string::npos) << notes[0];
  EXPECT_EQ(image, (std::vector<uint8_t>{1, 2, 3}));
  // exactly filling the slot is fine
  std::size_t fill = kFileStoreOtherSlot - (82 + 59 + 2);
  PutFile(dir + "/fill.bin", std::string(fill, 'f'));
  std::vector<uint8_t> full;
  EXPECT_TRUE(WriteFileStoreImage(&full, {dir + "/fill.bin|x/"}, "FS_other.kpx", kFileStoreOtherSlot));
  EXPECT_EQ(full.size(), kFileStoreOtherSlot);

  // more entries than the 16-bit directory length holds
  std::vector<std::string> many(1111, dir + "/small.bin|x/");
  notes.clear();
  EXPECT_FALSE(WriteFileStoreImage(&image, many, "FS_other.kpx", 0, &notes));
  EXPECT_EQ(notes.size(), 1u);
  many.pop_back();
  EXPECT_TRUE(WriteFileStoreImage(&image, many, "FS_other.kpx", kFileStoreOtherSlot));
  EXPECT_EQ(Parse(image).DirLength, 1110u * 59 + 16);
}

TEST(WriteFileStoreImage, UnreadableFileIsLeftOutAndNoted) {
  std::string dir = MakeTestDir("fsunread");
  fs::create_directories(dir + "/folder.jpg");
  // Opening a pipe for reading waits for someone to write to it, so the packer must look at the
  // file type first or this test would hang.
  ASSERT_EQ(::mkfifo((dir + "/pipe.jpg").c_str(), 0600), 0);
  PutFile(dir + "/b.jpg", "bb");
  TFileStoreNotes notes;
  std::vector<uint8_t> image =
      Write({dir + "/pipe.jpg|P/", dir + "/folder.jpg|P/", dir + "/b.jpg|P/"}, 0, "FS_plans.kpx", &notes);
  testfs::TImage im = Parse(image);
  EXPECT_EQ(im.Entries[0].Name, "P/B.JPG");
  EXPECT_EQ(im.Entries[0].Length, 2u);
  // Two of the three paths were left out, so two zeroed slots remain at the end and read as empty
  // names.
  EXPECT_EQ(im.Entries[1].Name, "");
  EXPECT_EQ(im.Entries[2].Name, "");
  // the pipe cannot be read as a file and is said so; a folder is no file and passes silently
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("pipe.jpg"), std::string::npos);
}

TEST(FileStoreReader, ListsWhatTheWriterPacked) {
  std::string dir = MakeTestDir("fsread");
  PutFile(dir + "/a.css", "aa");
  PutFile(dir + "/empty.js", "");
  PutFile(dir + "/c.xml", "<c/>");
  std::vector<uint8_t> image = Write({dir + "/a.css|ROOT/www/", dir + "/none|ROOT/www/", dir + "/empty.js|ROOT/www/",
                                      dir + "/c.xml|ROOT/www/"});
  TFileStoreImageInfo info;
  std::string error;
  ASSERT_TRUE(ReadFileStoreImage(image.data(), image.size(), info, &error)) << error;
  EXPECT_EQ(info.ImageName, "FS_plans.kpx");
  // SlotCount includes the slot of the missing file, while Entries holds the three files that were
  // packed. The empty file counts as an entry with length 0, not as a free slot.
  EXPECT_EQ(info.SlotCount, 4u);
  EXPECT_EQ(info.SlotLength, info.Length - 64);
  ASSERT_EQ(info.Entries.size(), 3u);
  const char* names[] = {"ROOT/WWW/A.CSS", "ROOT/WWW/EMPTY.JS", "ROOT/WWW/C.XML"};
  const char* bodies[] = {"aa", "", "<c/>"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(info.Entries[i].Name, names[i]);
    // The reader's offsets count from the start of the image, unlike those of the test parser, so
    // no 64 is added here.
    EXPECT_EQ(std::string(image.begin() + info.Entries[i].Offset, image.begin() + info.Entries[i].Offset + info.Entries[i].Length),
              bodies[i]);
  }
}

TEST(FileStoreReader, RefusesDamagedImages) {
  std::string dir = MakeTestDir("fsdamage");
  PutFile(dir + "/a.css", "aaaa");
  PutFile(dir + "/b.css", "bbbb");
  const std::vector<uint8_t> good = Write({dir + "/a.css|R/", dir + "/b.css|R/"});
  // Cases that call Reseal have matching checksums again, so the wrong field itself must be
  // noticed; those without it test the checksums or the length. Byte 80 starts the first entry,
  // with its length there and its body offset at 84. The second entry's length is at 80 + 59;
  // setting it to 5 makes a 4-byte body run one byte too far.
  struct TCase {
    const char* What;
    std::function<void(std::vector<uint8_t>&)> Damage;
  } cases[] = {
      {"header length 63, good CRC", [](auto& v) { v[2] = 63; testfs::Reseal(v); }},
      {"header CRC off", [](auto& v) { v[10] ^= 1; }},
      {"interrupted upload", [](auto& v) { std::fill(v.begin() + 2, v.begin() + 66, 0xFF); }},
      {"type word", [](auto& v) { v[1] = 4; testfs::Reseal(v); }},
      {"directory CRC off", [](auto& v) { v[80 + 8] ^= 1; }},
      {"final CRC off", [](auto& v) { v[v.size() - 4] ^= 1; }},
      {"directory length not N x 59 + 16", [](auto& v) { v[66] += 1; testfs::Reseal(v); }},
      {"body past the end", [](auto& v) { testfs::Put32(v, 80 + 59, 5); testfs::Reseal(v); }},
      {"body before the bodies", [](auto& v) { testfs::Put32(v, 80 + 4, 0); testfs::Reseal(v); }},
      {"length 0xFFFFFFFF", [](auto& v) { testfs::Put32(v, 80, 0xFFFFFFFF); testfs::Reseal(v); }},
      {"image length 0xFFFFFFFF", [](auto& v) { testfs::Put32(v, 44, 0xFFFFFFFF); testfs::Put32(v, 48, 0xFFFFFFFD); testfs::Reseal(v); }},
      {"slot shorter than the image", [](auto& v) { testfs::Put32(v, 68, 10); testfs::Reseal(v); }},
      {"entry count past the limit", [](auto& v) { testfs::Put32(v, 76, 0xFFFFFFFF); testfs::PutCrc(v, 62, 0, 62); }},
      {"cut off", [](auto& v) { v.resize(v.size() - 3); }},
      {"shorter than a header", [](auto& v) { v.resize(40); }},
  };
  TFileStoreImageInfo info;
  // The undamaged image must pass first, or the refusals below would prove nothing about the
  // damage.
  ASSERT_TRUE(ReadFileStoreImage(good.data(), good.size(), info));
  for (const TCase& c : cases) {
    // Each case starts from a new copy, so damage does not add up.
    std::vector<uint8_t> v = good;
    c.Damage(v);
    std::string error;
    EXPECT_FALSE(ReadFileStoreImage(v.data(), v.size(), info, &error)) << c.What;
    EXPECT_FALSE(error.empty()) << c.What;
  }
}

namespace {
// A file store in memory, erased to 0xFF, read in the controller's addresses.
struct TMemoryStore {
  uint32_t Start = kFileStoreAddress;
  // Two megabytes, room for the first slot of 0x100000 bytes and as much again behind it.
  std::vector<uint8_t> Bytes = std::vector<uint8_t>(0x200000, 0xFF);
  int Reads = 0;
  // The number of the read that fails, counted from 0. No read has the number -1, so by default
  // all reads inside the store succeed.
  int FailAtRead = -1;
  // Takes an address of the controller, not an index. The image must fit between that address and
  // the end, as nothing checks it here.
  void Put(uint32_t address, const std::vector<uint8_t>& image) {
    std::copy(image.begin(), image.end(), Bytes.begin() + (address - Start));
  }
  // The returned function captures this store, so it must not be used after the store is gone.
  // Walk makes a new one each time, so a copied store reads its own bytes.
  TFileStoreRead Reader() {
    return [this](uint32_t address, uint32_t length, std::vector<uint8_t>& out) {
      if (Reads++ == FailAtRead) return false;
      // The sum is formed in 64 bits, because a large length could wrap a 32-bit sum and pass as
      // being inside the store.
      if (address < Start || uint64_t(address) + length > uint64_t(Start) + Bytes.size()) return false;
      // Bytes are appended to out and do not replace what it holds.
      out.insert(out.end(), Bytes.begin() + (address - Start), Bytes.begin() + (address - Start) + length);
      return true;
    };
  }
  // Collects the names of the images that the walk accepted, in store order; without a list the
  // walk just returns its result.
  TFileStoreWalk Walk(std::vector<std::string>* names = nullptr) {
    return WalkFileStore(Reader(), Start, static_cast<uint32_t>(Bytes.size()),
                         [names](int, const std::vector<uint8_t>&, const TFileStoreImageInfo& info) {
                           if (names) names->push_back(info.ImageName);
                         });
  }
};
}  // namespace

TEST(WalkFileStore, FollowsTheImagesAndStopsOnDamage) {
  std::string dir = MakeTestDir("fswalk");
  PutFile(dir + "/a.css", "aaaa");
  std::vector<uint8_t> other = Write({dir + "/a.css|R/"}, kFileStoreOtherSlot, "FS_other.kpx");
  std::vector<uint8_t> plans = Write({dir + "/a.css|R/"}, 0, "FS_plans.kpx");

  TMemoryStore erased;
  TFileStoreWalk w = erased.Walk();
  EXPECT_EQ(w.Images, 0);
  // Erased memory is the normal end of the chain, so no reason for stopping is given.
  EXPECT_TRUE(w.Stop.empty());

  TMemoryStore both;
  both.Put(kFileStoreAddress, other);
  both.Put(kFileStorePlansAddress, plans);
  std::vector<std::string> names;
  w = both.Walk(&names);
  EXPECT_EQ(w.Images, 2);
  EXPECT_TRUE(w.Stop.empty()) << w.Stop;
  EXPECT_EQ(names, (std::vector<std::string>{"FS_other.kpx", "FS_plans.kpx"}));

  // the header's last write did not land: nothing is taken
  TMemoryStore interrupted = both;
  // The first two bytes stay written and the rest of the header, from byte 2 to 65, looks erased.
  // The walk treats this as the end and not as damage, so Stop stays empty, although
  // ReadFileStoreImage refuses the same bytes.
  std::fill(interrupted.Bytes.begin() + 2, interrupted.Bytes.begin() + 66, 0xFF);
  w = interrupted.Walk();
  EXPECT_EQ(w.Images, 0);
  EXPECT_TRUE(w.Stop.empty());

  // a slot that wraps the 32-bit address back to the store's start: stops, no loop
  std::vector<uint8_t> wrapping = other;
  // The next address is the image's address + 64 + 0xFFFFFFC0, which is 2^32 more and so the same
  // address again in 32 bits. The image itself is still counted before the walk stops.
  testfs::Put32(wrapping, 68, 0xFFFFFFC0);
  testfs::Reseal(wrapping);
  TMemoryStore wraps;
  wraps.Put(kFileStoreAddress, wrapping);
  w = wraps.Walk();
  EXPECT_EQ(w.Images, 1);
  EXPECT_FALSE(w.Stop.empty());

  // a damaged second image: the first stays
  TMemoryStore damaged = both;
  // Byte 90 lies in the directory of the second image, so its CRC no longer fits. The first image
  // has already been accepted by then.
  damaged.Bytes[0x100000 + 90] ^= 1;
  w = damaged.Walk();
  EXPECT_EQ(w.Images, 1);
  EXPECT_FALSE(w.Stop.empty());

  // an image longer than the store
  std::vector<uint8_t> huge = plans;
  testfs::Put32(huge, 44, 0x300000);
  testfs::Put32(huge, 48, 0x300000 - 2);
  // The header CRC at byte 62 covers the 62 bytes before it. It is renewed so that the impossible
  // length is what stops the walk.
  testfs::PutCrc(huge, 62, 0, 62);
  TMemoryStore tooLong;
  tooLong.Put(kFileStoreAddress, huge);
  w = tooLong.Walk();
  EXPECT_EQ(w.Images, 0);
  EXPECT_FALSE(w.Stop.empty());

  // a read that fails
  TMemoryStore failing = both;
  // The copy brings along the count from the walk over both, so it has to start again at 0 for
  // FailAtRead to refer to this walk.
  failing.Reads = 0;
  // The third read fails, at a point where the first image has been taken.
  failing.FailAtRead = 2;
  w = failing.Walk();
  EXPECT_EQ(w.Images, 1);
  EXPECT_TRUE(w.ReadFailed);

  // at most 16 images
  TMemoryStore crowded;
  // Places 20 small images back to back, more than the walk accepts, so the limit is what ends it
  // and not erased memory.
  for (uint32_t at = 0; at + plans.size() <= crowded.Bytes.size() && at < 20 * plans.size(); at += static_cast<uint32_t>(plans.size())) {
    std::vector<uint8_t> p = plans;
    // The image has 82 + 59 + 4 + 2 = 147 counted bytes but 148 with its padding. The slot must
    // include the padding byte, or the walk would look for the next header one byte too early.
    testfs::Put32(p, 68, static_cast<uint32_t>(plans.size() - 64));
    testfs::Reseal(p);
    crowded.Put(kFileStoreAddress + at, p);
  }
  w = crowded.Walk();
  EXPECT_EQ(w.Images, 16);
  EXPECT_FALSE(w.Stop.empty());
}

namespace {
// A complete project with web pages, pictures and a backup archive. Root is declared first because
// the other paths are built from it and members are initialised in the order of declaration.
struct TBuildFixture {
  std::string Root = MakeTestDir("build");
  std::string Project = Root + "/project/project.oxrm";
  std::string Web = Root + "/web/";
  std::string Images = Root + "/web/images/";
  std::string Backup = Root + "/backup/";
  std::string Archive = Root + "/backup/backup.zip";

  TBuildFixture() {
    PutFile(Project, "[SETUP]\r\nNAME=Hall\r\n");
    PutFile(Root + "/project/PLAN1.jpg", "plan one");
    PutFile(Root + "/project/sub/plan2.JPG", "plan two");
    PutFile(Root + "/project/IMGLIB/lamp.png", "lamp");
    // Three library entries for three outcomes: the first is packed under its Name, the second
    // points to a picture that is not there, and the third has a path as its source and must be
    // left out with a note.
    PutFile(Root + "/project/project.oxril",
            "[1]\r\nSource=lamp.png\r\nName=LampWeb\r\n"
            "[2]\r\nSource=gone.png\r\nName=Gone\r\n"
            "[3]\r\nSource=../../secret.txt\r\nName=Leak\r\n");
    PutFile(Archive, "zip bytes");
    PutFile(Images + "a.png", "a");
    PutFile(Images + "sub/b.gif", "b");
    PutFile(Web + "index.xml", "<index/>");
    PutFile(Web + "pages/x.xml", "<x/>");
    PutFile(Web + "style.xsl", "xsl");
    PutFile(Web + "s.css", "css");
    PutFile(Web + "page.htm", "htm");
    PutFile(Web + "page.html", "html");
    PutFile(Web + "app.js", "js");
    PutFile(Web + "oxr.pub", "pub");
  }
  // Each password is encoded with the kind that belongs to its role. An empty power password is
  // not stored at all, which tests the missing key. One MAC address is given, so the others must
  // be filled up.
  TMemIniFile Ini(const char* admin, const char* power, const char* user) {
    TMemIniFile ini(Project);
    ini.WriteString("MainSetup", "admin", EncodeSecret(admin, TScrambleKind::AdminPassword));
    if (*power) ini.WriteString("MainSetup", "power", EncodeSecret(power, TScrambleKind::PowerPassword));
    ini.WriteString("MainSetup", "user", EncodeSecret(user, TScrambleKind::UserPassword));
    ini.WriteString("MACAdress", "MAC0", "01:02:03:04:05:06,1");
    return ini;
  }
};

// Unused slots are listed as empty names, which makes them visible in the expected lists.
std::vector<std::string> Names(const std::vector<uint8_t>& image) {
  std::vector<std::string> out;
  for (const auto& e : Parse(image).Entries) out.push_back(e.Name);
  return out;
}
}  // namespace

TEST(BuildFileStoreImages, BothImagesInTheirOrderWithTheAccessFile) {
  TBuildFixture f;
  TFileStoreNotes notes;
  std::vector<std::string> lines;
  SetDebugSink([&](std::string_view l) { lines.emplace_back(l); });
  bool built = BuildFileStoreImages(f.Backup, f.Archive, f.Images, f.Web, f.Ini("a", "", "c"), &notes);
  // The sink refers to the local list lines and is removed before the first ASSERT, which could
  // leave the function and let later output reach a destroyed list.
  SetDebugSink(nullptr);
  ASSERT_TRUE(built);

  std::vector<uint8_t> plans(Bytes(GetFile(f.Backup + "FS_plans.kpx")));
  // Pictures in subfolders come before those of the folder itself, and library pictures follow
  // with the case of their Name kept.
  EXPECT_EQ(Names(plans), (std::vector<std::string>{"ROOT/WWW/PLANS/PLAN2.JPG", "ROOT/WWW/PLANS/PLAN1.JPG",
                                                    "ROOT/www/IMGLIB/LampWeb"}));
  std::vector<uint8_t> other(Bytes(GetFile(f.Backup + "FS_other.kpx")));
  EXPECT_EQ(Names(other),
            (std::vector<std::string>{"BACKUP/BACKUP.ZIP", "ROOT/WWW/IMAGES/B.GIF", "ROOT/WWW/IMAGES/A.PNG",
                                      "ROOT/WWW/X.XML", "ROOT/WWW/INDEX.XML", "ROOT/WWW/STYLE.XSL", "ROOT/WWW/S.CSS",
                                      "ROOT/WWW/PAGE.HTM", "ROOT/WWW/PAGE.HTML", "ROOT/WWW/APP.JS", "ROOT/OXR/OXR.PUB",
                                      "PSW.TXT", ""}));  // the images' subfolder matched "*.*"
  EXPECT_EQ(Parse(other).Slot, 0x000FFFC0u);
  EXPECT_EQ(Parse(plans).Slot, Parse(plans).AfterHeader);

  // Three accounts and seven filler lines give ten account lines. The power line has an empty
  // password because none was stored.
  std::string psw = "v,1,1\r\norvan,a,9\r\norvan,,9\r\norvan,c,0\r\n";
  for (int i = 0; i < 7; ++i) psw += ",,-1\r\n";
  psw += "01:02:03:04:05:06,1\r\n";
  // One configured address and nine zero addresses make ten.
  for (int i = 0; i < 9; ++i) psw += "00:00:00:00:00:00,0\r\n";
  EXPECT_EQ(GetFile(f.Web + "PSW.TXT"), psw);
  TFileStoreImageInfo info;
  ASSERT_TRUE(ReadFileStoreImage(other.data(), other.size(), info));
  // The reader leaves out the free slot, so its last entry is PSW.TXT. The packed copy must equal
  // the file on disk.
  const TFileStoreEntryInfo& last = info.Entries.back();
  EXPECT_EQ(std::string(other.begin() + last.Offset, other.begin() + last.Offset + last.Length), psw);

  // The access file holds readable passwords, so the folder and the files are open to their owner
  // alone.
  EXPECT_EQ(Mode(f.Web), 0700u);
  EXPECT_EQ(Mode(f.Web + "PSW.TXT"), 0600u);
  EXPECT_EQ(Mode(f.Backup + "FS_other.kpx"), 0600u);
  // the library picture with a path for a name is left out and said so; no password is logged
  bool noted = false;
  // The note names the library section, here "3".
  for (const std::string& n : notes) noted = noted || n.find("\"3\"") != std::string::npos;
  EXPECT_TRUE(noted);
  for (const std::string& l : lines) EXPECT_EQ(l.find("orvan,"), std::string::npos) << l;
}

TEST(BuildFileStoreImages, APlansImagePackedBeforehandGivesTheSameFilesAndNotes) {
  // Two separate trees with the same contents, one built in a single step and one with the plans
  // image packed beforehand.
  TBuildFixture built, given;
  TFileStoreNotes builtNotes, givenNotes;
  ASSERT_TRUE(BuildFileStoreImages(built.Backup, built.Archive, built.Images, built.Web, built.Ini("a", "", "c"),
                                   &builtNotes));
  const TFileStorePlansImage packed = MakeFileStorePlansImage(given.Project);
  ASSERT_TRUE(packed.Made);
  ASSERT_TRUE(BuildFileStoreImages(given.Backup, given.Archive, given.Images, given.Web, given.Ini("a", "", "c"),
                                   &givenNotes, &packed));
  for (const char* image : {"FS_plans.kpx", "FS_other.kpx"}) {
    SCOPED_TRACE(image);
    EXPECT_EQ(GetFile(given.Backup + image), GetFile(built.Backup + image));
  }
  // Checked first, since two empty lists would compare equal and prove nothing.
  ASSERT_FALSE(givenNotes.empty());
  EXPECT_EQ(givenNotes, builtNotes);

  // None packed: an old image of another project does not stay.
  TFileStorePlansImage none;
  PutFile(given.Backup + "FS_plans.kpx", "stale");
  ASSERT_TRUE(BuildFileStoreImages(given.Backup, given.Archive, given.Images, given.Web, given.Ini("a", "", "c"),
                                   nullptr, &none));
  EXPECT_FALSE(fs::exists(given.Backup + "FS_plans.kpx"));
}

TEST(BuildFileStoreImages, RefusesAPasswordTheAccessFileCannotCarry) {
  // A comma separates the fields of PSW.TXT and a line break ends an account, so any of these in a
  // password would shift the fields or start another line.
  for (const char* bad : {"a,b", "a\rb", "a\nb"}) {
    TBuildFixture f;
    TFileStoreNotes notes;
    EXPECT_FALSE(BuildFileStoreImages(f.Backup, f.Archive, f.Images, f.Web, f.Ini("ok", "x", bad), &notes));
    ASSERT_FALSE(notes.empty());
    EXPECT_NE(notes.back().find("user"), std::string::npos);
    // The note names the role, and must not repeat the password.
    for (const std::string& n : notes) EXPECT_EQ(n.find(bad), std::string::npos);
    // The refusal comes before the access file is written, so no half-finished one is left.
    EXPECT_FALSE(fs::exists(f.Web + "PSW.TXT"));
    EXPECT_FALSE(fs::exists(f.Backup + "FS_other.kpx"));
  }
}

TEST(BuildFileStoreImages, AnFsOtherTooLargeIsRefused) {
  TBuildFixture f;
  // The script alone is as large as the whole slot of FS_other.kpx, so no room remains for the
  // header and the directory.
  PutFile(f.Web + "huge.js", std::string(0x100000, 'j'));
  TFileStoreNotes notes;
  EXPECT_FALSE(BuildFileStoreImages(f.Backup, f.Archive, f.Images, f.Web, f.Ini("a", "b", "c"), &notes));
  EXPECT_FALSE(fs::exists(f.Backup + "FS_other.kpx"));
  ASSERT_FALSE(notes.empty());
  EXPECT_NE(notes.back().find("FS_other.kpx"), std::string::npos);
}

TEST(BuildFileStoreImages, NoPlanPicturesLeavesNoStalePlansImage) {
  TBuildFixture f;
  // Removes all sources of the plans image: the plan pictures in both folders and the library
  // list.
  fs::remove(f.Root + "/project/PLAN1.jpg");
  fs::remove_all(f.Root + "/project/sub");
  fs::remove(f.Root + "/project/project.oxril");
  PutFile(f.Backup + "FS_plans.kpx", "an old image");
  TFileStoreNotes notes;
  // A project without pictures is a normal case, so the build succeeds and just the old plans
  // image goes.
  EXPECT_TRUE(BuildFileStoreImages(f.Backup, f.Archive, f.Images, f.Web, f.Ini("a", "b", "c"), &notes));
  EXPECT_FALSE(fs::exists(f.Backup + "FS_plans.kpx"));
  EXPECT_TRUE(fs::exists(f.Backup + "FS_other.kpx"));
  for (const std::string& n : notes) EXPECT_EQ(n.find("FS_plans.kpx"), std::string::npos) << n;  // nothing is wrong
}

TEST(LoadFileStoreImageFile, ChecksTheImageBeforeAnyUpload) {
  std::string dir = MakeTestDir("selfcheck");
  PutFile(dir + "/a.css", "aaaa");
  std::vector<uint8_t> good = Write({dir + "/a.css|R/"}, 0, "FS_plans.kpx");
  // Writes an image file and returns its path, so it can stand directly in a call. Using a name
  // again overwrites the file.
  auto put = [&](const std::string& name, const std::vector<uint8_t>& v) {
    PutFile(dir + "/" + name, std::string(v.begin(), v.end()));
    return dir + "/" + name;
  };
  // Kept in 64 bits, since the end of the store is a sum of an address and a size.
  const uint64_t storeEnd = uint64_t(kFileStoreAddress) + 0x200000;
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(LoadFileStoreImageFile(put("good.kpx", good), kFileStorePlansAddress, storeEnd, image, &error)) << error;
  EXPECT_EQ(image, good);

  std::vector<uint8_t> cut(good.begin(), good.end() - 3), crc = good;
  // Byte 100 lies in the directory, so the length stays right and the checksum has to reveal the
  // change.
  crc[100] ^= 1;
  for (const std::string& path : {put("cut.kpx", cut), put("crc.kpx", crc), dir + "/missing.kpx"}) {
    // Emptied first, because it still holds the good image; an empty vector afterwards shows that
    // a refused file delivers no bytes.
    image.clear();
    EXPECT_FALSE(LoadFileStoreImageFile(path, kFileStorePlansAddress, storeEnd, image, &error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_TRUE(image.empty());
  }
  // FS_plans reaching past the store's end
  EXPECT_FALSE(LoadFileStoreImageFile(put("good.kpx", good), static_cast<uint32_t>(storeEnd - 10), storeEnd, image, &error));
  // The image itself is good and has 148 bytes, but just 10 remain before the end of the store, so
  // the message must speak of the end and not of damage.
  EXPECT_NE(error.find("end"), std::string::npos);
}
