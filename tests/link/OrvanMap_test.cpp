/*
 * Pins the byte layout of TOrvanMap: which defaults are filled in and at which offsets, that
 * applying them leaves other bytes as they were, and that words and double words are stored low
 * byte first within a fixed size.
 */
#include <gtest/gtest.h>

#include "link/OrvanMap.h"

namespace {

TEST(OrvanMap, DefaultsOverZeros) {
  const TOrvanMap map = DefaultOrvanMap();
  EXPECT_EQ(sizeof(map.Bytes), kOrvanMapSize);
  EXPECT_EQ(map.Word(TOrvanMap::IndxDataSpaceREM), 2);
  EXPECT_EQ(map.Word(TOrvanMap::LenDataSpaceREM), 16382);
  EXPECT_EQ(map.Word(TOrvanMap::IndxDataSpaceNoREM), 17112);
  EXPECT_EQ(map.Word(TOrvanMap::LenDataSpaceNoREM), 30000);
  EXPECT_EQ(map.Word(TOrvanMap::LenFBcode), 3000);
  EXPECT_EQ(map.Word(TOrvanMap::MaxFB), 3000);
  EXPECT_EQ(map.Word(125), 0);  // type 0 has no default
  EXPECT_EQ(map.TypeSize(1), 8);
  EXPECT_EQ(map.TypeSize(17), 342);
  EXPECT_EQ(map.TypeSize(57), 11);
  // The size of type t is the word at 125 + 2 * t, so type 17 is at 159 and type 57 ends at 240.
  EXPECT_EQ(map.Bytes[127], 8);
  EXPECT_EQ(map.Bytes[159], 342 & 0xFF);
  EXPECT_EQ(map.Bytes[160], 342 >> 8);
  int nonZero = 0;
  for (std::size_t i = 0; i < kOrvanMapSize; ++i)
    if (map.Bytes[i] && !(i >= 5 && i <= 14) && i != 17 && i != 18 && i != 23 && i != 24 && !(i >= 127 && i <= 240))
      ++nonZero;
  EXPECT_EQ(nonZero, 0);
}

TEST(OrvanMap, DefaultsLeaveTheControllersOtherWords) {
  TOrvanMap map;
  // A fill other than 0 shows up a byte that was cleared instead of left alone.
  map.Bytes.fill(0xAB);
  ApplyOrvanMapDefaults(map);
  EXPECT_EQ(map.Word(TOrvanMap::LenDataSpaceNoREM), 30000);
  EXPECT_EQ(map.Word(125), 0xABAB);
  EXPECT_EQ(map.Word(TOrvanMap::IDInfoEntry), 0xABAB);
  EXPECT_EQ(map.DWord(TOrvanMap::EventLogRing), 0xABABABABu);
  EXPECT_EQ(map.Bytes[3], 0xAB);
  EXPECT_EQ(map.Bytes[241], 0xAB);
}

TEST(OrvanMap, LittleEndianWordsAndLineHeaders) {
  TOrvanMap map;
  map.SetWord(341, 0x1234);
  map.SetWord(351, 0x0102);
  map.SetDWord(371, 0x11223344);
  EXPECT_EQ(map.Bytes[341], 0x34);
  EXPECT_EQ(map.Bytes[342], 0x12);
  EXPECT_EQ(map.LineHeaderEntry(0, 0), 0x1234);
  EXPECT_EQ(map.LineHeaderEntry(2, 1), 0x0102);
  EXPECT_EQ(map.LineHeaderEntry(3, 0), 0);
  EXPECT_EQ(map.Bytes[371], 0x44);
  EXPECT_EQ(map.DWord(371), 0x11223344u);
  // Nothing outside the 389 bytes is read or written.
  map.SetWord(388, 0xFFFF);
  // A word at 388 also needs byte 389, so it is dropped whole instead of leaving its low half
  // behind.
  EXPECT_EQ(map.Bytes[388], 0);
  EXPECT_EQ(map.Word(388), 0);
}

}  // namespace
