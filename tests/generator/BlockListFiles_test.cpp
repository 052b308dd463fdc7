/*
 * Builds small programs in a bench and checks the texts made from them: the block list with its
 * statistics and tables, the tab-separated SCADA list and the data text of single blocks; the last
 * tests book scratch bytes. The fixture allocates blocks into the bench's program, a test fills in
 * their data and comments, and the text functions then read the run, so everything must be in
 * place before Fb or Scada is called. Expected addresses and counts include the opening label,
 * which stands before the first block a test adds.
 */
#include <gtest/gtest.h>

#include <bit>
#include <sstream>

#include "ModulePassBench.h"
#include "generator/program/BlockData.h"
#include "generator/run/BlockListFiles.h"
#include "generator/image/ScratchBytes.h"
#include "generator/program/TextFormat.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Lists : ::testing::Test {
  TPassBench Bench;
  Lists() { Bench.Run->Map = DefaultOrvanMap(); }

  TFBProgram& P() { return Bench.Program(); }
  // Key -1 means no key, so it cannot be used as a real one. A refused allocation throws, which
  // fails the test before a null pointer is dereferenced.
  TUsedIO& Block(int type, const std::string& name, bool retentive = false, int32_t key = -1) {
    TUsedIO* b = AllocateBlock(type, retentive, key == -1 ? nullptr : &key, name, &P(), nullptr, false);
    if (!b) throw std::runtime_error("no block");
    return *b;
  }
  // The block runs once more from the table, as a commanded counter does.
  void ReEnter(const TUsedIO& b) {
    // Only the code and pointer tables grow. No data is allocated, so the new entry works on the
    // registers the block already has; bit 255 makes the pointer name a whole byte. The place at
    // NumFB must still be free.
    P().FBcode[P().NumFB] = static_cast<uint8_t>(b.FBType);
    P().FBptr[P().NumFB] = MakePointer(paR, static_cast<uint32_t>(b.RegisterAddress()), 255, &P().AreaMap);
    ++P().NumFB;
  }
  uint32_t Bit(int area, uint32_t address, int bit) { return MakePointer(area, address, bit, &P().AreaMap); }
  uint32_t Byte(int area, uint32_t address) { return MakePointer(area, address, 255, &P().AreaMap); }
  std::string Fb() const { return BlockListText(*Bench.Run); }
  std::string Scada() const { return ScadaListText(*Bench.Run); }
};

TEST_F(Lists, StatisticsHeadTheBlockList) {
  Bench.Run->RunHeader = "OXR : 1.2.3.4\n/DEBUG \n";
  Bench.Run->CodeAddress = 0x1C46;
  Block(fbBoBo, "copy");
  Block(fbTP4, "week", true);
  const std::vector<std::string> lines = Lines(Fb());
  ASSERT_GE(lines.size(), 26u);
  // The label and the copy take 4 + 10 = 14 bytes and the retentive program 217, so RAM is 231.
  // BLOCK counts the label too, and CODE is 0x1C46 in decimal.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 26),
            (std::vector<std::string>{"OXR : 1.2.3.4",
                                      "/DEBUG ",
                                      "",
                                      "------------------------",
                                      "LenDataSpaceREM     = 16382",
                                      "LenDataSpaceNoREM   = 30000",
                                      "MaxFB               = 3000",
                                      "LenFBcode           = 3000",
                                      "IndxDataSpaceNoREM  = 17112",
                                      "IndxDataSpaceREM    = 2",
                                      "ui_PTR_NoREM        = 14",
                                      "ui_PTR_REM          = 217",
                                      "TABLE ------------------",
                                      "TabDataSpaceNoREM   = 0",
                                      "TabDataSpaceREM     = 0",
                                      "TabFBcode           = 0",
                                      "TabFBptr            = 0",
                                      "USED -------------------",
                                      "RAM                 = 231",
                                      "BLOCK               = 3",
                                      "CODE                = 7238",
                                      "LABELS              = 1",
                                      "-------------------------",
                                      "      blok    | velikost",
                                      "0x00  EOC     |   0   |    0 x",
                                      "0x01  IM      |   8   |    0 x"}));
  // Type 0x00 is at index 24, so type n is at 24 + n. Type 0x39 = 57 is the last row and the
  // closing rule comes right after it.
  EXPECT_EQ(lines[24 + 57], "0x39  IFSINT  |  11   |    0 x");
  EXPECT_EQ(lines[24 + 58], "-------------------------");
}

