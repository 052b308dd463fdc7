/*
 * Tests how function blocks get their place in a program: setup of the data spaces, the search for
 * free bytes, allocation and lookup. Allocation has two modes. Bump mode hands out addresses in
 * sequence, while hard-map mode searches a byte map for a gap, or reuses the address a point
 * remembers. Both modes share the block tables, the label counter and the block list that
 * FindBlock answers from. Most tests use a deliberately tiny layout, so limits are reached with a
 * few blocks and offsets can be worked out by hand.
 */
#include "generator/program/Plc_program.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int32_t kNoRemStart = 1000;
constexpr int32_t kNoRemLength = 100;
constexpr int32_t kRemStart = 2000;
constexpr int32_t kRemLength = 50;

// Two separate spaces, 1000 to 1099 for ordinary data and 2000 to 2049 for retentive data, so an
// address alone tells which space a block went into.
TFBProgramLayout SmallLayout(int32_t maxFB = 10) {
  TFBProgramLayout l;
  l.IndxDataSpaceNoREM = kNoRemStart;
  l.LenDataSpaceNoREM = kNoRemLength;
  l.IndxDataSpaceREM = kRemStart;
  l.LenDataSpaceREM = kRemLength;
  l.MaxFB = maxFB;
  l.FirstLabel = 500;
  return l;
}

// A point as it looks when an earlier block's type and register address are already recorded in
// it.
TIOZarizeni Remembered(int32_t type, int32_t address) {
  TIOZarizeni p;
  p.FBType = type;
  p.FBAddress = address;
  return p;
}

struct Program {
  TFBProgram p;
  explicit Program(int32_t maxFB = 10, bool hardMap = false) {
    EXPECT_TRUE(SetupFBProgram(p, SmallLayout(maxFB)));
    // Setup fills the hard map in either mode; this flag only selects whether allocation uses it.
    p.UseHardMap = hardMap;
  }
  // Returns null when the block is refused. The arguments stand in a different order from
  // AllocateBlock, with the rarely needed key and name last.
  TUsedIO* Alloc(int type, bool retentive = false, TIOZarizeni* point = nullptr, bool tail = false,
                 const int32_t* key = nullptr, const std::string& name = "") {
    return AllocateBlock(type, retentive, key, name, &p, point, tail);
  }
};

TEST(FBTypeTable, NamesAndSizes) {
  EXPECT_STREQ(FBTypeNames[fbEOC], "EOC    ");
  EXPECT_STREQ(FBTypeNames[fbPTV_Bas], "PTV_Bas");
  EXPECT_STREQ(FBTypeNames[fbIFSINT], "IFSINT ");
  // Names are padded with blanks to seven characters, so a new entry has to be padded too.
  for (int t = 0; t < kFBTypeCount; ++t) EXPECT_EQ(std::strlen(FBTypeNames[t]), 7u) << t;
  EXPECT_EQ(FBTypeDefaultDataSize(fbTP2), 342);
  EXPECT_EQ(FBTypeDefaultDataSize(fbcai), 0);
  EXPECT_EQ(FBTypeDefaultDataSize(fbIFSINT), 11);
  EXPECT_EQ(FBTypeDefaultDataSize(58), 0);
  EXPECT_TRUE(FBTypeIsRetentive(fbCNTR));
  EXPECT_FALSE(FBTypeIsRetentive(fbSA));
  EXPECT_TRUE(FBTypeIsTail(fbBOBON));
  EXPECT_TRUE(FBTypeIsCode(fbVOICE));
}

TEST(TUsedIO, CreationDefaults) {
  int32_t key = 0x01020304;
  TUsedIO b(fbcai, &key, "str_IL");
  EXPECT_EQ(b.IOAddress, key);
  EXPECT_EQ(b.FBType, fbcai);
  EXPECT_EQ(b.Name, "str_IL");
  EXPECT_EQ(b.DataImage, nullptr);
  EXPECT_EQ(b.HWAddress, -1);
  EXPECT_EQ(b.HeatSourceTime, 5000);
  EXPECT_EQ(b.HeatSource, 0);
  EXPECT_FALSE(b.GroupLists.AnyPresent());
  const TUsedIO& cb = b;
  // Reading through the const view leaves the slot absent. Index 19 is the last valid one, and 20
  // throws.
  EXPECT_FALSE(cb.GroupLists[19].has_value());
  b.GroupLists[17].emplace().push_back(TInstrukce{.Op = 12, .Kind = 3, .Operand = 0x30000});
  EXPECT_TRUE(b.GroupLists.AnyPresent());
  EXPECT_EQ(cb.GroupLists[17]->size(), 1u);
  EXPECT_THROW(b.GroupLists[20], std::out_of_range);
  EXPECT_EQ(TUsedIO(fbIM, nullptr, "").IOAddress, -1);
  TInstrukce i{.Op = 1, .Kind = 0x400, .Operand = -1, .Scratch = 3};
  b.Code1.push_back(i);
  EXPECT_EQ(b.Code1.front().Scratch, 3);
}

