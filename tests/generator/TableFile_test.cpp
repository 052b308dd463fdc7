// The controller table file: the walk over its entries, the entries the program owns and those the
// bus-line headers name, the identification record and every way a file fails the walk.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <map>

#include "TestEnvironment.h"
#include "common/Crypt_function.h"
#include "generator/busconfig/Fcehardware.h"
#include "generator/image/TableFile.h"
#include "platform/ByteOrder.h"
#include "platform/IniFile.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint16_t kNoEntry = 999;  // a number no file of these tests reaches

// Lengths and checks in the table file are stored high byte first; the entry numbers in the bus
// headers are low byte first, written with PutLE16.
uint16_t Big16(const Bytes& b, std::size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }

// One entry of a table file: its length word, its data and the room it takes (the data rounded up
// to even unless given).
struct TEntry {
  uint16_t Length;
  uint8_t Fill = 0;
  // Length 5 gets a span of 6, so the entry takes 2 + 6 + 2 = 10 bytes. A given span of 60 makes
  // it 64, whatever the shorter length says.
  std::size_t Span = 0;
};

struct TFile {
  Bytes Bytes_;
  std::vector<std::size_t> At;  // where each entry's length word lies
};

// Lays the entries out behind two leading bytes and notes where each starts. The check follows the
// data directly, not the span, so room left over lies after it.
TFile MakeFile(const std::vector<TEntry>& entries) {
  TFile f;
  f.Bytes_ = {0xAA, 0xBB};
  for (const TEntry& e : entries) {
    const std::size_t at = f.Bytes_.size();
    f.At.push_back(at);
    const std::size_t span = e.Span ? e.Span : e.Length + (e.Length & 1u);
    f.Bytes_.resize(at + 2 + span + 2, 0);
    PutBE16(&f.Bytes_[at], e.Length);
    std::fill_n(f.Bytes_.begin() + static_cast<std::ptrdiff_t>(at + 2), e.Length, e.Fill);
    // The check is computed from the file's bytes, so the length word and the data have to be in
    // place first.
    PutBE16(&f.Bytes_[at + 2 + e.Length], TableEntryCheck(f.Bytes_, at, e.Length));
  }
  return f;
}

// A map naming entry 0 the identification entry, 1 and 2 the data spaces, 3-8 the line headers.
TOrvanMap Map() {
  TOrvanMap map;
  map.SetWord(TOrvanMap::IDInfoEntry, 0);
  map.SetWord(TOrvanMap::TabDataSpaceREM, 1);
  map.SetWord(TOrvanMap::TabDataSpaceNoREM, 2);
  for (int i = 0; i < 6; ++i) map.SetWord(TOrvanMap::LineHeaders + 2 * static_cast<std::size_t>(i), static_cast<uint16_t>(3 + i));
  return map;
}

// Entries 0 to 8, the nine that the map names; tests append theirs from 9 on. The 40 bytes of
// entry 1 exceed the 30 of its data space and the 50 of entry 2 fall short of its 80, so both
// directions of a size mismatch occur.
std::vector<TEntry> OwnedEntries() {
  std::vector<TEntry> e = {{114, 0x11}, {40, 0x22}, {50, 0x33}};
  for (int i = 0; i < 6; ++i) e.push_back({310, 0x44});
  return e;
}

// Holds the program's side of a walk. W points at the members and Dump captures this, so a test
// may change MapBytes or a header after construction, but the bench must not be copied.
struct TWalkBench {
  TWalkBench() {
    Record.Bytes.fill(0x5C);
    Rem.assign(30, 0xA1);
    NoRem.assign(80, 0xA2);
    for (int m = 0; m < 3; ++m)
      for (int b = 0; b < 2; ++b) {
        uint8_t* h = Header(m, b);
        // 0 is the number of a real entry, so the list and slot fields are set to one that names
        // nothing until a test fills them.
        PutLE16(h + kBranchInputListEntry, kNoEntry);
        PutLE16(h + kBranchOutputListEntry, kNoEntry);
        for (int s = 0; s < kBranchSlots; ++s) PutLE16(h + kBranchSlots0 + 8u * s + 2, kNoEntry);
      }
    W.Map = &MapBytes;
    W.Bus = &Bus;
    W.DataSpaceREM = Rem;
    W.DataSpaceNoREM = NoRem;
    W.Record = &Record;
    W.Dump = [this](int n, std::span<const uint8_t> bytes) { Dumps[n] = Bytes(bytes.begin(), bytes.end()); };
  }
  uint8_t* Header(int m, int b) { return Bus.Bytes.data() + TBusConfiguration::BranchHeaderOffset(m, b); }
  bool Walk(Bytes& file, std::string* reason = nullptr) { return RewriteTableFile(file, W, reason); }