TEST_F(Lists, ACommandedCounterOnceInTheDataTableThreeTimesInTheBlockTable) {
  const TUsedIO& counter = Block(fbCNTR, "counter", true);
  ReEnter(counter);
  ReEnter(counter);
  const std::string fb = Fb();
  // The statistics count entries in the block table, not allocations: one counter and two
  // re-entries make 3.
  EXPECT_TRUE(Has(fb, "0x18  CNTR    |   3   |    3 x\n"));
  for (const char* index : {"[002]", "[003]", "[004]"})
    EXPECT_TRUE(Has(fb, std::string(index) + " 0x18   |     3  | 0x00006002 == CNTR    : [0x00006002] %R2..%R4\n"))
        << index;
  // The code followed by two blanks and a bar is found in the data table alone: the block table
  // has three blanks there and the statistics a name.
  EXPECT_EQ(CountOf(fb, "0x18  |  "), 1);
  EXPECT_TRUE(Has(fb, "[002] 0x18  |         0 : CNTR   REM \n"));  // retentive, under the NoREM heading
  EXPECT_TRUE(Has(fb, "     tabulka DataSpaceNoREM\n     typ FB |   index   :       obsah DataSpace\n"));
}

TEST_F(Lists, ScadaRows) {
  TUsedIO& sa = Block(fbSA, "light", false, 0x01020005);
  sa.ScadaPublish = 1;
  sa.ScadaName = "Hall\tlight";
  sa.Comment = "first\r\nsecond";
  sa.HWAddress = 0x01020005;
  Block(fbPTV_Bas, "room").Comment = "room";
  const std::vector<std::string> lines = Lines(Scada());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "export\tname\tHW adress\tadress\tscada name\tcomment");
  EXPECT_EQ(lines[1], "0\tCAI\t4294967295l\t0\t\t");
  // The label's four bytes put SA at 17112 + 4 = 17116, and its 17 bytes put the next block at
  // 17133. The tab, CR and LF each become one blank, since left in they would split the columns or
  // the row.
  EXPECT_EQ(lines[2], "1\tSA\t16908293l\t17116\tHall light\tfirst  second");
  EXPECT_EQ(lines[3], "0\tPTV_BAS\t4294967295l\t17133\t\troom");
}

TEST_F(Lists, DataTextsByType) {
  TUsedIO& bobo = Block(fbBoBo, "copy");
  bobo.Comment = "note";
  TBlockData(bobo, 10).U32(0, Bit(paX, 4, 3));
  TBlockData(bobo, 10).U32(4, Bit(paR, 17200, 0));
  // A bit pointer is the area's base plus 8 * address plus bit. X 4.3 gives 4 * 8 + 3 = 35 = 0x23,
  // and R 17200.0 gives 0x30000 + 137600 = 0x51980.
  EXPECT_EQ(BlockDataText(*Bench.Run, bobo), "0x00000023 -> 0x00051980 == %X4.3 -> %R17200.0   // note ::: copy");

  TUsedIO& ifbo = Block(fbIFBO, "cmp");
  TBlockData d(ifbo, 11);
  d.U32(0, Bit(paR, 17112, 5));
  d.U32(4, Bit(paY, 2, 1));
  // The text shows in2 = 1 for this 3: a truth value, not the stored number.
  d.Byte(8, 3);
  d.Byte(9, 6);
  EXPECT_EQ(BlockDataText(*Bench.Run, ifbo),
            "ptrg = 0x000516C5, pin1 = 0x00010011, in2 = 1, fce = 6 *** trg = %R17112.5, in1 = %Y2.1");

  TUsedIO& bo32 = Block(fbBo32, "value");
  TBlockData v(bo32, 13);
  v.U32(0, Bit(paR, 17112, 0));
  v.Real(4, 21.25f);
  v.U32(8, Byte(paR, 100));
  // The four bytes at offset 4 appear as hex, integer and float. 21.25 lies halfway between two
  // one-decimal values and prints as 21.2.
  EXPECT_EQ(BlockDataText(*Bench.Run, bo32),
            Fmt("pin = 0x000516C0, pout = 0x%08X , val = 0x%08X *** pin = %%R17112.0, pout = %%R100  = (int)%i "
                "(float)21.2",
                Byte(paR, 100), std::bit_cast<uint32_t>(21.25f), std::bit_cast<int32_t>(21.25f)));

  TUsedIO& if32 = Block(fbIF32, "real");
  TBlockData f(if32, 14);
  f.U32(4, Byte(paS, 10));
  f.Real(8, -1.5f);
  f.Byte(12, 2);
  // Offset 0 was not filled, and pointer 0 is a real place, so the trigger reads as X 0.0.
  EXPECT_EQ(BlockDataText(*Bench.Run, if32),
            Fmt("ptrg = 0x00000000, pin1 = 0x%08X, in2 = -1.500000, fce = 2 *** trg = %%X0.0, in1 = %%S10",
                Byte(paS, 10)));

  TUsedIO& hw = Block(fbHWLAr, "hw");
  TBlockData(hw, 6).U32(1, static_cast<uint32_t>(-7));
  EXPECT_EQ(BlockDataText(*Bench.Run, hw), "-7");

  TUsedIO& taw = Block(fbTAW, "weekly", true);
  TBlockData t(taw, 29);
  t.U32(0, 3600000);
  t.U32(4, 60000);
  t.Byte(9, 0x7F);
  EXPECT_EQ(BlockDataText(*Bench.Run, taw), "tac = 3600000, tol = 60000, cfg.day = 0x7F ");

  TUsedIO& dmr = Block(fbDMR, "dimmer", false, 0x7777);  // a module the project does not have
  TBlockData m(dmr, 75);
  m.U32(10, 1000);
  m.U32(26, static_cast<uint32_t>(-1));
  // Without the module there is nothing to put before the colon. The times print signed, so
  // 0xFFFFFFFF reads -1.
  EXPECT_EQ(BlockDataText(*Bench.Run, dmr), " : tmRON=1000, tmROFF=0, tmBRG=0, tmAOFF=0, tmTOFF=-1");

  EXPECT_EQ(BlockDataText(*Bench.Run, Block(fbCMP2, "none")), "");
  EXPECT_EQ(PointerText(P(), 0xFFFFFFF0u, false), "??");
}

