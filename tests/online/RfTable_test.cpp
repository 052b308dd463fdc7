/*
 * Checks, without a connection, how the RF master's replies are decoded and which rules the
 * bonding list follows. The helpers build replies as one leading byte, the data length and the
 * data. The decoders return nothing for a reply that is too short, except IdentityType, which
 * falls back to a default type. Slot tables, use bitmap and descriptions then meet in
 * BuildBondRows, and the remaining tests cover free slots, typed fields, texts and file names.
 */
#include "online/RfTable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<uint8_t> Reply(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> reply(data.size() + 2, 0);
  // The length is a single byte, so the data may be at most 255 bytes long.
  reply[1] = static_cast<uint8_t>(data.size());
  std::copy(data.begin(), data.end(), reply.begin() + 2);
  return reply;
}

// A slot table half of 192 data bytes: types, then addresses, then 32 unused bytes.
std::vector<uint8_t> TableHalf(const std::vector<std::pair<int, std::pair<int, int>>>& slots, std::size_t size = 192) {
  std::vector<uint8_t> data(size, 0);
  // The slot counts within its half, 0 to 31. Type 3201 is 0x0C81, so slot 0 gets 0x0C and 0x81 at
  // offsets 0 and 1, and its address at 64 and 65.
  for (const auto& [s, entry] : slots) {
    data[static_cast<std::size_t>(2 * s)] = static_cast<uint8_t>(entry.first >> 8);
    data[static_cast<std::size_t>(2 * s + 1)] = static_cast<uint8_t>(entry.first);
    data[static_cast<std::size_t>(64 + 2 * s)] = static_cast<uint8_t>(entry.second >> 8);
    data[static_cast<std::size_t>(64 + 2 * s + 1)] = static_cast<uint8_t>(entry.second);
  }
  return data;
}

// The block starts as zeros, which ends the text. The flags are written last and must lie beyond
// the text, or they would replace a letter.
TRfInfoBlock Info(uint8_t kind, std::size_t textAt, const std::string& text, std::size_t flagsAt, uint8_t flags) {
  TRfInfoBlock block{};
  block[0] = kind;
  for (std::size_t i = 0; i < text.size(); ++i) block[textAt + i] = static_cast<uint8_t>(text[i]);
  block[flagsAt] = flags;
  return block;
}

TEST(RfTable, RepliesShorterThanTheirLengthByteOrThanWhatIsReadAreRefused) {
  EXPECT_FALSE(TunnelReplyData({0x00}));
  EXPECT_FALSE(TunnelReplyData({0x00, 5, 1, 2, 3})) << "the length byte promises more than arrived";
  ASSERT_TRUE(TunnelReplyData({0x00, 2, 1, 2, 9}));
  // The length byte decides, not the number of bytes that arrived: the trailing 9 is dropped.
  EXPECT_EQ(TunnelReplyData({0x00, 2, 1, 2, 9})->size(), 2u);

  EXPECT_FALSE(DecodeDeviceInfo(Reply(std::vector<uint8_t>(45, 1)))) << "device information under 46 bytes";
  EXPECT_TRUE(DecodeDeviceInfo(Reply(std::vector<uint8_t>(46, 1))));
  EXPECT_FALSE(DecodeSlotBitmap(Reply({1, 2, 3})));
  EXPECT_FALSE(DecodeRfChannel(Reply(std::vector<uint8_t>(15, 0))));
  std::vector<uint8_t> parameters(16, 0);
  // The channel is the sixteenth data byte, which is why 15 bytes are refused above.
  parameters[15] = 52;
  EXPECT_EQ(DecodeRfChannel(Reply(parameters)), 52);
}

TEST(RfTable, SlotTablesOf160BytesOrLessAreRefused) {
  const auto good = Reply(TableHalf({}));
  EXPECT_FALSE(DecodeSlotTables(Reply(TableHalf({}, 160)), good));
  EXPECT_FALSE(DecodeSlotTables(good, Reply(TableHalf({}, 160))));
  EXPECT_TRUE(DecodeSlotTables(Reply(TableHalf({}, 161)), good));
}

