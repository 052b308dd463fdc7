// The infrared code table: three bytes a code, padded with ASCII zeros, the first 128 codes only,
// and a fault that is reported instead of passing for success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModulePassBench.h"
#include "generator/passes/IRCodeTable.h"
#include "platform/DebugOut.h"

namespace {

// Fills the table with 0xFF before each run, so that an entry the phase never wrote can be told
// from one padded with 0x30.
struct TTableBench : TPassBench {
  TTableBench() { Run->IRCodeTable.fill(0xFF); }
  void Code(const std::string& text) {
    Run->IRCodes.push_back(std::make_unique<TIRCode>(TIRCode{text, "c", "{C}"}));
  }
  std::vector<uint8_t> Entry(std::size_t n) const {
    // Entry n covers bytes 3n to 3n + 2, so entry 2 is bytes 6 to 8.
    return std::vector<uint8_t>(Run->IRCodeTable.begin() + 3 * n, Run->IRCodeTable.begin() + 3 * n + 3);
  }
};

TEST(IRCodeTable, EntriesFromTheCodes) {
  struct TCase {
    const char* Code;
    std::vector<uint8_t> Entry;
  };
  // Short codes are padded at the end and long ones cut after three bytes. A pair that is not
  // hexadecimal counts as a zero byte, so "ZZ0102" still fills its entry.
  const TCase cases[] = {
      {"1A2B", {0x1A, 0x2B, 0x30}},
      {"A1B2C3D4E5", {0xA1, 0xB2, 0xC3}},
      {"", {0x30, 0x30, 0x30}},
      {"123", {0x30, 0x30, 0x30}},  // odd length decodes to nothing
      {"ZZ0102", {0x00, 0x01, 0x02}},
  };
  TTableBench bench;
  for (const TCase& c : cases) bench.Code(c.Code);
  ASSERT_EQ(BuildIRCodeTable(*bench.Run), TPhaseResult::Continue);
  for (std::size_t n = 0; n < std::size(cases); ++n) EXPECT_EQ(bench.Entry(n), cases[n].Entry) << n;
  EXPECT_EQ(bench.Entry(std::size(cases)), std::vector<uint8_t>(3, 0xFF));
  EXPECT_TRUE(bench.Run->RunResult);
  EXPECT_EQ(bench.Types(), std::vector<int>{fbcai});
}

TEST(IRCodeTable, OnlyThe128FirstCodes) {
  TTableBench bench;
  // The two codes too many carry another value, so either of them landing in one of the first 128
  // entries would show.
  for (int n = 0; n < 130; ++n) bench.Code(n < 128 ? "010203" : "FFFFFF");
  ASSERT_EQ(BuildIRCodeTable(*bench.Run), TPhaseResult::Continue);
  for (std::size_t n = 0; n < 128; ++n) ASSERT_EQ(bench.Entry(n), (std::vector<uint8_t>{1, 2, 3})) << n;
  EXPECT_TRUE(bench.Run->RunResult);
}

TEST(IRCodeTable, AFaultIsReportedAndFailsTheRun) {
  std::vector<std::string> lines;
  SetDebugSink([&](std::string_view l) { lines.emplace_back(l); });
  TTableBench bench;
  bench.Code("0A0B0C");
  // The empty pointer stands between two good codes: the entry before it is kept, the one after it
  // is never written.
  bench.Run->IRCodes.push_back(nullptr);
  bench.Code("0D0E0F");
  const TPhaseResult result = BuildIRCodeTable(*bench.Run);
  // The sink refers to a local vector, so it is taken off before any assertion can leave the test
  // early.
  SetDebugSink({});
  // The phase lets the run go on and reports failure through RunResult alone. The message counts
  // codes from one, so index 1 is named as code 2.
  EXPECT_EQ(result, TPhaseResult::Continue);
  EXPECT_FALSE(bench.Run->RunResult);
  EXPECT_EQ(bench.Entry(0), (std::vector<uint8_t>{0x0A, 0x0B, 0x0C}));
  EXPECT_EQ(bench.Entry(2), std::vector<uint8_t>(3, 0xFF));
  ASSERT_EQ(bench.Messages.size(), 1u);
  EXPECT_NE(bench.Messages[0].find("infrared code 2"), std::string::npos);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "{OXR} GenerujSouborProNahraniDoPLC catch::3141"), lines.end());
}

}  // namespace