TEST_F(Lists, ScratchBytesAreDistinctFreeBytesTakenAtOnce) {
  TFBProgram& p = P();
  const uint32_t end = 17112u + p.ui_PTR_NoREM;
  // Not with a hard map: nothing is free below the used length; with one, the bytes marked taken.
  p.HardMap[end + 1] = 0xFF;
  std::vector<uint32_t> bytes;
  ASSERT_TRUE(BookScratchBytes(p, 3, bytes));
  EXPECT_EQ(bytes, (std::vector<uint32_t>{end, end + 2, end + 3}));
  for (uint32_t b : bytes) EXPECT_EQ(p.HardMap[b], 0xFF);
  EXPECT_EQ(p.ui_PTR_NoREM, end - 17112u + 3);
  // Asked again for more, the first keep their bytes.
  ASSERT_TRUE(BookScratchBytes(p, 4, bytes));
  EXPECT_EQ(bytes, (std::vector<uint32_t>{end, end + 2, end + 3, end + 4}));
  // The count is the total wanted, not an addition: going from 3 to 4 took one byte, and asking
  // for 2 with 4 held neither takes nor drops one.
  ASSERT_TRUE(BookScratchBytes(p, 2, bytes));
  EXPECT_EQ(bytes.size(), 4u);
}

TEST_F(Lists, NoScratchLeavesTheUsedLengthAlone) {
  const uint16_t before = P().ui_PTR_NoREM;
  const auto map = P().HardMap;
  EXPECT_EQ(BookRunScratchBytes(*Bench.Run), TPhaseResult::Continue);
  EXPECT_EQ(P().ui_PTR_NoREM, before);
  EXPECT_EQ(P().HardMap, map);
  EXPECT_TRUE(Bench.Run->ScratchBytes.empty());
}

TEST_F(Lists, NoFreeScratchByteEndsTheRun) {
  TFBProgram& p = P();
  // Marks everything from the first unused byte as taken except the last of the 30000, so the one
  // free byte is 17112 + 29999 and a request for two cannot be met.
  std::fill_n(p.HardMap.begin() + 17112 + p.ui_PTR_NoREM, 30000 - p.ui_PTR_NoREM - 1, 0xFF);
  Bench.Run->DirectControlBytes = 2;
  EXPECT_EQ(BookRunScratchBytes(*Bench.Run), TPhaseResult::EndRun);
  // The byte that was found stays in the list although the run ends.
  EXPECT_EQ(Bench.Run->ScratchBytes, (std::vector<uint32_t>{17112u + 29999u}));
  EXPECT_TRUE(Has(p.Refusal, "scratch"));
}

}  // namespace