TEST(RfTable, RowsShowTypedSlotsAndUsedEmptySlotsWithDashes) {
  const auto table = DecodeSlotTables(Reply(TableHalf({{0, {3201, 0x1A2B}}, {5, {3208, 0x0005}}})),
                                      Reply(TableHalf({{31, {3230, 0xBEEF}}})));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Types[63], 3230);
  EXPECT_EQ(table->Addresses[63], 0xBEEF);
  TRfSlotBitmap bitmap{};
  // Slot s is bit s % 8 of byte s / 8. Being in use or having a type is enough for a row, which
  // gives slots 0, 2, 5 and 63.
  bitmap[0] = 0x01 | 0x04;  // slots 0 and 2 in use; slot 5 typed but not in use
  bitmap[7] = 0x80;         // slot 63
  std::array<std::string, kRfSlots> descriptions;
  descriptions[0] = "Hall";
  descriptions[2] = "Spare";
  descriptions[5] = "never shown";
  descriptions[63] = "Roof";
  const auto rows = BuildBondRows(bitmap, *table, descriptions);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].Caption, "1");
  EXPECT_EQ(rows[0].Address, "0x1A2B");
  EXPECT_EQ(rows[0].Description, "Hall");
  EXPECT_EQ(rows[0].Record.TypeCode, 3201);
  EXPECT_EQ(rows[0].Record.Address, 0x1A2B);
  EXPECT_EQ(rows[0].Type.rfind("  ", 0), 0u);
  EXPECT_EQ(rows[1].Caption, "3");
  EXPECT_EQ(rows[1].Address, "-----");
  EXPECT_EQ(rows[1].Type, "-----------------");
  EXPECT_EQ(rows[1].Description, "Spare");
  EXPECT_EQ(rows[1].Record.TypeCode, 0);
  EXPECT_EQ(rows[1].Record.Slot, 2);
  EXPECT_EQ(rows[2].Caption, "6");
  EXPECT_EQ(rows[2].Description, "");
  EXPECT_EQ(rows[3].Caption, "64");
  EXPECT_EQ(rows[3].Address, "0xBEEF");
}

TEST(RfTable, DescriptionsFollowTheBlockKindAndCarryTheFlags) {
  struct TCase {
    TRfInfoBlock Block;
    std::string Expected;
  } cases[] = {
      {Info(0x01, 4, "Kuchyn", 37, 0x00), "Kuchyn"},
      {Info(0x01, 4, "Kuchyn", 37, 0x81), "Kuchyn [RS]"},
      {Info(0x10, 6, "Loznice", 43, 0x80), "Loznice [R]"},
      {Info(0x11, 4, "Garaz", 39, 0x01), "Garaz [S]"},
      {Info(0x11, 4, "Garaz", 37, 0x81), "Garaz"},
      {Info(0x05, 4, "Other", 37, 0x81), ""},
      {Info(0x01, 4, "Kuchy\xF2", 37, 0x00), "Kuchyň"},
  };
  // The kind decides where text and flags lie: 4 and 37 for 0x01, 6 and 43 for 0x10, 4 and 39 for
  // 0x11. The flag 0x80 adds R and 0x01 adds S. Flags at 37 in a 0x11 block therefore change
  // nothing. Byte 0xF2 is ň in Windows-1250.
  for (const TCase& c : cases) EXPECT_EQ(DeviceInfoDescription(c.Block), c.Expected);
  // A description without its terminating zero stops at the block's end.
  TRfInfoBlock full{};
  full[0] = 0x01;
  for (std::size_t i = 4; i < full.size(); ++i) full[i] = 'x';
  // The block has 46 bytes and the text starts at 4, which leaves 42. The flags byte is an 'x'
  // too, 0x78, with neither 0x80 nor 0x01 set, so no suffix follows.
  EXPECT_EQ(DeviceInfoDescription(full), std::string(42, 'x'));
}

