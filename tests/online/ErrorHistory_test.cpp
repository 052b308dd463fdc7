/*
 * Builds a system information block and an error ring by hand and checks the text lines decoded
 * from them: the heading, the stamps, the order and numbering of the records and the text chosen
 * for each error. The fixture keeps its ring big-endian; Decode swaps a copy and passes it on with
 * the block, and Records cuts away the lines around the records. The ring can therefore be changed
 * and decoded again within one test. The stamp decoder, the record count and the single record
 * line are also checked on their own.
 */
#include "online/ErrorHistory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "link/Synplccom.h"
#include "online/ErrorHistoryTexts.h"

namespace {

// Packed from the top bit down: 6 bits year, 4 month, 5 day, 5 hours, 6 minutes, 6 seconds, here
// 11, 5, 16, 19, 44 and 46.
constexpr uint32_t kStamp = 0x2D613B2E;  // 16.05.2011 19:44:46

// A system information block (host order) placing a ring of the given size, and a ring as the
// controller holds it (big-endian), swapped as the link hands it on.
struct TFixture {
  std::array<uint8_t, kSystemInfoSize> Info{};
  std::vector<uint8_t> Ring = std::vector<uint8_t>(ERROR_HISTORY_BLOCK_SIZE, 0);

  explicit TFixture(uint16_t ringSize = 1026) {
    const uint32_t address = 0x00123456;
    std::memcpy(&Info[112], &address, 4);
    std::memcpy(&Info[116], &ringSize, 2);
    const int8_t clock[6] = {11, 5, 16, 19, 44, 46};
    std::memcpy(&Info[54], clock, 6);
    std::memcpy(&Info[78], "2.5.1", 5);
  }
  void SetIndex(int16_t index) {
    // The cast to unsigned comes before the shift, so a negative index is stored as its two's
    // complement: -5 becomes FF FB.
    Ring[0] = static_cast<uint8_t>(static_cast<uint16_t>(index) >> 8);
    Ring[1] = static_cast<uint8_t>(index);
  }
  void SetRecord(int i, uint32_t stamp, uint8_t cls, uint8_t code, uint16_t detail) {
    // Two index bytes come first, then records of 8 bytes; record 127 ends at byte 1026, the
    // default ring size.
    uint8_t* r = &Ring[2 + 8 * i];
    for (int k = 0; k < 4; ++k) r[k] = static_cast<uint8_t>(stamp >> (24 - 8 * k));
    r[4] = cls;
    r[5] = code;
    r[6] = static_cast<uint8_t>(detail >> 8);
    r[7] = static_cast<uint8_t>(detail);
  }
  std::vector<std::string> Decode() {
    // The swap works in place, so it gets a copy and Ring stays big-endian for the next change.
    std::vector<uint8_t> swapped = Ring;
    SwapErrorHistory(swapped.data());
    return DecodeErrorHistory({Info, swapped, "27.12.2026", "08:00:00"}, nullptr);
  }
  // Only the record lines.
  std::vector<std::string> Records() {
    std::vector<std::string> all = Decode();
    // Skips the seven heading lines and the closing rule. An empty ring still has these eight
    // lines, so the range is then empty and not reversed.
    return {all.begin() + 7, all.end() - 1};
  }
};

TEST(ErrorHistory, HeaderShowsBothClocksAndTheVersion) {
  TFixture f;
  const std::vector<std::string> lines = f.Decode();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "History");
  EXPECT_EQ(lines[1], " PLC date : 16.05.11");
  EXPECT_EQ(lines[2], " PLC time : 19.44.46");
  EXPECT_EQ(lines[3], " PC date  : 27.12.2026");
  EXPECT_EQ(lines[4], " PC time  : 08:00:00");
  EXPECT_EQ(lines[5], " PLC ver. : 2.5.1");
  EXPECT_EQ(lines[6], std::string(75, '-'));
  EXPECT_EQ(lines.back(), std::string(75, '-'));
  EXPECT_EQ(lines.size(), 8u);  // an empty ring lists nothing
  // A version without its terminator ends at its field's end.
  std::memset(&f.Info[78], 'A', 40);
  // The 40 bytes run past the version's field, which ends after 26.
  EXPECT_EQ(f.Decode()[5], " PLC ver. : " + std::string(26, 'A'));
}

TEST(ErrorHistory, StampsDecodeWithTheCenturyRule) {
  const TErrorStamp s = DecodeErrorStamp(kStamp);
  EXPECT_EQ(std::vector<int>({s.Day, s.Month, s.Year, s.Hours, s.Minutes, s.Seconds}),
            std::vector<int>({16, 5, 2011, 19, 44, 46}));
  // 27 counts from 2000, while 28 and 63 count from 1964, so 27 and 63 both give 2027.
  EXPECT_EQ(DecodeErrorStamp(27u << 26).Year, 2027);
  EXPECT_EQ(DecodeErrorStamp(28u << 26).Year, 1992);
  EXPECT_EQ(DecodeErrorStamp(63u << 26).Year, 2027);
  EXPECT_EQ(DecodeErrorStamp(15u << 22).Month, 15);  // printed as read
}