  TOrvanMap MapBytes = Map();
  TBusConfiguration Bus;
  TIDInfo Record;
  Bytes Rem, NoRem;
  TTableWalk W;
  std::map<int, Bytes> Dumps;
};

bool ChecksAt(const Bytes& f, std::size_t at) {
  const std::size_t n = Big16(f, at);
  return Big16(f, at + 2 + n) == TableEntryCheck(f, at, n);
}

}  // namespace

TEST(TableFile, OwnedEntriesGetTheProgramsDataAndAreDumped) {
  TWalkBench t;
  for (int i = 0; i < 40; ++i) t.Header(1, 0)[i] = static_cast<uint8_t>(i);
  t.Header(1, 0)[300] = 100;
  TFile f = MakeFile(OwnedEntries());
  Bytes file = f.Bytes_;
  ASSERT_TRUE(t.Walk(file));
  EXPECT_EQ(file[0], 0xAA);
  EXPECT_EQ(file[1], 0xBB);
  EXPECT_TRUE(std::equal(t.Record.Bytes.begin(), t.Record.Bytes.end(), file.begin() + f.At[0] + 2));
  // The retentive entry holds more than the space: the rest stays as it was.
  EXPECT_EQ(file[f.At[1] + 2 + 29], 0xA1);
  EXPECT_EQ(file[f.At[1] + 2 + 30], 0x22);
  EXPECT_EQ(file[f.At[2] + 2 + 49], 0xA2);
  EXPECT_EQ(file[f.At[5] + 2 + 39], 39);  // master 1 line 0
  EXPECT_EQ(file[f.At[5] + 2 + 300], 100);
  for (std::size_t at : f.At) EXPECT_TRUE(ChecksAt(file, at));
  ASSERT_EQ(t.Dumps.size(), 9u);
  EXPECT_EQ(t.Dumps[0].size(), 114u);
  // A dump holds the bytes written, not the whole entry or space: 30 of the 40 in entry 1, and 50
  // of the 80 offered to entry 2.
  EXPECT_EQ(t.Dumps[1], Bytes(30, 0xA1));
  EXPECT_EQ(t.Dumps[2], Bytes(50, 0xA2));
  EXPECT_EQ(t.Dumps[5].size(), 310u);
}

TEST(TableFile, TheDirectoryIsReadFromWhereItsOffsetsCount) {
  // 'K' counts from the table file's start, 'B' from the program area 0x4000 bytes before it.
  struct TCase {
    const char* Cpu;
    int64_t Origin;
    bool Walks;
  };
  const TCase cases[] = {{"K", 0, true}, {"B", -0x4000, true}, {"B read as K", 0, false}};
  const TFile f = MakeFile(OwnedEntries());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Cpu);
    TWalkBench t;
    // Builds the directory values so that origin plus value is the file offset. Entry 0 lies at 2:
    // K stores 2, B stores 0x4002 and gets back to 2 through -0x4000. The third case takes the B
    // value with origin 0, so the offset is wrong and the walk fails.
    const int64_t base = std::string(c.Cpu) == "B read as K" ? 0x4000 : -c.Origin;
    for (std::size_t at : f.At) t.W.Directory.push_back(static_cast<uint16_t>(static_cast<int64_t>(at) + base));
    t.W.DirectoryOrigin = c.Origin;
    Bytes file = f.Bytes_;
    std::string reason;
    EXPECT_EQ(t.Walk(file, &reason), c.Walks) << reason;
  }
}

