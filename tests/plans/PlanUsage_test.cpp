/*
 * Checks which point addresses CollectPlanUsedAddresses gathers from the plan files that a project
 * lists. Each test writes a project whose PLANS keys name plan files in the same folder, reads it
 * as a TMemIniFile and compares the addresses in order. A plan that does not exist is no failure,
 * but one that exists and cannot be read is.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "plans/PlanUsage.h"
#include "platform/IniFile.h"

namespace {

struct TCase {
  const char* Name;
  std::string Plans;
  std::vector<int32_t> Want;
  // Counts plan files the call tried to open, a missing one included; keys that name a path do not
  // count.
  int Opened;
};

TEST(CollectPlanUsedAddresses, Cases) {
  const std::vector<TCase> cases = {
      {"two plans share a point", "[PLANS]\nP1=a\nP2=b\n", {65792, -1, 65792}, 2},
      {"empty PLANS", "[PLANS]\n", {}, 0},
      {"missing plan file", "[PLANS]\nP9=a\n", {}, 1},
      {"keys that name a path are skipped", "[PLANS]\n../P1=a\nsub/P1=b\nsub\\P1=c\nP2=d\n", {65792}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string dir = MakeTestDir(std::string("plans-") + c.Name);
    PutFile(dir + "/P1.oxrp", "[OBJECTS]\nLamp=Lamp\nText=Text\n[Lamp]\nAddress=65792\n[Text]\nAddress=-1\n");
    PutFile(dir + "/P2.oxrp", "[OBJECTS]\nLamp=Lamp\n[Lamp]\nAddress=65792\n");
    PutFile(dir + "/project.oxrm", c.Plans);
    TMemIniFile project(dir + "/project.oxrm");
    TPlanUsedAddresses used;
    std::vector<std::string> messages;
    int opened = 0;
    EXPECT_TRUE(CollectPlanUsedAddresses(project, used, &messages, &opened));
    EXPECT_EQ(used.Addresses, c.Want);
    EXPECT_EQ(opened, c.Opened);
    for (int32_t a : c.Want) EXPECT_TRUE(used.Contains(a));
    // No plan file here holds 42, so a Contains that accepted everything would fail.
    EXPECT_FALSE(used.Contains(42));
  }
}

TEST(CollectPlanUsedAddresses, ObjectWithoutSectionCountsAsUnbound) {
  const std::string dir = MakeTestDir("plans-nosection");
  PutFile(dir + "/P1.oxrp", "[OBJECTS]\nGhost=Ghost\n");
  PutFile(dir + "/project.oxrm", "[PLANS]\nP1=a\n");
  TMemIniFile project(dir + "/project.oxrm");
  TPlanUsedAddresses used;
  EXPECT_TRUE(CollectPlanUsedAddresses(project, used, nullptr));
  EXPECT_EQ(used.Addresses, (std::vector<int32_t>{-1}));
}

TEST(CollectPlanUsedAddresses, UnreadablePlanFileIsNamed) {
  const std::string dir = MakeTestDir("plans-unreadable");
  // A folder under the plan's name exists but cannot be read as a file, even by root, which file
  // permissions would not stop.
  std::filesystem::create_directories(dir + "/P1.oxrp");
  PutFile(dir + "/project.oxrm", "[PLANS]\nP1=a\n");
  TMemIniFile project(dir + "/project.oxrm");
  TPlanUsedAddresses used;
  std::vector<std::string> messages;
  EXPECT_FALSE(CollectPlanUsedAddresses(project, used, &messages));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(dir + "/P1.oxrp"), std::string::npos);
}

}  // namespace

namespace {

TEST(CollectPlanUsedAddresses, FindsPlanFilesInAnotherCaseAndSkipsRefusedTypes) {
  const std::string dir = MakeTestDir("plans-case");
  // A has a type that is refused, so its address 5 is left out; B names no type and still counts.
  PutFile(dir + "/PLAN1.OXRP", "[OBJECTS]\nA=A\nB=B\n[A]\nType=300\nAddress=5\n[B]\nAddress=6\n");
  PutFile(dir + "/project.oxrm", "[PLANS]\nplan1=a\n");
  TMemIniFile project(dir + "/project.oxrm");
  TPlanUsedAddresses used;
  EXPECT_TRUE(CollectPlanUsedAddresses(project, used, nullptr));
  EXPECT_EQ(used.Addresses, (std::vector<int32_t>{6}));
}

}  // namespace
