/*
 * Runs the builders of point-bound blocks on a bench program and checks what they leave in the
 * block list, the data space and the call tables. A builder makes a pair: the working block and a
 * copy block that ties it to the process image. For inputs the copy comes first, in the main
 * table, so the block works on fresh values; for outputs the block comes first, in the tail table,
 * and the copy passes its result on. Builders search for an existing block before making one, and
 * a build run can record the block in the group's point.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BuilderBench.h"

namespace {

// Default layout: the non-retentive space starts at register 17112, area R at 24576; nothing is
// reserved in it, so the first block of a run lies at 17112.
constexpr int32_t kFirst = 17112;
// Register addresses count from the start of area R, while the pointers stored in blocks are
// absolute. Register 17112 is therefore byte 24576 + 17112 = 41688, and a bit pointer is the byte
// address times eight plus the bit number.
constexpr uint32_t kRBase = 24576;

using TPointBuilder = std::function<TUsedIO*(TFBProgram*, TZarizeni*, const TIOAddress*)>;

// One builder with the block order it must leave behind. The lambdas in Make bring builders with
// different parameter lists to one signature, so a single loop can drive them.
struct TPairCase {
  const char* Builder;
  int Kind;
  TPointBuilder Make;
  std::vector<int> Order;  // FBList after the call
  // True when both blocks are called from the tail table, false for the main table. The other
  // table must then stay empty.
  bool Tail;
};

const std::vector<TPairCase>& PairCases() {
  static const std::vector<TPairCase> cases = {
      {"IM", ikDI, [](auto p, auto g, auto r) { return MakeIMBlock(p, g, r, "n", "c", -1); }, {fbBoBo, fbIM}, false},
      {"THM", ikTHERM, [](auto p, auto g, auto r) { return MakeTHMBlock(p, g, nullptr, r, "n", "c"); },
       {fbReRe, fbTHM}, false},
      {"SA", ikDO, [](auto p, auto g, auto r) { return MakeSABlock(p, g, r, "n", false); }, {fbSA, fbBoBo}, true},
      {"SA inverted", ikDO, [](auto p, auto g, auto r) { return MakeSABlock(p, g, r, "n", true); }, {fbSA, fbBOBON},
       true},
      {"DMR", ikAO, [](auto p, auto g, auto r) { return MakeDMRBlock(p, g, r, "n"); }, {fbDMR, fbReRe}, true},
      {"DMR2", ikAO, [](auto p, auto g, auto r) { return MakeDMR2Block(p, g, r, "n"); }, {fbDMR2, fbReRe}, true},
  };
  return cases;
}

// Each case gets a fresh bench, so the block list and the call table can be compared as a whole.
// Both blocks of a pair must carry the point's file value as IOAddress and refer to the
// non-retentive data space.
TEST(PointBuilders, PairOrderTableAndKey) {
  for (const auto& c : PairCases()) {
    SCOPED_TRACE(c.Builder);
    TBuilderBench bench;
    auto group = TBuilderBench::Group(c.Kind, 8, paY, 100);
    const TIOAddress ref = TIOAddress::Make(0x0102, 3, 2);
    TUsedIO* block = c.Make(&bench.Program, group.get(), &ref);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(bench.Types(), c.Order);
    EXPECT_EQ(c.Tail ? bench.TailTable() : bench.MainTable(), c.Order);
    EXPECT_TRUE(c.Tail ? bench.MainTable().empty() : bench.TailTable().empty());
    for (const auto& b : bench.Program.FBList) {
      EXPECT_EQ(b->IOAddress, ref.FileValue());
      EXPECT_EQ(b->DataImage, bench.Program.DataSpaceNoREM.data());
    }
    // The builder returns the working block, not the copy. With a copy type in front that is entry
    // 1, as in {fbBoBo, fbIM}; otherwise it is entry 0, as in {fbSA, fbBoBo}.
    EXPECT_EQ(block->FBType, c.Order[c.Order.front() == fbBoBo || c.Order.front() == fbReRe ? 1 : 0]);
    // Found again: the same block, nothing new.
    EXPECT_EQ(c.Make(&bench.Program, group.get(), &ref), block);
    EXPECT_EQ(bench.Program.FBList.size(), 2u);
    EXPECT_FALSE(RunRefused(bench.Program));
  }
}

TEST(PointBuilders, InputBlockWiring) {
  TBuilderBench bench;
  auto group = TBuilderBench::Group(ikDI, 8, paX, 10);
  const TIOAddress ref = TIOAddress::Make(0x0102, 1, 5);
  // Index 0 of the data space is register 17112. The copy block takes ten bytes, so the IM starts
  // at index 10 and its byte 1 is index 11. This has to be written before the builder runs,
  // because the test is about bits that are already there.
  bench.Program.DataSpaceNoREM[10 + 1] = 0xFE;  // the IM's Cfg byte as earlier data left it
  TUsedIO* im = MakeIMBlock(&bench.Program, group.get(), &ref, "n", "door", -1);
  ASSERT_NE(im, nullptr);
  const TUsedIO& copy = bench.Program.FBList[0];
  EXPECT_EQ(copy.RegisterAddress(), kFirst);
  EXPECT_EQ(im->RegisterAddress(), kFirst + 10);
  EXPECT_EQ(bench.U32(copy, 0), 10u * 8 + 5);                     // X 10.5
  // The copy moves a single bit, so its target is the IM's byte address times eight: (24576 +
  // 17122) * 8 = 333584.
  EXPECT_EQ(bench.U32(copy, 4), (kRBase + kFirst + 10) * 8);       // IM byte 0 bit 0
  EXPECT_EQ(bench.Byte(copy, 9), 0x04);                            // as the allocator left it
  // 0xFE is 1111 1110; with bit 0 set and bit 2 cleared it becomes 1111 1011, which is 0xFB. A
  // builder that stored the whole byte would lose the upper bits.
  EXPECT_EQ(bench.Byte(*im, 1), 0xFB);  // Act set, bit 2 cleared, the caller's bits kept
  EXPECT_EQ(copy.Comment, "door");
  EXPECT_EQ(im->Comment, "door");
  EXPECT_EQ(im->Name, "n");
}

// The IM is made in every case, but the point gets its record only when the group is a binary
// input and the run is a build run.
TEST(PointBuilders, InputBlockRecordsOnlyForBinaryInputs) {
  struct TCase {
    const char* What;
    int Kind;
    int Bit;
    bool BuildRun;
    bool Records;
    // Bit address the copy reads. Bit -1 takes the IO number of the reference, 10 * 8 + 5 = 85. A
    // fixed bit may run past its byte: bit 12 is bit 4 of byte 11, so 11 * 8 + 4 = 92. For area Y
    // the base 8192 is added before multiplying.
    uint32_t Pin;  // X 10 for the binary input, Y 200 for the temporary group
  };
  const TCase cases[] = {
      {"binary input, own bit", ikDI, -1, true, true, 10 * 8 + 5},
      {"binary input, fixed bit 12", ikDI, 12, true, true, 11 * 8 + 4},
      {"temporary group over a dimmer, bit 0", ikNone, 0, true, false, (8192 + 200) * 8},
      {"tamper input", ikTAMPER, -1, true, false, 10 * 8 + 5},
      {"binary input in a counting run", ikDI, -1, false, false, 10 * 8 + 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TBuilderBench bench(c.BuildRun);
    auto group = c.Kind == ikNone ? TBuilderBench::Group(ikNone, 0, paY, 200) : TBuilderBench::Group(c.Kind, 8, paX, 10);
    const TIOAddress ref = TIOAddress::Make(0x0102, 1, 5);
    TUsedIO* im = MakeIMBlock(&bench.Program, group.get(), &ref, "", "", c.Bit);
    ASSERT_NE(im, nullptr);
    EXPECT_EQ(bench.U32(bench.Program.FBList[0], 0), c.Pin);
    // The record belongs to the point the reference names, IO 5, even when a fixed bit such as 12
    // selects another pin.
    const TIOZarizeni& point = group->Points[5];
    EXPECT_EQ(point.FBType, c.Records ? fbIM : 0);
    EXPECT_EQ(point.FBAddress, c.Records ? im->RegisterAddress() : 0);
  }
}

// With a reference the block is found by its key and the name plays no part. Without one IOAddress
// is -1 and the name decides: asking again for "room" returns the same block, asking for "hall"
// makes another.
TEST(PointBuilders, ThermometerWithAndWithoutReference) {
  TDataTeplomer record;
  record.HighTemp = 30.5f;
  record.LowTemp = -4.0f;
  record.Hysteresis = 1.5f;
  record.Offset = 7.0f;  // goes to the module record, never into the block
  struct TCase {
    const char* What;
    bool WithRef;
    uint32_t Source;      // X 40 + 4 x IO, or the group address itself
    bool FoundByOtherName;  // a second call with another name finds the block
  };
  const TCase cases[] = {
      {"with a reference", true, 40 + 4 * 3, true},
      {"without a reference", false, 40, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TBuilderBench bench;
    auto group = TBuilderBench::Group(ikTHERM, 4, paX, 40);
    const TIOAddress ref = TIOAddress::Make(0x0102, 2, 3);
    const TIOAddress* r = c.WithRef ? &ref : nullptr;
    TUsedIO* thm = MakeTHMBlock(&bench.Program, group.get(), &record, r, "room", "living");
    ASSERT_NE(thm, nullptr);
    const TUsedIO& copy = bench.Program.FBList[0];
    // A temperature takes four bytes in the image, so IO 3 is read from 40 + 4 * 3 = 52. The
    // pointers of this copy are byte addresses, without the factor eight used for bits.
    EXPECT_EQ(bench.U32(copy, 0), c.Source);
    EXPECT_EQ(bench.U32(copy, 4), kRBase + thm->RegisterAddress());
    EXPECT_EQ(bench.Real(*thm, 4), 30.5f);
    EXPECT_EQ(bench.Real(*thm, 8), -4.0f);
    EXPECT_EQ(bench.Real(*thm, 12), 1.5f);
    EXPECT_EQ(bench.Real(*thm, 16), 0.0f);
    EXPECT_EQ(thm->Comment, "living");
    // Only the thermometer block carries the comment, whereas the IM builder gives it to both
    // blocks.
    EXPECT_EQ(copy.Comment, "");
    EXPECT_EQ(thm->IOAddress, c.WithRef ? ref.FileValue() : -1);
    EXPECT_EQ(group->Points[3].FBType, c.WithRef ? fbTHM : 0);
    EXPECT_EQ(MakeTHMBlock(&bench.Program, group.get(), &record, r, "room", "") == thm, true);
    EXPECT_EQ(MakeTHMBlock(&bench.Program, group.get(), &record, r, "hall", "") == thm, c.FoundByOtherName);
  }
}

// A null record is accepted. Nothing is written for the limits then, so the first twenty bytes,
// with the reals at 4, 8 and 12, keep the zeros of a fresh data space.
TEST(PointBuilders, ThermometerWithoutRecordLeavesLimits) {
  TBuilderBench bench;
  auto group = TBuilderBench::Group(ikTHERM, 1, paX, 40);
  TUsedIO* thm = MakeTHMBlock(&bench.Program, group.get(), nullptr, nullptr, "t", "");
  ASSERT_NE(thm, nullptr);
  EXPECT_EQ(bench.Bytes(*thm, 0, 20), std::vector<uint8_t>(20, 0));
}

TEST(PointBuilders, SwitchLayoutLittleEndian) {
  TBuilderBench bench;
  auto group = TBuilderBench::Group(ikDO, 8, paY, 100);
  const TIOAddress ref = TIOAddress::Make(0x0102, 4, 3);
  TUsedIO* sa = MakeSABlock(&bench.Program, group.get(), &ref, "", false);
  ASSERT_NE(sa, nullptr);
  EXPECT_EQ(sa->RegisterAddress(), kFirst);
  // Bytes 1 to 4 and 5 to 8 both hold 5000, which is 0x1388, low byte first.
  EXPECT_EQ(bench.Bytes(*sa, 0, 10), (std::vector<uint8_t>{0, 0x88, 0x13, 0, 0, 0x88, 0x13, 0, 0, 0}));
  const TUsedIO& copy = bench.Program.FBList[1];
  // The source 0x00051710 is bit 0 of the switch's byte 10: (24576 + 17112 + 10) * 8 = 333584. The
  // target 0x00010323 is Y 100.3: (8192 + 100) * 8 + 3 = 66339.
  EXPECT_EQ(bench.Bytes(copy, 0, 8), (std::vector<uint8_t>{0x10, 0x17, 0x05, 0x00, 0x23, 0x03, 0x01, 0x00}));
  EXPECT_EQ(bench.Program.TailFBptr[0], kRBase + kFirst);
  EXPECT_EQ(sa->Comment, "");
  EXPECT_EQ(copy.Comment, "");
}

// The second call finds the switch by its reference, so it neither adds a copy block nor changes
// the type of the first one. The inversion asked for first stays in force, whatever later callers
// pass.
TEST(PointBuilders, SwitchTwiceKeepsTheFirstCopyBlock) {
  struct TCase {
    bool FirstInverted;
    bool SecondInverted;
    int CopyType;
  };
  const TCase cases[] = {{false, true, fbBoBo}, {true, false, fbBOBON}, {false, false, fbBoBo}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FirstInverted);
    TBuilderBench bench;
    auto group = TBuilderBench::Group(ikDO, 8, paY, 100);
    const TIOAddress ref = TIOAddress::Make(0x0102, 4, 0);
    TUsedIO* first = MakeSABlock(&bench.Program, group.get(), &ref, "a", c.FirstInverted);
    TUsedIO* second = MakeSABlock(&bench.Program, group.get(), &ref, "b", c.SecondInverted);
    EXPECT_EQ(first, second);
    EXPECT_EQ(bench.Types(), (std::vector<int>{fbSA, c.CopyType}));
    EXPECT_EQ(bench.Program.TailFBCount, 2);
  }
}

// Negation is done by choosing another source bit in the switch's byte 10: bit 0 normally, bit 1
// when the output's record asks for it. The target stays Y 100.6. A point without a record counts
// as not negated.
TEST(PointBuilders, NegatedOutputTakesBitOne) {
  struct TCase {
    const char* What;
    bool HasRecord;
    bool Negated;
    int Bit;
  };
  const TCase cases[] = {{"plain", true, false, 0}, {"negated", true, true, 1}, {"no record", false, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TBuilderBench bench;
    auto group = TBuilderBench::Group(ikDO, 8, paY, 100);
    if (c.HasRecord)
      group->Points[6].Data.As<TDataDO>()->Negated = c.Negated;
    else
      group->Points[6].Data.Reset();
    const TIOAddress ref = TIOAddress::Make(0x0102, 4, 6);
    TUsedIO* sa = MakeSABlock(&bench.Program, group.get(), &ref, "", false);
    ASSERT_NE(sa, nullptr);
    EXPECT_EQ(bench.U32(bench.Program.FBList[1], 0), bench.BlockBit(*sa, 10, c.Bit));
    EXPECT_EQ(bench.U32(bench.Program.FBList[1], 4), bench.Bit(paY, 100, 6));
  }
}

TEST(PointBuilders, DimmerTakesTheOutputSettings) {
  TBuilderBench bench;
  auto group = TBuilderBench::Group(ikAO, 4, paY, 200);
  TDataAO& ao = *group->Points[2].Data.As<TDataAO>();
  ao.MinLevel = 10.0f;
  ao.MaxLevel = 90.0f;
  ao.RampUpMs = 1000;
  ao.RampDownMs = 2000;
  ao.LevelChangeMs = 3000;
  // Four different bytes, so a wrong byte order shows up in the comparison below.
  ao.AutoOffMs = 0x01020304;
  ao.DelayedOffMs = 5000;
  const TIOAddress ref = TIOAddress::Make(0x0102, 5, 2);
  TUsedIO* dmr = MakeDMRBlock(&bench.Program, group.get(), &ref, "d");
  ASSERT_NE(dmr, nullptr);
  // Two reals start at offset 2: 10.0 is 0x41200000 and 90.0 is 0x42B40000, low byte first. The
  // five times follow from offset 10 as 32-bit values, in the order they are set above.
  EXPECT_EQ(bench.Bytes(*dmr, 2, 8), (std::vector<uint8_t>{0, 0, 0x20, 0x41, 0, 0, 0xB4, 0x42}));
  EXPECT_EQ(bench.Bytes(*dmr, 10, 20), (std::vector<uint8_t>{0xE8, 0x03, 0, 0, 0xD0, 0x07, 0, 0, 0xB8, 0x0B, 0, 0,
                                                              0x04, 0x03, 0x02, 0x01, 0x88, 0x13, 0, 0}));
  const TUsedIO& copy = bench.Program.FBList[1];
  // The copy reads byte 39 of the dimmer and writes the third output: at four bytes each, IO 2
  // lies 8 bytes past the group's address.
  EXPECT_EQ(bench.U32(copy, 0), kRBase + kFirst + 39);
  EXPECT_EQ(bench.U32(copy, 4), 8192u + 200 + 8);
  EXPECT_EQ(copy.Name, "d");
  EXPECT_EQ(group->Points[2].FBType, fbDMR);
  EXPECT_EQ(group->Points[2].FBAddress, kFirst);
}

// The name goes to the copy block and the drive's own name stays empty. A search for the drive by
// name would therefore miss it, and the reference has to serve as the key.
TEST(PointBuilders, AnalogDriveLayout) {
  TBuilderBench bench;
  auto group = TBuilderBench::Group(ikAO, 4, paY, 200);
  const TIOAddress ref = TIOAddress::Make(0x0102, 5, 1);
  TUsedIO* dmr2 = MakeDMR2Block(&bench.Program, group.get(), &ref, "drive");
  ASSERT_NE(dmr2, nullptr);
  EXPECT_EQ(bench.Byte(*dmr2, 4), 0x01);
  // 0.1 as a real is 0x3DCCCCCD, stored low byte first.
  EXPECT_EQ(bench.Bytes(*dmr2, 21, 4), (std::vector<uint8_t>{0xCD, 0xCC, 0xCC, 0x3D}));
  EXPECT_EQ(dmr2->Name, "");
  const TUsedIO& copy = bench.Program.FBList[1];
  EXPECT_EQ(copy.Name, "drive");
  EXPECT_EQ(bench.U32(copy, 0), kRBase + kFirst + 25);
  EXPECT_EQ(bench.U32(copy, 4), 8192u + 200 + 4);
  EXPECT_EQ(group->Points[1].FBType, fbDMR2);
  // Found by its key whatever name the caller gives.
  EXPECT_EQ(MakeDMR2Block(&bench.Program, group.get(), &ref, "other"), dmr2);
}

// The point already carries a type and an address, and with the hard map on the block must land
// there again instead of at the first free register. The copy block has no recorded place, so it
// takes register 17112, which the main block has left free.
TEST(PointBuilders, HardMapKeepsTheRecordedAddressOfTheMainBlock) {
  struct TCase {
    const char* Builder;
    int Kind;
    int Type;
    TPointBuilder Make;
  };
  const TCase cases[] = {
      {"SA", ikDO, fbSA, [](auto p, auto g, auto r) { return MakeSABlock(p, g, r, "", false); }},
      {"DMR", ikAO, fbDMR, [](auto p, auto g, auto r) { return MakeDMRBlock(p, g, r, ""); }},
      {"DMR2", ikAO, fbDMR2, [](auto p, auto g, auto r) { return MakeDMR2Block(p, g, r, ""); }},
  };
  constexpr int32_t kRecorded = 20000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Builder);
    TBuilderBench bench(true, true);
    auto group = TBuilderBench::Group(c.Kind, 4, paY, 300);
    group->Points[1].FBType = c.Type;
    group->Points[1].FBAddress = kRecorded;
    const TIOAddress ref = TIOAddress::Make(0x0102, 5, 1);
    TUsedIO* block = c.Make(&bench.Program, group.get(), &ref);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->RegisterAddress(), kRecorded);
    EXPECT_EQ(bench.Program.FBList[1].RegisterAddress(), kFirst);  // the copy block, placed anew
    EXPECT_EQ(group->Points[1].FBAddress, kRecorded);
    EXPECT_EQ(bench.Program.HardMap[kRecorded], 0xFF);
  }
}

// Register 20000 is on record in both cases and must be ignored: a recorded address counts only
// for a real group in a build run. The switch goes to the first free register instead.
TEST(PointBuilders, HardMapLeavesTemporaryGroupsAndCountingRunsAlone) {
  struct TCase {
    const char* What;
    int Kind;
    bool BuildRun;
  };
  const TCase cases[] = {{"temporary group", ikNone, true}, {"counting run", ikDO, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TBuilderBench bench(c.BuildRun, true);
    auto group = TBuilderBench::Group(c.Kind, 4, paS, 59);
    group->Points[0].FBType = fbSA;
    group->Points[0].FBAddress = 20000;
    const TIOAddress ref = TIOAddress::Make(0xFFFF, 0xFF, 0);
    TUsedIO* sa = MakeSABlock(&bench.Program, group.get(), &ref, "{SA for siren}", true);
    ASSERT_NE(sa, nullptr);
    EXPECT_EQ(sa->RegisterAddress(), kFirst);
    // Area S starts at 16384, so IO 0 of this group is bit (16384 + 59) * 8 = 131544.
    EXPECT_EQ(bench.U32(bench.Program.FBList[1], 4), (16384u + 59) * 8);
  }
}

// A counting run must leave the points as they were, or the build run after it would start from
// changed records.
TEST(PointBuilders, CountingRunChangesNoPoint) {
  struct TCase {
    const char* Builder;
    int Kind;
    TPointBuilder Make;
  };
  const TCase cases[] = {
      {"IM", ikDI, [](auto p, auto g, auto r) { return MakeIMBlock(p, g, r, "", "", -1); }},
      {"THM", ikTHERM, [](auto p, auto g, auto r) { return MakeTHMBlock(p, g, nullptr, r, "", ""); }},
      {"SA", ikDO, [](auto p, auto g, auto r) { return MakeSABlock(p, g, r, "", false); }},
      {"DMR", ikAO, [](auto p, auto g, auto r) { return MakeDMRBlock(p, g, r, ""); }},
      {"DMR2", ikAO, [](auto p, auto g, auto r) { return MakeDMR2Block(p, g, r, ""); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Builder);
    for (bool buildRun : {false, true}) {
      TBuilderBench bench(buildRun);
      auto group = TBuilderBench::Group(c.Kind, 4, paY, 300);
      // A type and an address that none of these builders would produce, so a write to the point
      // cannot go unnoticed. The pass with buildRun true shows that the same call does replace
      // them.
      group->Points[2].FBType = fbCNTR;
      group->Points[2].FBAddress = 777;
      const TIOAddress ref = TIOAddress::Make(0x0102, 5, 2);
      TUsedIO* block = c.Make(&bench.Program, group.get(), &ref);
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(group->Points[2].FBType, buildRun ? block->FBType : fbCNTR);
      EXPECT_EQ(group->Points[2].FBAddress, buildRun ? block->RegisterAddress() : 777);
    }
  }
}

// BuildRun follows the link: a non-null link sets it and a null link clears it again. Code that
// records points relies on this flag.
TEST(PointBuilders, SetLinkMakesABuildRun) {
  TFBProgram program;
  EXPECT_FALSE(program.BuildRun);
  auto* link = reinterpret_cast<TPLCCommThread*>(&program);  // never used, only held
  program.SetLink(link);
  EXPECT_TRUE(program.BuildRun);
  EXPECT_EQ(program.Link, link);
  program.SetLink(nullptr);
  EXPECT_FALSE(program.BuildRun);
}

}  // namespace