TEST(SetupFBProgram, HardMapAndRefusedLayouts) {
  Program pr;
  EXPECT_EQ(pr.p.HardMap.size(), kHardMapSize);
  // In the map 0xFF means taken and 0 means free. Everything outside the data spaces is marked
  // taken, so a search can't leave them.
  EXPECT_EQ(pr.p.HardMap[kNoRemStart - 1], 0xFF);
  EXPECT_EQ(pr.p.HardMap[kNoRemStart], 0);
  EXPECT_EQ(pr.p.HardMap[kNoRemStart + kNoRemLength - 1], 0);
  EXPECT_EQ(pr.p.HardMap[kNoRemStart + kNoRemLength], 0xFF);
  EXPECT_EQ(pr.p.HardMap[kHardMapSize - 1], 0xFF);
  TFBProgram q;
  auto bad = SmallLayout();
  bad.LenDataSpaceNoREM = 0x10000;
  EXPECT_FALSE(SetupFBProgram(q, bad));
  // Starts again from a valid layout, so that the negative start is the only reason for refusal.
  bad = SmallLayout();
  bad.IndxDataSpaceREM = -1;
  EXPECT_FALSE(SetupFBProgram(q, bad));
}

TEST(FindFreeBytes, Limits) {
  std::vector<uint8_t> map(kHardMapSize, 0xFF);
  uint32_t found = 0;
  std::fill(map.begin() + 10, map.begin() + 20, 0);
  EXPECT_FALSE(FindFreeBytes(map.data(), 0, 100, 4, &found));   // start 0
  EXPECT_FALSE(FindFreeBytes(map.data(), 5, 100, 0, &found));   // count 0
  EXPECT_FALSE(FindFreeBytes(nullptr, 5, 100, 4, &found));
  EXPECT_FALSE(FindFreeBytes(map.data(), 5, 100, 4, nullptr));
  ASSERT_TRUE(FindFreeBytes(map.data(), 5, 100, 10, &found));
  EXPECT_EQ(found, 10u);
  // The end is exclusive: ten bytes from 10 occupy 10 to 19, which fits an end of 20 but not one
  // of 19.
  EXPECT_TRUE(FindFreeBytes(map.data(), 5, 20, 10, &found));    // last byte 19 lies before end
  EXPECT_FALSE(FindFreeBytes(map.data(), 5, 19, 10, &found));   // would reach the end address
  EXPECT_FALSE(FindFreeBytes(map.data(), 5, 100, 11, &found));
  // Leaves 10 to 13 and 15 to 19 free, so five bytes go to 15 and four go to 10.
  map[14] = 0xFF;  // splits the run: the first that fits wins
  ASSERT_TRUE(FindFreeBytes(map.data(), 5, 100, 5, &found));
  EXPECT_EQ(found, 15u);
  ASSERT_TRUE(FindFreeBytes(map.data(), 5, 100, 4, &found));
  EXPECT_EQ(found, 10u);
  // Nothing at or beyond 131072, whatever the end says.
  std::fill(map.end() - 3, map.end(), 0);
  EXPECT_FALSE(FindFreeBytes(map.data(), kHardMapSize - 3, kHardMapSize + 10, 4, &found));
  ASSERT_TRUE(FindFreeBytes(map.data(), kHardMapSize - 3, kHardMapSize + 10, 3, &found));
  EXPECT_EQ(found, kHardMapSize - 3);
}

