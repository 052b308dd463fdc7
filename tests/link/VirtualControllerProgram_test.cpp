// The link against the virtual controller program, faults set on its command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link/PlcRequest.h"
#include "link/Synplccom.h"
#include "tests/link/LinkOutcome.h"
#include "tools/virtual-controller/VcProcess.h"

namespace {

struct ProgramCase {
  const char* Name;
  std::vector<std::string> Faults;  // the start-up status request takes the first reply
  TLinkOutcome FirstResult;         // of the first multi-request, without repeats
};

// Lets a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.Name; }

class VirtualControllerProgram : public ::testing::TestWithParam<ProgramCase> {};
}  // namespace

// Makes the same three reads twice over one link. The fault may spoil the first exchange, as
// FirstResult says, but the second must be answered in each case, which shows that the link
// recovers.
TEST_P(VirtualControllerProgram, FaultsFromTheCommandLine) {
  const ProgramCase& c = GetParam();
  std::vector<std::string> args;
  for (const auto& f : c.Faults) {
    args.push_back("--fault");
    args.push_back(f);
  }
  TVcProcess program;
  std::string error;
  ASSERT_TRUE(program.Start(VcProgramPath(), args, error)) << error;
  // Declared after the program, so the link is destroyed first, while the controller still runs.
  TSynPlcCom link;
  ASSERT_TRUE(link.Open("E", "127.0.0.1", program.Port(), "0"));
  // Three pieces of the controller map, each of its own bytes; the two exchanges must agree.
  TPlcRequest r[3] = {AreaReadRequest(3, 0x4000, 10), AreaReadRequest(3, 0x400A, 10), AreaReadRequest(3, 0x4014, 10)};
  EXPECT_EQ(Outcome(link.CommunicMultiETH(&r[0], &r[1], &r[2], nullptr, nullptr, false)), c.FirstResult);
  TPlcRequest again[3] = {r[0], r[1], r[2]};
  // Overwrites the data copied from the first exchange, so that old bytes cannot pass for a fresh
  // reading.
  for (auto& a : again) a.Data.fill(0xEE);
  ASSERT_EQ(Outcome(link.CommunicMultiETH(&again[0], &again[1], &again[2], nullptr, nullptr, false)), TLinkOutcome::Answered);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(again[i].Done, 1) << i;
    // An answered exchange can still hold a piece that is not done, so only finished pieces are
    // compared. The starts 0x4000, 0x400A and 0x4014 lie ten bytes apart, so a reply given to the
    // wrong piece can show up as a difference.
    if (c.FirstResult == TLinkOutcome::Answered && r[i].Done == 1) {
      EXPECT_TRUE(std::equal(r[i].Data.begin(), r[i].Data.begin() + 10, again[i].Data.begin())) << i;
    }
  }
}

// The case names become part of the test names, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, VirtualControllerProgram,
    ::testing::Values(ProgramCase{"none", {}, TLinkOutcome::Answered},
                      ProgramCase{"omit", {"omit:1"}, TLinkOutcome::NoAnswer},
                      ProgramCase{"empty", {"empty:1@1"}, TLinkOutcome::Answered},
                      ProgramCase{"drop", {"drop:1@1"}, TLinkOutcome::NoAnswer},
                      ProgramCase{"delay", {"delay:1@1"}, TLinkOutcome::Answered},
                      ProgramCase{"cut", {"cut:1@1"}, TLinkOutcome::NoAnswer}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(VirtualControllerProgramOptions, UnknownFaultIsRefused) {
  TVcProcess program;
  std::string error;
  EXPECT_FALSE(program.Start(VcProgramPath(), {"--fault", "nosuch"}, error));
  // A refused start must also say why.
  EXPECT_FALSE(error.empty());
}