TEST(RfTable, TheRouterTakesTheLowestFreeSlotFromSixty) {
  auto rowsAt = [](std::vector<int> slots) {
    std::vector<TBondListRow> rows;
    for (int s : slots) rows.push_back({{3201, s, 1}, {}, {}, {}, {}, {}});
    return rows;
  };
  // Only slots 60 to 63 count: a taken slot 0 makes no difference, and with all four taken there
  // is no answer.
  EXPECT_EQ(FreeRouterSlot(rowsAt({})), 60);
  EXPECT_EQ(FreeRouterSlot(rowsAt({60, 61, 62})), 63);
  EXPECT_EQ(FreeRouterSlot(rowsAt({0, 61})), 60);
  EXPECT_FALSE(FreeRouterSlot(rowsAt({60, 61, 62, 63})));
}

TEST(RfTable, TheChannelQuestionIsFilledOnlyFromAFormatWithTwoNumbers) {
  const std::string fallback = "Došlo ke změně komunikačního RF kanálu z 49 na 53.";
  struct TCase {
    std::string Language;
    std::string Expected;
  } cases[] = {
      {"Channel %i to %i?", "Channel 49 to 53?"},
      {"100%% sure: %i -> %i", "100% sure: 49 -> 53"},
      {"Channel %s to %i?", ""},
      {"Channel %i", ""},
      {"Channel %i %i %i", ""},
      {"Channel %i to %n%i", ""},
      {"", ""},
      {"%i to %i %", ""},
  };
  for (const TCase& c : cases) {
    const std::string text = ChannelChangeText(c.Language, 49, 53);
    // An empty Expected means that the fallback is due, and only its beginning is compared. In
    // printf, a %s or %n given an integer is undefined, so a format needs exactly two %i and,
    // besides plain text, at most %%.
    EXPECT_EQ(c.Expected.empty() ? text.rfind(fallback, 0) == 0 : text == c.Expected, true)
        << c.Language << " gave " << text;
  }
}

TEST(RfTable, PingFieldsAndTheTypedSlotAreRefusedOutsideAByte) {
  // Text that is no number gives the default, but a number outside 1 to 255 gives no value, so it
  // is refused rather than replaced.
  EXPECT_EQ(ParsePingField("abc", 20), 20);
  EXPECT_EQ(ParsePingField("", 33), 33);
  EXPECT_EQ(ParsePingField("10", 20), 10);
  EXPECT_EQ(ParsePingField("255", 20), 255);
  EXPECT_FALSE(ParsePingField("256", 20));
  EXPECT_FALSE(ParsePingField("0", 20));
  EXPECT_FALSE(ParsePingField("-3", 20));
  // Here 0 is both a valid slot and the default for text that is no number.
  EXPECT_EQ(ParseTypedSlot("x"), 0);
  EXPECT_EQ(ParseTypedSlot("63"), 63);
  EXPECT_FALSE(ParseTypedSlot("64"));
  EXPECT_FALSE(ParseTypedSlot("-1"));
}

TEST(RfTable, StatisticsAndIdentity) {
  const auto ping = DecodePingStatistics(Reply({7, 0x01, 0x02}));
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->Received, 7);
  // Sent takes two bytes, high byte first: 1 x 256 + 2 = 258.
  EXPECT_EQ(ping->Sent, 0x0102);
  EXPECT_FALSE(DecodePingStatistics(Reply({7, 1})));
  const auto scan = DecodeChannelStatistics(Reply({0x03, 0xE8, 200, 12}));
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->Receptions, 1000);
  EXPECT_EQ(scan->MaxLevel, 200);
  EXPECT_EQ(scan->MinLevel, 12);
  EXPECT_EQ(IdentityType(Reply({0x04, 0x6B})), 1131);
  EXPECT_EQ(IdentityType(Reply({})), kBusMasterType);
  EXPECT_EQ(IdentityType({0x00, 4, 0x04}), kBusMasterType) << "a short identity reply is not read past its end";
}

TEST(RfTable, BackupNames) {
  EXPECT_EQ(RfBackupArchiveName(0, 4), "RF.zip");
  EXPECT_EQ(RfBackupArchiveName(3, 2), "RF2.zip");
  // Slots count from 0 but the file names from 1, like the captions in the list.
  EXPECT_EQ(ModuleIdentFileName(0), "ModuleIdent1.bin");
  EXPECT_EQ(ModuleIdentFileName(63), "ModuleIdent64.bin");
}

}  // namespace