TEST(AllocateBlock, BumpModePlacesInOrderAndFillsTheTables) {
  Program pr;
  auto* a = pr.Alloc(fbIM);
  auto* b = pr.Alloc(fbTHM, false, nullptr, true);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->DataOffset, 0);
  EXPECT_EQ(b->DataOffset, 8);
  EXPECT_EQ(a->SpaceBase, kNoRemStart);
  EXPECT_EQ(a->DataImage, pr.p.DataSpaceNoREM.data());
  // Tail blocks have their own code and pointer tables but draw on the same data space: 8 bytes
  // for the first block plus 25 for the tail block.
  EXPECT_EQ(pr.p.ui_PTR_NoREM, 8 + 25);
  EXPECT_EQ(pr.p.NumFB, 1);
  EXPECT_EQ(pr.p.TailFBCount, 1);
  EXPECT_EQ(pr.p.FBcode[0], fbIM);
  EXPECT_EQ(pr.p.FBptr[0], MakePointer(paR, kNoRemStart, 255, &pr.p.AreaMap));
  EXPECT_EQ(pr.p.TailFBcode[0], fbTHM);
  EXPECT_EQ(pr.p.TailFBptr[0], MakePointer(paR, kNoRemStart + 8, 255, &pr.p.AreaMap));
  auto* r = pr.Alloc(fbCNTR, true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->SpaceBase, kRemStart);
  EXPECT_EQ(r->DataImage, pr.p.DataSpaceREM.data());
  EXPECT_EQ(pr.p.ui_PTR_REM, 3);
  ASSERT_EQ(pr.p.FBList.size(), 3u);
  // The pointer returned earlier still names the list's element after another allocation, so
  // callers may keep block pointers while the list grows.
  EXPECT_EQ(&pr.p.FBList[1], b);
}

TEST(AllocateBlock, BumpModeExactFitAndOneByteMore) {
  Program pr;
  pr.p.ui_PTR_NoREM = kNoRemLength - 8;
  ASSERT_NE(pr.Alloc(fbIM), nullptr);  // ends exactly at the end of the space
  EXPECT_EQ(pr.p.ui_PTR_NoREM, kNoRemLength);

  Program one;
  // Offset 93 plus 8 bytes would end at 101 in a space of 100. A refusal must leave pointer,
  // counters and list as they were.
  one.p.ui_PTR_NoREM = kNoRemLength - 7;
  EXPECT_EQ(one.Alloc(fbIM), nullptr);
  EXPECT_EQ(one.p.ui_PTR_NoREM, kNoRemLength - 7);
  EXPECT_EQ(one.p.NumFB, 0);
  EXPECT_TRUE(one.p.FBList.empty());
}

TEST(AllocateBlock, TableCapacityInBothModes) {
  for (bool hardMap : {false, true}) {
    Program pr(4, hardMap);
    ASSERT_NE(pr.Alloc(fbLAr), nullptr);
    ASSERT_NE(pr.Alloc(fbLAr, false, nullptr, true), nullptr);
    ASSERT_NE(pr.Alloc(fbLAr), nullptr);
    ASSERT_EQ(pr.p.NumFB + pr.p.TailFBCount, 4 - 1);
    // The limit covers main and tail blocks together: two of each fill a table size of 4.
    ASSERT_NE(pr.Alloc(fbLAr, false, nullptr, true), nullptr) << hardMap;
    auto before = pr.p.HardMap;
    EXPECT_EQ(pr.Alloc(fbLAr), nullptr) << hardMap;
    // A label block needs no data but still takes a table entry, so it is refused as well, and the
    // label counter stays at 500.
    EXPECT_EQ(pr.Alloc(fbcai, false, nullptr, true), nullptr) << hardMap;
    EXPECT_EQ(pr.p.NumFB + pr.p.TailFBCount, 4);
    EXPECT_EQ(pr.p.ui_PTR_NoREM, 16);
    EXPECT_EQ(pr.p.NextLabel, 500);
    EXPECT_EQ(pr.p.FBList.size(), 4u);
    EXPECT_EQ(pr.p.HardMap, before);
  }
}

TEST(AllocateBlock, SwitchCopyBlocksGetBit2OfByte9) {
  for (int type : {fbBoBo, fbBOBON}) {
    Program pr;
    // Moves the tested block to offset 4, so the check also shows that Data() counts from the
    // block and not from the start of the space.
    pr.Alloc(fbLAr);
    auto* b = pr.Alloc(type);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Data()[9], 0x04) << type;
    EXPECT_EQ(b->Data()[8], 0) << type;
  }
}

TEST(AllocateBlock, LabelBlocksTakeConsecutiveLabelsAndNoData) {
  for (bool hardMap : {false, true}) {
    Program pr(10, hardMap);
    TIOZarizeni point;
    auto* a = pr.Alloc(fbcai, false, &point);
    // Neither the retentive flag nor the tail flag changes the numbering; both tables draw labels
    // from one counter.
    auto* b = pr.Alloc(fbcai, true, nullptr, true);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->DataOffset, 500);
    EXPECT_EQ(b->DataOffset, 501);
    EXPECT_EQ(a->DataImage, nullptr);
    EXPECT_EQ(a->SpaceBase, 0);
    // For a label block the table holds the label number itself instead of a register pointer.
    EXPECT_EQ(pr.p.FBptr[0], 500u);
    EXPECT_EQ(pr.p.TailFBptr[0], 501u);
    EXPECT_EQ(pr.p.FBcode[0], fbcai);
    EXPECT_EQ(pr.p.NextLabel, 502);
    EXPECT_EQ(pr.p.ui_PTR_NoREM, 0);
    EXPECT_EQ(pr.p.ui_PTR_REM, 0);
    // No register address exists to remember, so the point stays untouched.
    EXPECT_EQ(point.FBType, 0);
    EXPECT_EQ(point.FBAddress, 0);
  }
}

