/*
 * Builds unit configuration records for modules set up by hand and compares them with bytes
 * written out as literals. Most tests replace the groups they need through AddGroup(), set fields
 * on the points, then pass the module to Build(), which keeps the bytes and the returned length
 * together. Record finds the checksum through that length and recomputes it, so the stored and the
 * computed sum can be compared without knowing the layout. The rest covers the checksum routine,
 * unknown types, refused calls, and the length and descriptor count of each listed type.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "generator/busconfig/Fcehardware.h"
#include "platform/Log.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Replaces whatever group the slot held, so references into the old one become invalid. The module
// owns the new group, and the returned reference lasts as long as it stays in the slot.
TZarizeni& AddGroup(THardware_Module& m, int slot, int32_t kind, int count, bool used = true) {
  m.Groups[static_cast<std::size_t>(slot)] = std::make_unique<TZarizeni>(kind, count);
  m.Groups[static_cast<std::size_t>(slot)]->Used = used;
  return *m.Groups[static_cast<std::size_t>(slot)];
}

struct Record {
  std::array<uint8_t, kUnitRecordSize> bytes{};
  int length = 0;
  Bytes Head(std::size_t n) const { return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)); }
  // High byte first, right after the last byte counted by length. With length 0 it falls on bytes
  // 2 and 3.
  uint16_t ChecksumField() const {
    return static_cast<uint16_t>((bytes[static_cast<std::size_t>(2 + length)] << 8) | bytes[static_cast<std::size_t>(3 + length)]);
  }
  // Covers the two length bytes and the length bytes after them, stopping just before the checksum
  // field.
  uint16_t Sum() const {
    uint16_t s = 0;
    for (int i = 0; i < length + 2; ++i) s = static_cast<uint16_t>(s + bytes[static_cast<std::size_t>(i)]);
    return s;
  }
};

Record Build(const THardware_Module& m, int index) {
  Record r;
  r.length = BuildUnitConfigRecord(&m, r.bytes, index);
  return r;
}

TEST(AdditiveChecksum16, SwappedSixteenBitSum) {
  // 300 * 255 = 76500, less 65536 is 10964 or 0x2AD4; with its bytes swapped that is 0xD42A.
  std::vector<uint8_t> bytes(300, 0xFF);  // 76500 wraps to 0x2AD4
  uint16_t sum = 0;
  AdditiveChecksum16(bytes.data(), bytes.size(), &sum);
  EXPECT_EQ(sum, 0xD42A);
  // The old value of sum must be overwritten with 0 even when there are no bytes to add.
  AdditiveChecksum16(bytes.data(), 0, &sum);
  EXPECT_EQ(sum, 0);
}

TEST(BuildUnitConfigRecord, BusMasterRecords) {
  THardware_Module master(3128, 0, 0xFFFF);
  // Both indexes give the same record with 16 input bits, and byte 8 stays 0 where other types
  // carry their position.
  for (int index : {0, 1}) {
    Record r = Build(master, index);
    EXPECT_EQ(r.length, 14);
    EXPECT_EQ(r.Head(18), (Bytes{0x00, 0x0E, 0x38, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x80, 0x00, 0x10, 0x00,
                                 0x00, 0x00, 0x00, 0xE3}));
  }
  // Index 2 has 64 input bits instead of 16, which raises the sum from 0xE3 by 48 to 0x0113.
  const Bytes rf{0x00, 0x0E, 0x38, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x80, 0x00, 0x40, 0x00, 0x00, 0x00, 0x01, 0x13};
  EXPECT_EQ(Build(master, 2).Head(18), rf);
  THardware_Module rfInterface(1131, 0, 0xFFFF);
  Bytes rfi = rf;
  rfi[2] = 0x6B;  // 1131 = 0x046B
  rfi[3] = 0x04;
  rfi[16] = 0x01;  // 0x0E + 0x6B + 0x04 + 0x01 + 0x80 + 0x40 = 0x013E
  rfi[17] = 0x3E;
  EXPECT_EQ(Build(rfInterface, 0).Head(18), rfi);
}

TEST(BuildUnitConfigRecord, ThermometerOffsetsInHundredths) {
  struct Row {
    float offset;
    // The fraction is cut off towards zero, not rounded: 1.239 gives 123 (0x7B) and -1.239 gives
    // -123 (0xFF85).
    uint8_t lo, hi;
  } rows[] = {{-0.5f, 0xCE, 0xFF}, {1.239f, 0x7B, 0x00}, {0.0f, 0, 0}, {-1.239f, 0x85, 0xFF}};
  for (const auto& r : rows) {
    THardware_Module m(3115, 17, 3);
    AddGroup(m, 0, ikDO, 1);
    AddGroup(m, 1, ikTHERM, 1).Points[0].Data.As<TDataTeplomer>()->Offset = r.offset;
    Record rec = Build(m, 4);
    ASSERT_EQ(rec.length, 22);
    EXPECT_EQ(rec.bytes[22], r.lo) << r.offset;
    EXPECT_EQ(rec.bytes[23], r.hi) << r.offset;
    EXPECT_EQ(rec.bytes[6], 17);  // bus address
    EXPECT_EQ(rec.bytes[8], 4);   // position on the branch
    EXPECT_EQ(rec.bytes[9], 2);
    EXPECT_EQ(rec.ChecksumField(), rec.Sum());
  }
}

TEST(BuildUnitConfigRecord, BalancedAndDoubleBalancedBits) {
  THardware_Module m(3110, 9, 1);
  TZarizeni& in = AddGroup(m, 0, ikDI, 8);
  // Points 5 to 7 are set as well but must leave no trace, as only the first five have bits here:
  // 0 and 3 give 0x09, and 3 alone gives 0x08.
  for (int i : {0, 3, 5, 6, 7}) in.Points[static_cast<std::size_t>(i)].Data.As<TDataDI>()->Balanced = true;
  for (int i : {3, 6}) in.Points[static_cast<std::size_t>(i)].Data.As<TDataDI>()->DoubleBalanced = true;
  AddGroup(m, 2, ikTHERM, 1);
  Record r = Build(m, 0);
  ASSERT_EQ(r.length, 24);
  EXPECT_EQ(r.bytes[22], 0x09);
  EXPECT_EQ(r.bytes[23], 0x08);
  EXPECT_EQ(r.bytes[12], 13);  // 5 + 8 input bits
}

TEST(BuildUnitConfigRecord, RoomModuleLanguageAndVoiceParameters) {
  struct Row {
    int32_t language;
    uint8_t expected;
  } rows[] = {{1031, 3}, {-1, 0}, {1033, 0}, {1029, 1}, {1049, 2}};
  for (const auto& r : rows) {
    THardware_Module m(3123, 4, 1);
    AddGroup(m, 0, ikDI, 6);
    AddGroup(m, 2, ikTHERM, 1);
    auto& voice = *AddGroup(m, 6, ikVOICEIN, 1).Points[0].Data.As<TDataVOICE>();
    voice.Language = r.language;
    voice.Threshold = 4;
    voice.QualityInv = 200;
    Record rec = Build(m, 0);
    ASSERT_EQ(rec.length, 43);
    EXPECT_EQ(rec.bytes[42], r.expected) << r.language;
    EXPECT_EQ(rec.bytes[43], 4);
    EXPECT_EQ(rec.bytes[44], 200);
    EXPECT_EQ(rec.bytes[9], 5);
    EXPECT_EQ(rec.ChecksumField(), rec.Sum());
  }
}

TEST(BuildUnitConfigRecord, RoomModuleFirstDescriptorDirection) {
  struct Row {
    bool g0, g1;
    uint8_t byte;
  } rows[] = {{true, true, 0x83}, {true, false, 0x80}, {false, true, 0x81}, {false, false, 0x03}};
  for (const auto& r : rows) {
    THardware_Module m(3124, 4, 1);
    AddGroup(m, 0, ikDI, 6, r.g0);
    AddGroup(m, 1, ikDO, 2, r.g1);
    EXPECT_EQ(Build(m, 0).bytes[10], r.byte) << r.g0 << r.g1;
  }
}

TEST(BuildUnitConfigRecord, UnusedGroupKeepsItsDescriptorWithoutTheActiveBit) {
  THardware_Module m(3119, 2, 1);
  AddGroup(m, 0, ikDI, 2, false);
  AddGroup(m, 1, ikDO, 2, true);
  Record r = Build(m, 0);
  ASSERT_EQ(r.length, 20);
  // The unused inputs keep their six bytes and their count of 2, so the output descriptor stays at
  // byte 16.
  EXPECT_EQ(r.Head(22), (Bytes{0x00, 0x14, 0x2F, 0x0C, 0, 0, 2, 0, 0, 2, 0x00, 0, 2, 0, 0, 0, 0x81, 0, 0, 0, 2, 0}));
  EXPECT_EQ(r.ChecksumField(), r.Sum());
}

TEST(BuildUnitConfigRecord, AnalogInputTypesFiltersAndBlockBits) {
  THardware_Module m(3148, 1, 1);
  AddGroup(m, 0, ikDI, 8);
  const uint8_t types[] = {32, 45, 130, 64};
  for (int g = 1; g <= 4; ++g) {
    auto* ai = AddGroup(m, g, ikAI, 1).Points[0].Data.As<TDataAI>();
    ai->InputType = types[g - 1];
    ai->Filter = static_cast<uint8_t>(10 * g);
  }
  Record r = Build(m, 0);
  ASSERT_EQ(r.length, 46);
  EXPECT_EQ(r.Head(48).back(), 40);
  // The four types come first and then the four filters, not pairs for each group.
  EXPECT_EQ(Bytes(r.bytes.begin() + 40, r.bytes.begin() + 48), (Bytes{32, 45, 130, 64, 10, 20, 30, 40}));

  THardware_Module rf(3201, 8, 2);
  // The group is unused, yet its option bits must still reach the record.
  AddGroup(rf, 0, ikDO, 1, false).OptionBits = 0x01;
  Record rr = Build(rf, 0);
  EXPECT_EQ(rr.bytes[10], 0x81);  // active always
  EXPECT_EQ(rr.bytes[11], 0x01);  // the block bits of G0
}

TEST(BuildUnitConfigRecord, UnknownTypeGivesAnEmptyRecordAndIsReported) {
  std::vector<std::string> lines;
  SetDebugSink([&](std::string_view l) { lines.emplace_back(l); });
  THardware_Module m(3999, 6, 1);
  Record r = Build(m, 1);
  // The sink refers to the local lines, so it has to be removed before the test returns.
  SetDebugSink({});
  EXPECT_EQ(r.length, 0);
  EXPECT_EQ(r.Head(9), (Bytes{0, 0, 0, 0, 0, 0, 6, 0, 1}));  // the checksum 0 lies over the type code
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("3999"), std::string::npos);
  EXPECT_FALSE(HasUnitConfigLayout(3999, 0));
}

TEST(BuildUnitConfigRecord, MissingModuleOrShortSlot) {
  std::array<uint8_t, kUnitRecordSize> bytes{};
  bytes.fill(0xAA);
  EXPECT_EQ(BuildUnitConfigRecord(nullptr, bytes, 0), 0);
  THardware_Module m(3128, 0, 1);
  // A record of 3128 takes only 18 bytes, but a slot of 20 is refused all the same, and nothing is
  // written to it.
  EXPECT_EQ(BuildUnitConfigRecord(&m, std::span<uint8_t>(bytes.data(), 20), 0), 0);
  EXPECT_EQ(BuildUnitConfigRecord(&m, {}, 0), 0);
  for (uint8_t b : bytes) EXPECT_EQ(b, 0xAA);
}

}  // namespace

namespace {

TEST(BuildUnitConfigRecord, LengthAndDescriptorCountOfEveryListedType) {
  struct Row {
    int32_t code;
    int ndev;
    int length;
  } rows[] = {
      {3104, 1, 18}, {3102, 2, 26}, {3101, 4, 34}, {3119, 2, 20}, {3120, 2, 20}, {3121, 2, 20}, {3122, 2, 20},
      {3151, 1, 14}, {3115, 2, 22}, {3116, 2, 22}, {3117, 2, 22}, {3118, 2, 22}, {3125, 3, 28}, {3126, 3, 28},
      {3143, 3, 28}, {3127, 3, 28}, {3149, 2, 24}, {3150, 2, 24}, {3110, 2, 24}, {3109, 1, 16}, {3107, 4, 34},
      {3145, 4, 34}, {3108, 4, 34}, {3144, 4, 34}, {3113, 3, 28}, {3114, 2, 22}, {3111, 4, 32}, {3112, 3, 26},
      {3124, 4, 34}, {3123, 5, 43}, {3132, 3, 29}, {3152, 2, 22}, {3133, 4, 34}, {3129, 5, 40}, {3148, 5, 46},
      {3691, 3, 28}, {3157, 5, 42}, {3312, 3, 28}, {3313, 3, 28}, {3314, 3, 28}, {3315, 3, 26}, {3316, 3, 30},
      {3317, 3, 30}, {3319, 3, 30}, {3320, 3, 31}, {3324, 5, 45}, {3310, 5, 45}, {3311, 5, 45}, {3325, 5, 43},
      {3329, 4, 37}, {3339, 5, 44}, {3330, 4, 38}, {3331, 4, 38}, {3333, 5, 43}, {3201, 1, 14}, {3204, 1, 14},
      {3208, 1, 14}, {3230, 1, 14}, {3231, 1, 14}, {3232, 1, 14}, {3217, 1, 14}, {3209, 1, 14}, {3228, 1, 14},
      {3229, 1, 14}, {3505, 1, 14}, {3128, 1, 14}, {1131, 1, 14},
  };
  for (const auto& r : rows) {
    THardware_Module m(r.code, 3, 1);  // no groups: every group-driven descriptor inactive
    Record rec = Build(m, 0);
    EXPECT_EQ(rec.length, r.length) << r.code;
    EXPECT_EQ(rec.bytes[9], r.ndev) << r.code;
    // The descriptors must end before the checksum. 3201 just fits with 16 <= 16, while 3104
    // leaves 4 bytes for parameters.
    EXPECT_LE(10 + 6 * r.ndev, r.length + 2) << r.code;
    EXPECT_EQ(rec.ChecksumField(), rec.Sum()) << r.code;
  }
}

}  // namespace