TEST(ErrorHistory, TheWalkStartsAfterTheIndexAndNumbersDownFromTheRecordCount) {
  TFixture f;
  f.SetIndex(127);
  // Adding to a packed stamp carries at 64, not at 60: 46 + 127 = 173 = 2 * 64 + 45, so record 127
  // reads 19:46:45. With the index at 127 the walk wraps and starts at record 0.
  for (int i = 0; i < 128; ++i) f.SetRecord(i, kStamp + static_cast<uint32_t>(i), 0xFE, 0, 0);
  std::vector<std::string> r = f.Records();
  ASSERT_EQ(r.size(), 128u);
  EXPECT_EQ(r[0].substr(0, 26), " 128  16.05.2011  19:44:46");
  EXPECT_EQ(r[127].substr(0, 26), " 001  16.05.2011  19:46:45");
  // Empty records use up their numbers.
  f.SetRecord(1, 0, 0, 0, 0);
  r = f.Records();
  ASSERT_EQ(r.size(), 127u);
  EXPECT_EQ(r[1].substr(0, 5), " 126 ");
  // Indexes outside the ring start inside it: -5 at record 124, 500 at record 117.
  for (auto [index, first] : {std::pair<int16_t, int>{-5, 124}, {500, 117}}) {
    f.SetIndex(index);
    const TErrorStamp s = DecodeErrorStamp(kStamp + static_cast<uint32_t>(first));
    char expected[32];
    std::snprintf(expected, sizeof expected, " 128  16.05.2011  %2d:%02d:%02d", s.Hours, s.Minutes, s.Seconds);
    EXPECT_EQ(f.Records()[0].substr(0, 26), expected) << index;
  }
}

TEST(ErrorHistory, RingSizesGiveTheRecordCount) {
  // The count is (size - 2) / 8 in whole numbers, at most 128: 66 gives 8 and 9 gives 0. A size
  // below 2 must give 0 as well and not wrap around.
  struct Case {
    uint16_t Size;
    size_t Records;
  } cases[] = {{1026, 128}, {60000, 128}, {0, 0}, {9, 0}, {10, 1}, {66, 8}};
  for (const Case& c : cases) EXPECT_EQ(ErrorRingRecordCount(c.Size), c.Records) << c.Size;
  TFixture small(66);
  small.SetIndex(7);
  // All 128 places are filled, so only the ring's size can limit the list to 8.
  for (int i = 0; i < 128; ++i) small.SetRecord(i, kStamp, 7, 0, 0);
  EXPECT_EQ(small.Records().size(), 8u);
}

TEST(ErrorHistory, RecordLinesCarryTheTextAndTheSuffix) {
  const std::string stamp = " 005  16.05.2011  19:44:46";
  // The most exact text wins: for class 128, code 68, detail 0x0300 has its own text, 0x0900 takes
  // the code's, and code 99 takes the class's. Some records get only their numbers.
  struct Case {
    uint8_t Class, Code;
    uint16_t Detail;
    std::string Tail;
  } cases[] = {
      {0xA5, 0, 0x4301, " neexistujici modul                    : A5 00 4301"},
      {0xA0, 0, 0x1234, " chyba adresy                          : A0 00 1234"},
      {0xA0, 0, 0x9999, " A0 00 9999"},
      {129, 0, 0x6100, " Preplneni zony pro konfiguraci vstupu : 81 00 6100"},
      {129, 0, 0x6101, " Preplneni zony pro konfigur. vystupu  : 81 00 6101"},
      {129, 0, 0x6102, " Prepln.konf.zony exp.jedn.pro pren.dat: 81 00 6102"},
      {129, 0, 0x6103, " Chyba v perifernim systemu            : 81 00 6103"},
      {128, 68, 0x0300, " chyba ident. - chybna delka zaznamu   : 80 44 0300"},
      {128, 68, 0x0900, " chyba identifikace                    : 80 44 0900"},
      {128, 99, 0, " Chyba uzivatelskeho programu          : 80 63 0000"},
      {131, 0, 0x37AB, " chybna delka inicializacni tab. SCH   : 83 00 37AB"},
      {131, 0, 0x4207, " 83 00 4207"},
      {0x40, 1, 0x0100, " 40 01 0100"},
      {254, 1, 0x3235, " power ON                              : V2.5"},
      {254, 1, 0, " power ON                              :"},
      {254, 7, 0x1234, " Zapnuti / vypnuti PLC                 : FE 07 1234\n"},
      {253, 99, 1, " Chyba Motoroly                        : FD 63 0001"},
      {0x33, 0, 0, " Neocekavana chyba cislo               : 33 00 0000"},
  };
  // For class 254, code 1, the detail holds two characters: 0x32 and 0x35 are '2' and '5', printed
  // as V2.5.
  for (const Case& c : cases)
    EXPECT_EQ(ErrorRecordLine(5, kStamp, c.Class, c.Code, c.Detail), stamp + c.Tail)
        << int(c.Class) << " " << int(c.Code) << " " << c.Detail;
  // Guards the text table against lost or added entries, so this number has to change along with
  // it.
  EXPECT_EQ(ErrorTextCount(), 136u);
}

TEST(ErrorHistory, AnUnreadRingSaysSoInsteadOfLookingClean) {
  TFixture f;
  const std::vector<std::string> lines = DecodeErrorHistory({f.Info, {}, "", ""}, nullptr);
  // Seven heading lines, the notice and the closing rule. Without the notice the result would look
  // like a ring with no errors.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_NE(lines[7].find("přečíst"), std::string::npos);
  const std::vector<std::string> noInfo = DecodeErrorHistory({{}, {}, "", ""}, nullptr);
  EXPECT_EQ(noInfo[1], " PLC date : 00.00.00");
  EXPECT_EQ(noInfo.size(), 9u);
}

}  // namespace