TEST(TableFile, AnOddEntryIsFollowedByItsCheckAndThenTheNextEntryOneByteLater) {
  TWalkBench t;
  // Entry 0 an odd entry nothing names, the others as usual but the record last (entry 9).
  auto entries = OwnedEntries();
  entries[0] = {5, 0x77};
  entries.push_back({114, 0});
  t.MapBytes.SetWord(TOrvanMap::IDInfoEntry, 9);
  TFile f = MakeFile(entries);
  EXPECT_EQ(Big16(f.Bytes_, 2 + 2 + 5), TableEntryCheck(f.Bytes_, 2, 5));  // the check at data offset 5
  EXPECT_EQ(f.At[1], 2u + 2 + 5 + 3);                                      // the next entry at data offset 8
  Bytes file = f.Bytes_;
  ASSERT_TRUE(t.Walk(file));
  EXPECT_EQ(Bytes(file.begin() + 4, file.begin() + 9), Bytes(5, 0x77));
  EXPECT_EQ(file[f.At[1] + 2], 0xA1);
  EXPECT_TRUE(std::equal(t.Record.Bytes.begin(), t.Record.Bytes.end(), file.begin() + f.At[9] + 2));
}

TEST(TableFile, BranchHeadersNameListsAndUnitEntries) {
  TWalkBench t;
  // Entries 9 and 10 the conversion lists of master 0 line 1, 11 and 12 the unit entries of its
  // slots 0 and 1, 13 a unit entry of master 2 line 0, whose slot count is 0.
  uint8_t* h = t.Header(0, 1);
  PutLE16(h + kBranchInputListEntry, 9);
  PutLE16(h + kBranchOutputListEntry, 10);
  // The count limits which slots are used: slots 0 and 1 here. On the idle branch it is 0, so the
  // entry named by its slot 1 must stay as it was.
  h[kBranchSlotCount] = 2;
  h[kBranchSlots0 + 0] = 0xC0;
  PutLE16(h + kBranchSlots0 + 2, 11);
  h[kBranchSlots0 + 8] = 0x80;
  PutLE16(h + kBranchSlots0 + 8 + 2, 12);
  uint8_t* idle = t.Header(2, 0);
  idle[kBranchSlotCount] = 0;
  idle[kBranchSlots0 + 8] = 0x80;
  PutLE16(idle + kBranchSlots0 + 8 + 2, 13);
  for (std::size_t i = 0; i < kConversionListSize; ++i) {
    t.Bus.Bytes[TBusConfiguration::InputListOffset(0, 1) + i] = static_cast<uint8_t>(i + 1);
    t.Bus.Bytes[TBusConfiguration::OutputListOffset(0, 1) + i] = static_cast<uint8_t>(i + 2);
  }
  for (int s = 0; s < 2; ++s) {
    uint8_t* r = t.Bus.Bytes.data() + TBusConfiguration::UnitRecordOffset(0, 1, s);
    PutBE16(r, static_cast<uint16_t>(20 + s));
    for (int i = 0; i < 20 + s; ++i) r[2 + i] = static_cast<uint8_t>(0x60 + s);
  }
  auto entries = OwnedEntries();
  entries.push_back({249, 0});
  entries.push_back({100, 0});
  // A unit entry keeps 60 bytes of room whatever its length word says. The walk replaces length 46
  // by 20 or 21 and puts the check right after the new data, and the next entry still starts 64
  // bytes on.
  entries.push_back({46, 0xEE, 60});
  entries.push_back({46, 0xEE, 60});
  entries.push_back({30, 0xEE, 60});  // shorter length word, still 60 bytes of room
  entries.push_back({114, 0x01});
  TFile f = MakeFile(entries);
  Bytes file = f.Bytes_;
  ASSERT_TRUE(t.Walk(file));
  EXPECT_EQ(file[f.At[9] + 2], 1);
  EXPECT_EQ(file[f.At[9] + 2 + 248], 249);
  EXPECT_EQ(file[f.At[10] + 2 + 99], 101);
  EXPECT_EQ(Big16(file, f.At[11]), 20);
  EXPECT_EQ(file[f.At[11] + 2 + 19], 0x60);
  EXPECT_EQ(Big16(file, f.At[11] + 2 + 20), TableEntryCheck(file, f.At[11], 20));
  EXPECT_EQ(Big16(file, f.At[12]), 21);
  EXPECT_EQ(Big16(file, f.At[12] + 2 + 21), TableEntryCheck(file, f.At[12], 21));
  // The entry on the branch without units keeps its contents.
  EXPECT_TRUE(std::equal(file.begin() + f.At[13], file.begin() + f.At[13] + 64, f.Bytes_.begin() + f.At[13]));
  EXPECT_TRUE(std::equal(file.begin() + f.At[14], file.end(), f.Bytes_.begin() + f.At[14]));
  // Conversion lists are written but not dumped.
  EXPECT_EQ(t.Dumps.count(9), 0u);
}