TEST(AllocateBlock, HardMapModeSearchesMarksAndRecordsThePoint) {
  Program pr(10, true);
  std::fill_n(pr.p.HardMap.begin() + kNoRemStart, 4, 0xFF);       // reserved start
  std::fill_n(pr.p.HardMap.begin() + kNoRemStart + 10, 20, 0xFF);  // a remembered block
  TIOZarizeni point;
  auto* a = pr.Alloc(fbIM, false, &point);  // the gap 4..9 is too short for 8 bytes
  ASSERT_TRUE(a);
  EXPECT_EQ(a->DataOffset, 30);
  auto* b = pr.Alloc(fbLAr);  // 4 bytes fit into the gap
  ASSERT_TRUE(b);
  EXPECT_EQ(b->DataOffset, 4);
  EXPECT_EQ(pr.p.HardMap[kNoRemStart + 4], 0xFF);
  EXPECT_EQ(pr.p.HardMap[kNoRemStart + 7], 0xFF);
  EXPECT_EQ(pr.p.HardMap[kNoRemStart + 8], 0);
  EXPECT_EQ(point.FBType, fbIM);
  EXPECT_EQ(point.FBAddress, kNoRemStart + 30);
  // In this mode the counter adds up the bytes placed, 8 + 4, and says nothing about the highest
  // offset in use.
  EXPECT_EQ(pr.p.ui_PTR_NoREM, 8 + 4);
  // No run large enough: nothing changes.
  auto before = pr.p.HardMap;
  // This type needs 342 bytes and the whole space has 100.
  EXPECT_EQ(pr.Alloc(fbTP2), nullptr);
  EXPECT_EQ(pr.p.HardMap, before);
  EXPECT_EQ(pr.p.NumFB, 2);
}

TEST(AllocateBlock, HardMapModeZeroSizeTypeCannotBePlaced) {
  Program pr(10, true);
  // Changes the size table of this program only. A search for zero bytes finds nothing, so the
  // block is refused.
  pr.p.DataSize[fbEOC] = 0;
  EXPECT_EQ(pr.Alloc(fbEOC), nullptr);
}

TEST(AllocateBlock, HardMapModeReusesARememberedAddressOfTheSameTypeInsideTheSpace) {
  Program pr(10, true);
  const int32_t kept = kNoRemStart + 40;
  // The bytes are already taken in the map, so a search would pass over them. Landing on them
  // proves that the remembered address is used without a search.
  std::fill_n(pr.p.HardMap.begin() + kept, 8, 0xFF);  // marked by the per-module phase
  TIOZarizeni point = Remembered(fbIM, kept);
  auto* a = pr.Alloc(fbIM, false, &point);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->RegisterAddress(), kept);
  EXPECT_EQ(a->DataOffset, 40);
  EXPECT_EQ(point.FBAddress, kept);
}

// Each row breaks one condition for reuse. In the third, offset 93 plus 8 bytes passes the end by
// one. In the last, the address lies in the ordinary space while a retentive block is asked for.
// Each time the search starts over in an empty space and gives offset 0, and the point then
// records the new place.
TEST(AllocateBlock, HardMapModeSearchesWhenTheRememberedPlaceDoesNotFit) {
  struct Row {
    const char* what;
    int32_t type, address;
    bool retentive;
  } rows[] = {
      {"other type", fbTHM, kNoRemStart + 40, false},
      {"before the space", fbIM, kNoRemStart - 4, false},
      {"runs past the end", fbIM, kNoRemStart + kNoRemLength - 7, false},
      {"in the other space", fbIM, kNoRemStart + 40, true},
  };
  for (const auto& r : rows) {
    Program pr(10, true);
    TIOZarizeni point = Remembered(r.type, r.address);
    auto* a = pr.Alloc(fbIM, r.retentive, &point);
    ASSERT_TRUE(a) << r.what;
    EXPECT_EQ(a->DataOffset, 0) << r.what;
    EXPECT_EQ(a->SpaceBase, r.retentive ? kRemStart : kNoRemStart) << r.what;
    EXPECT_EQ(point.FBAddress, a->RegisterAddress()) << r.what;
    EXPECT_EQ(point.FBType, fbIM) << r.what;
  }
}

