// The generator's scan of the plan files reads the objects' references exactly as the plans
// library's reading of the whole INI file does, on texts that try the INI reader's rules.
#include <gtest/gtest.h>

#include <filesystem>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "generator/run/PlanFileUsage.h"
#include "plans/PlanUsage.h"
#include "platform/IniFile.h"

namespace {

// One plan text with the result that both readers must give for it.
struct TCase {
  const char* Name;
  std::string Plan;
  // False means that the call itself reports failure. Text made only of blanks still counts as
  // readable, while keys without any section don't.
  bool Readable;
  // One entry per accepted object, in the order of the OBJECTS keys, repeats included. An object
  // whose address can't be read still gives -1, but one with a refused type gives no entry.
  std::vector<int32_t> Want;
};

TEST(ReadPlanUsedAddresses, ReadsAsTheWholeIniFileReads) {
  // Some cases need tracing. With repeated sections, the second [A] is kept as A~2, so the objects
  // A, A~2 and A~3 give 5, 9 and 4; the 8 under the last [A] is not reached. With a repeated
  // OBJECTS key, both A and a yield the first value X, hence 1 twice. Among the types, 260 drops
  // its object, while 259 and the two unreadable ones keep theirs, giving 2, 3, 4.
  const std::vector<TCase> cases = {
      {"plain", "[OBJECTS]\nA=A\nB=B\n[A]\nType=1\nAddress=5\n[B]\nAddress=6\n", true, {5, 6}},
      {"CR LF, lone CR and a last line without an end",
       "[OBJECTS]\r\nA=A\rB=B\n\r[A]\r\nAddress=5\r\r\n[B]\nAddress=6", true, {5, 6}},
      {"byte-order mark", "\xEF\xBB\xBF[OBJECTS]\nA=A\n[A]\nAddress=5\n", true, {5}},
      {"a byte-order mark alone", "\xEF\xBB\xBF", false, {}},
      {"names and keys without case", "[objects]\nA=lamp\n[LAMP]\nTYPE=1\naddress=7\n", true, {7}},
      {"the first of a repeated section", "[OBJECTS]\nA=A\n[A]\nAddress=5\n[a]\nAddress=9\n", true, {5}},
      {"a repeated section is found by its kept name",
       "[OBJECTS]\nA=A\nB=A~2\nC=A~3\n[A]\nAddress=5\n[A]\nAddress=9\n[A~3]\nAddress=4\n[A]\nAddress=8\n", true,
       {5, 9, 4}},
      {"a repeated OBJECTS key gives its first value twice", "[OBJECTS]\nA=X\na=Y\n[X]\nAddress=1\n[Y]\nAddress=2\n",
       true, {1, 1}},
      {"the first of a repeated key", "[OBJECTS]\nA=A\n[A]\nAddress=5\nAddress=6\n", true, {5}},
      {"a key line without = hides a later value", "[OBJECTS]\nA=A\n[A]\nAddress\nAddress=6\n", true, {-1}},
      {"blanks before a key are part of it", "[OBJECTS]\nA=A\n[A]\n  Address=6\n", true, {-1}},
      {"blanks around a header", "  [OBJECTS]\t \nA=A\n \t[A]  \nAddress=6\n", true, {6}},
      {"comments carry nothing", "[OBJECTS]\n;B=B\nA=A\n[A]\n;Address=5\nAddress=6\n", true, {6}},
      {"an unclosed bracket is a key", "[OBJECTS]\nA=A\nB=B\n[A]\n[B\nAddress=4\n[B]\nAddress=5\n", true, {4, 5}},
      {"lines before the first section", "Address=1\nA=A\n[OBJECTS]\nA=A\n[A]\nAddress=2\n", true, {2}},
      {"refused and unreadable types", "[OBJECTS]\nA=A\nB=B\nC=C\nD=D\n[A]\nType=260\nAddress=1\n[B]\nType=259\n"
                                       "Address=2\n[C]\nType=lamp\nAddress=3\n[D]\nType=999999999999\nAddress=4\n",
       true, {2, 3, 4}},
      {"numbers as the INI reader reads them", "[OBJECTS]\nA=A\nB=B\nC=C\nD=D\n[A]\nAddress= $10 \n[B]\nAddress=0x11\n"
                                               "[C]\nAddress=99999999999\n[D]\nAddress=-7\n",
       true, {16, 17, -1, -7}},
      {"an object without a section", "[OBJECTS]\nGhost=Ghost\n", true, {-1}},
      {"an empty object name finds an empty header", "[OBJECTS]\nA=\n[]\nAddress=3\n", true, {3}},
      {"no objects section", "[SETUP]\nA=1\n", true, {}},
      {"blank text", " \r\n\t\n", true, {}},
      {"text but no section", "A=1\nB=2\n", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The case name goes into the directory name, so each case works on its own P1.oxrp and
    // project file.
    const std::string dir = MakeTestDir(std::string("plan-scan-") + c.Name);
    PutFile(dir + "/P1.oxrp", c.Plan);
    PutFile(dir + "/project.oxrm", "[PLANS]\nP1=a\n");
    TMemIniFile project(dir + "/project.oxrm");
    TPlanUsedAddresses whole, scanned;
    std::vector<std::string> wholeSaid, scanSaid;
    int wholeOpened = 0, scanOpened = 0;
    // The full INI reading serves as the reference. Comparing messages and opened counts as well
    // as addresses means the scan can't differ in what it reports either.
    const bool wholeOk = CollectPlanUsedAddresses(project, whole, &wholeSaid, &wholeOpened);
    EXPECT_EQ(ReadPlanUsedAddresses(project, scanned, &scanSaid, &scanOpened), wholeOk);
    EXPECT_EQ(wholeOk, c.Readable);
    EXPECT_EQ(scanned.Addresses, whole.Addresses);
    EXPECT_EQ(scanned.Set, whole.Set);
    EXPECT_EQ(scanSaid, wholeSaid);
    EXPECT_EQ(scanOpened, wholeOpened);
    // For an unreadable plan only the agreement of the two readers is checked, not a fixed address
    // list.
    if (c.Readable) {
      EXPECT_EQ(scanned.Addresses, c.Want);
    }
  }
}

TEST(ReadPlanUsedAddresses, PlanFilesAsTheProjectNamesThem) {
  const std::string dir = MakeTestDir("plan-scan-files");
  PutFile(dir + "/PLAN1.OXRP", "[OBJECTS]\nA=A\n[A]\nAddress=5\n");
  PutFile(dir + "/P2.oxrp", "[OBJECTS]\nA=A\n[A]\nAddress=6\n");
  // A directory bearing a plan file's name: the entry exists but can't be read as a file.
  std::filesystem::create_directories(dir + "/P4.oxrp");
  // A missing file (P3) and a name with a path (../P2) leave the result true, whereas the folder
  // P4 makes it false. In the second project a valid plan follows the folder, so both readers must
  // also agree on what happens after the failure.
  const std::vector<std::pair<std::string, bool>> projects = {
      {"[PLANS]\nplan1=a\nP2=b\nP3=missing\n../P2=path\n", true},
      {"[PLANS]\nP2=b\nP4=folder\nplan1=a\n", false},
  };
  for (const auto& [plans, ok] : projects) {
    SCOPED_TRACE(plans);
    // Overwrites the previous project, so the INI object has to be constructed after this line in
    // each pass.
    PutFile(dir + "/project.oxrm", plans);
    TMemIniFile project(dir + "/project.oxrm");
    TPlanUsedAddresses whole, scanned;
    std::vector<std::string> wholeSaid, scanSaid;
    int wholeOpened = 0, scanOpened = 0;
    EXPECT_EQ(CollectPlanUsedAddresses(project, whole, &wholeSaid, &wholeOpened), ok);
    EXPECT_EQ(ReadPlanUsedAddresses(project, scanned, &scanSaid, &scanOpened), ok);
    EXPECT_EQ(scanned.Addresses, whole.Addresses);
    EXPECT_EQ(scanSaid, wholeSaid);
    EXPECT_EQ(scanOpened, wholeOpened);
    // Both projects contain an entry worth a message, so silence would be wrong even where the
    // result is true.
    EXPECT_FALSE(scanSaid.empty());
  }
}

}  // namespace