TEST(TableFile, AFileTheWalkCannotTrustIsLeftAsItWas) {
  struct TCase {
    const char* Name;
    // Setup runs before the file is built and may add entries or change the map; Damage alters the
    // finished bytes.
    std::function<void(TWalkBench&, std::vector<TEntry>&)> Setup;
    std::function<void(TFile&)> Damage;
    const char* Reason;
  };
  // Each case misses by a definite amount. Length 400 exceeds the 310 data bytes and the check
  // that are left; 250 is one over 249; a last entry of 10 bytes has no room for 60. In the
  // directory 2 and 120 are right, since 2 + 2 + 114 + 2 = 120, but entry 2 lies at 164, not 999.
  const TCase cases[] = {
      {"a length past the end", [](TWalkBench&, std::vector<TEntry>&) {},
       [](TFile& f) { PutBE16(&f.Bytes_[f.At.back()], 400); }, "runs past the end"},
      {"a list over its 249 bytes",
       [](TWalkBench& t, std::vector<TEntry>& e) {
         PutLE16(t.Header(0, 0) + kBranchInputListEntry, 9);
         e.push_back({250, 0});
       },
       [](TFile&) {}, "conversion list"},
      {"a unit entry without its 60 bytes",
       [](TWalkBench& t, std::vector<TEntry>& e) {
         PutLE16(t.Header(0, 0) + kBranchSlots0 + 2, 9);
         e.push_back({10, 0});
       },
       [](TFile&) {}, "60 bytes"},
      {"an owned entry never met", [](TWalkBench& t, std::vector<TEntry>&) { t.MapBytes.SetWord(TOrvanMap::IDInfoEntry, 40); },
       [](TFile&) {}, "table entry 40"},
      {"an entry off its directory offset",
       [](TWalkBench& t, std::vector<TEntry>&) { t.W.Directory = {2, 120, 999}; }, [](TFile&) {}, "directory"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWalkBench t;
    auto entries = OwnedEntries();
    c.Setup(t, entries);
    TFile f = MakeFile(entries);
    c.Damage(f);
    Bytes file = f.Bytes_;
    std::string reason;
    EXPECT_FALSE(t.Walk(file, &reason));
    EXPECT_NE(reason.find(c.Reason), std::string::npos) << reason;
    // A failure found late, such as an owned entry still missing after the nine were walked, must
    // leave no earlier write behind in the caller's bytes.
    EXPECT_EQ(file, f.Bytes_);
  }
}

namespace {

struct TRecordBench {
  TRecordBench() : Ini(MakeTestDir("table-record") + "/project.oxrm") {
    In.Project = &Ini;
    In.TimeMs = 0x01020304;
    In.Day = 739000;
    In.Warn = [this](const std::string& w) { Warnings.push_back(w); };
  }
  // Record is kept between calls, so a second Fill compares with what the first one wrote, as a
  // run does with the record the controller had.
  bool Fill() {
    bool changed = false;
    FillIDInfoRecord(Record, In, changed);
    return changed;
  }
  TMemIniFile Ini;
  TIDInfoInputs In;
  TIDInfo Record;
  std::vector<std::string> Warnings;
};

// A password whose digest has a zero byte before its end.
std::string PasswordWithZeroInItsDigest() {
  for (int i = 0; i < 100000; ++i) {
    const std::string p = "pw" + std::to_string(i);
    const auto d = Sha1DigestBytes(p);
    // The last byte is left out of the search: a zero there would not expose a copy that stops at
    // the first zero. About 7 in 100 digests qualify, so the loop ends early.
    if (std::find(d.begin(), d.end() - 1, 0) != d.end() - 1) return p;
  }
  return {};
}

}  // namespace

TEST(TableFileRecord, NameVersionAndTimeStamp) {
  TRecordBench t;
  // The name takes bytes 80 to 98, 19 characters; this byte right behind it must survive.
  t.Record.Bytes[99] = 0x42;
  t.Ini.WriteString("SETUP", "PROJECTID", "ID-0123456789-0123456789");
  t.Ini.WriteString("SETUP", "NAME", "A name of twenty-five chr");
  t.Ini.WriteInteger("SETUP", "Major", 3);
  t.Ini.WriteInteger("SETUP", "Minor", 4);
  t.Ini.WriteInteger("SETUP", "Release", 7);
  t.Ini.WriteInteger("SETUP", "AutoIncrement", 1);
  t.Fill();
  EXPECT_EQ(t.Record.ProjectID(), "ID-0123456789-012345");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.Record.data() + 80), 19), "A name of twenty-fi");
  EXPECT_EQ(t.Record.Bytes[99], 0x42);
  EXPECT_EQ(t.Record.Major(), 3);
  EXPECT_EQ(t.Record.Minor(), 4);
  EXPECT_EQ(t.Record.Release(), 8);
  EXPECT_EQ(t.Record.TimeMs(), 0x01020304u);
  EXPECT_EQ(t.Record.Day(), 739000u);
  t.Ini.WriteInteger("SETUP", "AutoIncrement", 0);
  t.Fill();
  // The release in the project is still 7: the increment goes into the record and is not written
  // back.
  EXPECT_EQ(t.Record.Release(), 7);
}