TEST(AllocateBlock, BumpModeIgnoresTheRememberedPlace) {
  Program pr;
  TIOZarizeni point = Remembered(fbIM, kNoRemStart + 40);
  auto* a = pr.Alloc(fbIM, false, &point);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->DataOffset, 0);
  // The remembered place is ignored but still overwritten, so the point ends up with the address
  // actually given.
  EXPECT_EQ(point.FBAddress, kNoRemStart);
}

TEST(FindBlock, KeyOrExactNameFirstMatchWins) {
  Program pr(20);
  int32_t k1 = 0x00010005, k2 = 0x00020005;
  auto* a = pr.Alloc(fbSA, false, nullptr, false, &k1, "Light");
  auto* b = pr.Alloc(fbSA, false, nullptr, false, &k1, "Other");
  auto* c = pr.Alloc(fbSA, false, nullptr, false, &k2, "Light");
  auto* d = pr.Alloc(fbB_GRP, false, nullptr, false, nullptr, "GRP_SA3");
  ASSERT_TRUE(a && b && c && d);
  // A given key decides alone and the name is not compared. Both a and b carry k1, so the earlier
  // one is returned.
  EXPECT_EQ(FindBlock(&pr.p, fbSA, &k1, "whatever"), a);
  EXPECT_EQ(FindBlock(&pr.p, fbSA, &k2, ""), c);
  EXPECT_EQ(FindBlock(&pr.p, fbDMR, &k1, "Light"), nullptr);
  // Without a key the name decides, with case respected.
  EXPECT_EQ(FindBlock(&pr.p, fbSA, nullptr, "Light"), a);
  EXPECT_EQ(FindBlock(&pr.p, fbSA, nullptr, "Other"), b);
  EXPECT_EQ(FindBlock(&pr.p, fbSA, nullptr, "light"), nullptr);
  EXPECT_EQ(FindBlock(&pr.p, fbB_GRP, nullptr, "GRP_SA3"), d);
  int32_t none = -1;
  EXPECT_EQ(FindBlock(&pr.p, fbB_GRP, &none, ""), d);  // created without a key
  EXPECT_EQ(FindBlock(nullptr, fbSA, &k1, ""), nullptr);
  // Clearing the list must also empty whatever the lookup uses, or it would return a block that is
  // gone.
  pr.p.FBList.Clear();
  EXPECT_EQ(FindBlock(&pr.p, fbSA, &k1, ""), nullptr);
}

}  // namespace

namespace {

// Many blocks sharing keys and names, across the index's growth: the index answers as a scan of
// the list in creation order would.
TEST(FindBlock, AgreesWithAScanInCreationOrder) {
  TFBProgram p;
  // Keeps the default data spaces, since 600 blocks would not fit into the small layout.
  TFBProgramLayout layout;
  layout.MaxFB = 1000;
  ASSERT_TRUE(SetupFBProgram(p, layout));
  // Every fifth block has no key, and as 70 is a multiple of 5, keys such as 0, 5 and 10 are never
  // stored. Lookups of those must fail, while the other keys and the names repeat many times.
  for (int i = 0; i < 600; ++i) {
    const int32_t key = i % 70;
    const int type = i % 3 ? fbLAr : fbIMS;
    ASSERT_TRUE(AllocateBlock(type, false, i % 5 ? &key : nullptr, "n" + std::to_string(i % 50), &p, nullptr, false));
  }
  // The reference: the key decides if there is one, otherwise the name, and the first block in
  // list order wins.
  auto scan = [&](int type, const int32_t* key, const std::string& name) -> TUsedIO* {
    for (const auto& b : p.FBList)
      if (b->FBType == type && (key ? b->IOAddress == *key : b->Name == name)) return b.get();
    return nullptr;
  };
  // No fbIM block was made, so each lookup of that type must give null.
  for (int type : {fbLAr, fbIMS, fbIM}) {
    // Key -1 finds the blocks made without a key; 70 to 74 lie beyond the stored keys. The names
    // n50 to n54 below are likewise absent.
    for (int32_t key = -1; key < 75; ++key) EXPECT_EQ(FindBlock(&p, type, &key, ""), scan(type, &key, "")) << key;
    for (int n = 0; n < 55; ++n) {
      const std::string name = "n" + std::to_string(n);
      EXPECT_EQ(FindBlock(&p, type, nullptr, name), scan(type, nullptr, name)) << name;
    }
  }
}

}  // namespace
