/*
 * Exercises TMemIniFile through its public calls, mostly on text handed to SetText, and on real
 * files where loading and saving matter. The text tests look values up through ReadString,
 * ReadInteger or a section view and compare GetText with the form it writes: CR LF line ends and
 * an empty line after a section. The file tests construct the object on a path, check how the load
 * went and then try UpdateFile, since a file that could not be read must not be replaced. Later
 * tests stress lookups after edits, copies, first reads on several threads and long runs of zeros.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "TestEnvironment.h"
#include "platform/FileIO.h"

namespace {
// EXPECT is used because ASSERT returns from a void function only; after a failed read the caller
// goes on with whatever the string holds.
std::string ReadBytes(const std::string& path) {
  std::string s;
  EXPECT_EQ(ReadWholeFile(path, s), TReadResult::Ok);
  return s;
}
// Binary mode keeps CR LF as given, and the temporary stream is closed at the end of the
// statement, so the bytes can be read back on the caller's next line.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
}  // namespace

TEST(IniFile, KeysAndSectionsIgnoreCaseAndKeepSpelling) {
  TMemIniFile ini;
  ini.SetText("[Setup]\nName=Dům\nname=second\n[HARDWARE]\nCount=3\n");
  EXPECT_EQ(ini.ReadString("SETUP", "NAME", "x"), "Dům");  // the first of two equal keys wins
  EXPECT_EQ(ini.ReadInteger("hardware", "count", 0), 3);
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Setup", "HARDWARE"}));
  // A listing gives both equal keys as they are spelled, though a lookup by name reaches only the
  // first.
  EXPECT_EQ(ini.ReadSection("setup"), (std::vector<std::string>{"Name", "name"}));
}

TEST(IniFile, SectionViewReadsLikeReadString) {
  TMemIniFile ini;
  ini.SetText("[Setup]\nName=Dům\nname=second\nEmpty=\nBare\n[Other]\nKey=other\n");
  // Value returns a pointer, so an absent key (null) can be told from a key whose text is empty.
  const TMemIniFile::TSectionView setup = ini.Section("SETUP");
  ASSERT_NE(setup.Value("NAME"), nullptr);
  EXPECT_EQ(*setup.Value("NAME"), "Dům");  // the first of two equal keys, as ReadString
  ASSERT_NE(setup.Value("empty"), nullptr);
  EXPECT_EQ(*setup.Value("empty"), "");
  ASSERT_NE(setup.Value("Bare"), nullptr);  // a line without "=" exists with an empty value
  EXPECT_EQ(*setup.Value("Bare"), "");
  EXPECT_EQ(setup.Value("Key"), nullptr);  // keys of another section are not found
  // A view of an absent section can still be asked; its lookups give null.
  EXPECT_EQ(ini.Section("Missing").Value("Name"), nullptr);
}

// A view reads the entry after the last one it found before it searches; in whatever order keys
// are read, each read gives what ReadString gives.
TEST(IniFile, SectionViewReadsInAnyOrderLikeReadString) {
  struct TCase {
    const char* text;
    std::vector<const char*> keys;
  };
  // In the second text the entry after B is "A=again", so asking for A right after B would wrongly
  // give "again" if the view trusted its next entry without regard to the first A. The absent D in
  // the first text checks that a miss does not disturb the reads of B and C after it.
  const TCase cases[] = {
      {"[S]\nA=1\nB=2\nC=3\n", {"A", "B", "C", "a", "b", "c", "C", "B", "A", "D", "B", "C"}},
      {"[S]\nA=1\n;B=comment\nB=2\nA=again\nC=3\n", {"A", "B", "A", "C", ";B=comment", "B", "A"}},
      {"[S]\nA=1\nBare\nB=2\n", {"A", "Bare", "B", "Bare", "A", "B"}},
  };
  for (const TCase& c : cases) {
    TMemIniFile ini;
    ini.SetText(c.text);
    const TMemIniFile::TSectionView view = ini.Section("s");
    for (const char* key : c.keys) {
      const std::string_view* v = view.Value(key);
      // The other two calls are the reference: whether the comment line counts as a key is not
      // decided here, only that the view and ValueExists agree on it.
      const bool exists = ini.ValueExists("S", key);
      EXPECT_EQ(v != nullptr, exists) << c.text << key;
      if (v) {
        EXPECT_EQ(*v, ini.ReadString("S", key, "missing")) << c.text << key;
      }
    }
  }
  TMemIniFile ini;
  ini.SetText("[S]\nA=1\nB=2\nC=3\n");
  ini.DeleteKey("S", "B");
  const TMemIniFile::TSectionView view = ini.Section("S");
  ASSERT_NE(view.Value("A"), nullptr);
  EXPECT_EQ(view.Value("B"), nullptr);  // deleted: not found at the next entry either
  ASSERT_NE(view.Value("C"), nullptr);
  EXPECT_EQ(*view.Value("C"), "3");
}

TEST(IniFile, ValuesAreKeptByteForByte) {
  TMemIniFile ini;
  ini.SetText("[S]\nA= spaced value \nB=x=y\nC\n");
  EXPECT_EQ(ini.ReadString("S", "A", ""), " spaced value ");
  EXPECT_EQ(ini.ReadString("S", "B", ""), "x=y");  // split at the first "="
  EXPECT_TRUE(ini.ValueExists("S", "C"));
  // A key that exists with an empty value gives that empty text, not the default.
  EXPECT_EQ(ini.ReadString("S", "C", "def"), "");
  EXPECT_EQ(ini.ReadSectionValues("S"), (std::vector<std::string>{"A= spaced value ", "B=x=y", "C"}));
}

TEST(IniFile, NumbersAndDefaults) {
  // The default -1 marks a text that was refused. "$1F" is hexadecimal, 1*16+15 = 31, for integers
  // only; a comma or a point serves as decimal sign for floats only; 99999999999 is beyond a
  // 32-bit int, so the integer read falls back while the double holds it.
  struct Row {
    const char* text;
    int asInt;
    double asFloat;
  } rows[] = {
      {"12", 12, 12.0}, {"-7", -7, -7.0}, {"$1F", 31, -1.0}, {"abc", -1, -1.0},
      {"21,5", -1, 21.5}, {"21.5", -1, 21.5}, {"", -1, -1.0}, {"99999999999", -1, 99999999999.0},
  };
  for (const auto& r : rows) {
    TMemIniFile ini;
    ini.WriteString("S", "K", r.text);
    EXPECT_EQ(ini.ReadInteger("S", "K", -1), r.asInt) << r.text;
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "K", -1.0), r.asFloat) << r.text;
  }
  TMemIniFile ini;
  EXPECT_TRUE(ini.ReadBool("S", "missing", true));
  ini.WriteInteger("S", "B", 0);
  EXPECT_FALSE(ini.ReadBool("S", "B", true));
  // The lowest int is written as a difference because 2147483648 does not fit an int before the
  // minus is applied.
  ini.WriteInteger("S", "N", -2147483647 - 1);
  EXPECT_EQ(ini.ReadString("S", "N", ""), "-2147483648");
}

TEST(IniFile, CrlfFileRoundTripsByteForByte) {
  std::string dir = MakeTestDir("ini");
  std::string path = dir + "/p.oxrm";
  // The bytes already have the form GetText produces, so loading and saving without an edit must
  // change nothing, the empty value included.
  const std::string bytes = "[SETUP]\r\nName=Dům\r\nEmpty=\r\n\r\n[PLANS]\r\nPLAN1=plan1\r\n\r\n";
  WriteBytes(path, bytes);
  TMemIniFile ini(path);
  ASSERT_EQ(ini.LoadStatus(), TIniLoadStatus::Loaded);
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(ReadBytes(path), bytes);
}

TEST(IniFile, ReadsLfAndBom) {
  TMemIniFile ini;
  ini.SetText("\xEF\xBB\xBF[A]\nk=v\n");
  EXPECT_EQ(ini.ReadString("A", "k", ""), "v");
  // The mark at the start is dropped on reading and not written again; left in place, it would
  // keep the first line from starting with "[".
  EXPECT_EQ(ini.GetText(), "[A]\r\nk=v\r\n\r\n");
}

TEST(IniFile, EraseDeleteClear) {
  TMemIniFile ini;
  ini.SetText("[A]\na=1\nb=2\n[B]\nc=3\n[C]\nd=4\n");
  ini.DeleteKey("A", "A");
  EXPECT_FALSE(ini.ValueExists("A", "a"));
  EXPECT_EQ(ini.ReadString("A", "b", ""), "2");
  // Removing the middle section moves the one behind it, so a remembered position for C would be
  // out of date.
  ini.EraseSection("b");
  EXPECT_FALSE(ini.SectionExists("B"));
  EXPECT_EQ(ini.ReadString("C", "d", ""), "4");  // positions after an erase still resolve
  ini.Clear();
  EXPECT_TRUE(ini.ReadSections().empty());
}

TEST(IniFile, UnreadableFileIsNeverSavedOver) {
  std::string dir = MakeTestDir("unreadable");
  std::string path = dir + "/locked.ini";
  WriteBytes(path, "[A]\nk=v\n");
  ::chmod(path.c_str(), 0);
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  TMemIniFile ini(path);
  EXPECT_TRUE(ini.LoadFailed());
  EXPECT_TRUE(ini.ReadSections().empty());
  // The edit in memory is accepted but the save is refused; written out, this single key would
  // replace content that was never read.
  ini.WriteString("A", "k", "new");
  EXPECT_FALSE(ini.UpdateFile());
}

// On Linux a folder can be opened for reading and fails only at the read itself, so this must
// count as a failed load, not as an empty file.
TEST(IniFile, FolderInPlaceOfFileIsUnreadable) {
  std::string dir = MakeTestDir("folderfile");
  TMemIniFile ini(dir);
  EXPECT_TRUE(ini.LoadFailed());
  EXPECT_FALSE(ini.UpdateFile());
}

TEST(IniFile, FailedWriteLeavesOldFileAndReports) {
  std::string dir = MakeTestDir("nowrite");
  // An absent file has a status of its own, apart from a failed load. The save then fails because
  // the folder is absent too, and the object keeps a text for the error.
  TMemIniFile ini(dir + "/missing-folder/x.ini");
  EXPECT_EQ(ini.LoadStatus(), TIniLoadStatus::Missing);
  ini.WriteString("A", "k", "v");
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_FALSE(ini.LastErrorText().empty());
}

TEST(IniFile, CzechLocaleChangesNoNumberText) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // The text is copied because a later setlocale call may overwrite the buffer the pointer leads
  // to.
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "cs_CZ.UTF-8")) GTEST_SKIP() << "cs_CZ.UTF-8 is not generated";
  TMemIniFile ini;
  // The Czech locale uses a decimal comma, so formatting that followed the locale would store
  // "21,5" here.
  ini.WriteFloat("S", "F", 21.5);
  EXPECT_EQ(ini.ReadString("S", "F", ""), "21.5");
  ini.WriteString("S", "G", "21,5");
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "G", 0), 21.5);
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, saved.c_str());
}

// Opening a pipe for reading waits for a writer, and /dev/zero never comes to an end, so a load
// that simply opened and read to the end would hang on either one.
TEST(IniFile, PipeOrDeviceInPlaceOfFileIsUnreadableAndDoesNotBlock) {
  std::string dir = MakeTestDir("fifo");
  std::string fifo = dir + "/pipe.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    TMemIniFile ini(path);
    EXPECT_TRUE(ini.LoadFailed()) << path;
    EXPECT_TRUE(ini.ReadSections().empty()) << path;
    EXPECT_FALSE(ini.UpdateFile()) << path;
  }
}

TEST(IniFile, LineBreaksInWrittenTextsCannotAddKeysOrSections) {
  // The stored fields are what a second object reads back. Each CR and each LF becomes one blank,
  // so "\r\n" leaves two blanks in the first row and "v\n" becomes "v ".
  struct Row {
    const char* section;
    const char* key;
    const char* value;
    const char* storedSection;
    const char* storedKey;
    const char* storedValue;
  } rows[] = {
      {"S", "Caption", "Kuchyň\r\n[Injected]\r\nx=1", "S", "Caption", "Kuchyň  [Injected]  x=1"},
      {"Line\nbreak", "k", "v\n", "Line break", "k", "v "},
  };
  for (const auto& r : rows) {
    TMemIniFile ini;
    ini.WriteString(r.section, r.key, r.value);
    TMemIniFile reread;
    // The check goes through the text because an extra line would become a key or section only
    // when parsed again.
    reread.SetText(ini.GetText());
    EXPECT_EQ(reread.ReadSections(), std::vector<std::string>{r.storedSection}) << r.value;
    EXPECT_EQ(reread.ReadSection(r.storedSection), std::vector<std::string>{r.storedKey}) << r.value;
    EXPECT_EQ(reread.ReadString(r.storedSection, r.storedKey, "?"), r.storedValue) << r.value;
    EXPECT_EQ(reread.GetText(), ini.GetText());
  }
}

TEST(IniFile, ManyKeysStayFoundAfterEditsAndCopies) {
  TMemIniFile ini;
  for (int i = 0; i < 5000; ++i) ini.WriteInteger("Sec" + std::to_string(i % 7), "Key" + std::to_string(i), i);
  // The even numbers are deleted under upper-case names, so the deletes rely on the same
  // case-blind lookup as the reads.
  for (int i = 0; i < 5000; i += 2) ini.DeleteKey("SEC" + std::to_string(i % 7), "KEY" + std::to_string(i));
  ini.EraseSection("sec3");
  TMemIniFile copy(ini);
  for (int i = 0; i < 5000; ++i) {
    // Only odd numbers outside the erased section remain: 9 is odd and 9 % 7 = 2, so it is found;
    // 3 is odd but lies in Sec3, and 8 was deleted, so both give the default.
    int expected = (i % 2 == 1 && i % 7 != 3) ? i : -1;
    EXPECT_EQ(copy.ReadInteger("sec" + std::to_string(i % 7), "key" + std::to_string(i), -1), expected) << i;
  }
  EXPECT_EQ(copy.ReadSections().size(), 6u);
}

// Sections are indexed at their first lookup; readers on several threads may all be first.
TEST(IniFile, FirstLookupsOnSeveralThreadsAndAfterCopiesFindEveryKey) {
  std::string text;
  for (int s = 0; s < 64; ++s) {
    text += "[Module" + std::to_string(s) + "]\r\n";
    // With k below 50 the value s * 100 + k is unique, such as 207 for Point7 of Module2, so a hit
    // on the wrong entry cannot pass unnoticed.
    for (int k = 0; k < 50; ++k) text += "Point" + std::to_string(k) + "=" + std::to_string(s * 100 + k) + "\r\n";
  }
  TMemIniFile ini;
  ini.SetText(text);
  // The copy is made before any lookup, so its sections too are first looked up by the threads.
  const TMemIniFile copy(ini);
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 8; ++t)
    readers.emplace_back([&ini, &copy, &wrong, t] {
      for (int s = 0; s < 64; ++s)
        for (int k = 49; k >= 0; --k) {
          // The parity splits the eight threads evenly, four on each object, and swaps them at the
          // next section, so several threads may make the first lookup of the same section at
          // once.
          const TMemIniFile& read = (s + t) % 2 ? ini : copy;
          if (read.ReadInteger("MODULE" + std::to_string(s), "point" + std::to_string(k), -1) != s * 100 + k) ++wrong;
        }
    });
  for (std::thread& r : readers) r.join();
  EXPECT_EQ(wrong, 0);
}

TEST(IniFile, ARepeatedKeyMetFirstByADeleteUncoversItsSecondEntry) {
  TMemIniFile ini;
  ini.SetText("[A]\r\nKey=1\r\nOther=2\r\nkey=3\r\n");
  // No lookup comes before this delete, so the delete itself has to find the first of the equal
  // keys and leave the second reachable.
  ini.DeleteKey("a", "KEY");
  EXPECT_EQ(ini.ReadString("A", "Key", ""), "3");
  TMemIniFile viewed;
  viewed.SetText("[A]\r\nKey=1\r\nKey=2\r\n");
  // After the first read the view's next entry is "Key=2", which also matches the name; the second
  // read must still give 1.
  const TMemIniFile::TSectionView view = viewed.Section("A");
  ASSERT_NE(view.Value("Key"), nullptr);
  EXPECT_EQ(*view.Value("Key"), "1");  // a repeated key reads its first entry, as ReadString does
}

// A long value of zeros (an output's group map with no group set) is held apart from the text; what
// is read and written back, edited or copied is the same as for any other value, whatever the line
// ends and wherever the runs lie.
TEST(IniFile, RunsOfZerosReadAndWriteBackAsTheyStand) {
  // The lengths lie on both sides of 32 and of 1024, and "almost" has 512 characters that differ
  // from a run of zeros only in the last one.
  const std::string z31(31, '0'), z32(32, '0'), z512(512, '0'), z1024(1024, '0'), z1025(1025, '0');
  const std::string almost = std::string(511, '0') + "1";
  const std::vector<std::string> texts = {
      "[S]\r\nMap=" + z512 + "\r\n\r\n",
      "[S]\r\nA=1\r\nMap=" + z512 + "\r\nB=2\r\n;note=" + z512 + "\r\nBare\r\n  Spaced = x\r\n\r\n[T]\r\nC=" + z32 +
          "\r\nD=" + z31 + "\r\nE=" + almost + "\r\nF=" + z1024 + "\r\nG=" + z1025 + "\r\nH=\r\n\r\n",
      "[S]\r\nA=" + z512 + "\r\nB=" + z512 + "\r\n\r\n[S~2]\r\nA=" + z512 + "\r\nlast\r\n\r\n",
  };
  for (const std::string& canonical : texts)
    for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
      std::string text;
      // Rebuilds the text with another line end. Each text ends in CR LF, so find succeeds on
      // every pass; a miss would wrap next + 2 round to 1 and start over near the beginning.
      for (std::size_t at = 0; at < canonical.size();) {
        const std::size_t next = canonical.find("\r\n", at);
        text += canonical.substr(at, next - at) + lineEnd;
        at = next + 2;
      }
      TMemIniFile ini;
      ini.SetText(text);
      EXPECT_EQ(ini.GetText(), canonical) << canonical.substr(0, 40);
      TMemIniFile reference;
      for (const std::string& section : ini.ReadSections())
        for (const std::string& line : ini.ReadSectionValues(section)) {
          // Without "=" the position is npos, so substr takes the whole line as the key, and the
          // expected value is empty.
          const std::size_t eq = line.find('=');
          EXPECT_EQ(ini.ReadString(section, line.substr(0, eq), "?"), eq == std::string::npos ? "" : line.substr(eq + 1));
        }
      const TMemIniFile copy(ini);
      EXPECT_EQ(copy.GetText(), canonical);
    }
  TMemIniFile ini;
  ini.SetText("[S]\r\nA=" + z512 + "\r\nB=" + z512 + "\r\nC=" + z512 + "\r\n");
  ASSERT_NE(ini.Section("S").Value("B"), nullptr);
  EXPECT_EQ(*ini.Section("S").Value("B"), z512);
  // B is overwritten with a value of equal length that is no longer all zeros, and A before it is
  // deleted; C must still read its own zeros after both edits.
  ini.WriteString("S", "B", "1" + z512.substr(1));
  ini.DeleteKey("S", "A");
  EXPECT_EQ(ini.ReadString("S", "B", ""), "1" + z512.substr(1));
  EXPECT_EQ(ini.ReadString("S", "C", ""), z512);
  EXPECT_EQ(ini.GetText(), "[S]\r\nB=1" + z512.substr(1) + "\r\nC=" + z512 + "\r\n\r\n");
}