TEST(TableFileRecord, TheDayNumberCountsFromTheFirstOfJanuaryOfYearOne) {
  uint32_t ms = 0, day = 0;
  GenerationTimeStamp(ms, day);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0. The day number is that of the local date, not of
  // UTC.
  const auto date = std::chrono::year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday;
  // 1 January 1970 is day 719163 counted so.
  EXPECT_EQ(day, static_cast<uint32_t>(std::chrono::sys_days(date).time_since_epoch().count() + 719163));
  EXPECT_LT(ms, 86400000u);
}

TEST(TableFileRecord, PasswordDigests) {
  TRecordBench t;
  // None stored: zeros, which differ from what the controller had.
  t.Record.Bytes.fill(0x99);
  EXPECT_TRUE(t.Fill());
  for (int i = 0; i < 60; ++i) EXPECT_EQ(t.Record.Bytes[static_cast<std::size_t>(i)], 0) << i;
  EXPECT_FALSE(t.Fill());  // zeros again: unchanged

  const std::string zeroed = PasswordWithZeroInItsDigest();
  ASSERT_FALSE(zeroed.empty());
  t.Ini.WriteString("MainSetup", "admin", EncodeSecret(zeroed, TScrambleKind::AdminPassword));
  t.Ini.WriteString("MainSetup", "power", EncodeSecret("power one", TScrambleKind::PowerPassword));
  EXPECT_TRUE(t.Fill());
  const auto full = Sha1DigestBytes(zeroed);
  EXPECT_TRUE(std::equal(full.begin(), full.end(), t.Record.data()));
  EXPECT_EQ(t.Record.Digest(TIDInfoDigest::Configurator), Sha1DigestBytes("power one"));
  EXPECT_EQ(t.Record.Digest(TIDInfoDigest::User), (std::array<uint8_t, 20>{}));
  EXPECT_FALSE(t.Fill());  // the next run finds all 20 bytes unchanged
  EXPECT_TRUE(t.Warnings.empty());
}

TEST(TableFileRecord, AStoredPasswordThatDoesNotDecodeKeepsTheControllersDigest) {
  TRecordBench t;
  std::array<uint8_t, 20> kept{};
  kept.fill(0x31);
  t.Record.SetDigest(TIDInfoDigest::User, kept);
  for (const char* stored : {"ABC", "ZZZZ"}) {
    SCOPED_TRACE(stored);
    t.Warnings.clear();
    t.Ini.WriteString("MainSetup", "user", stored);
    t.Fill();
    // Unlike a password that is not stored, which gives zeros, one that does not decode leaves the
    // old digest in place and adds a warning.
    EXPECT_EQ(t.Record.Digest(TIDInfoDigest::User), kept);
    ASSERT_EQ(t.Warnings.size(), 1u);
    EXPECT_NE(t.Warnings[0].find("user password"), std::string::npos);
  }
}
