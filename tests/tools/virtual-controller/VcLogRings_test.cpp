// The controller's log rings and archive block as map words 325, 371 and 375 name them.
#include "tools/virtual-controller/VcLogRings.h"

#include <gtest/gtest.h>

#include "tools/virtual-controller/VirtualController.h"

namespace {
// A 32-bit address lies in two map words, the low one first: 0x0010 at offset and 0x0002 at offset
// + 2 give 0x00020010.
uint32_t MapDWord(TVcMemory& m, std::size_t offset) {
  return m.MapWord(offset) | static_cast<uint32_t>(m.MapWord(offset + 2)) << 16;
}
}  // namespace

TEST(VcLogRings, TheMapNamesEmptyRingsAndAnEmptyArchive) {
  TVirtualController vc;
  vc.WithMemory([](TVcMemory& m) {
    EXPECT_EQ(MapDWord(m, 325), vc::EventLogRing);
    EXPECT_EQ(MapDWord(m, 371), vc::IOLogRing);
    EXPECT_EQ(MapDWord(m, 375), vc::IOArchiveRing);
    for (uint32_t ring : {vc::EventLogRing, vc::IOLogRing}) {
      // A ring's header is kept twice, and both copies must carry the same check word.
      const TVcLogHeader a = VcLogHeader(m, ring, 0), b = VcLogHeader(m, ring, 1);
      EXPECT_EQ(b.Capacity, vc::DefaultLogCapacity);
      EXPECT_EQ(b.Count, 0);
      // An empty ring names its last place as the latest, so that the first record, going one
      // further, wraps to place 0.
      EXPECT_EQ(b.LastIndex, vc::DefaultLogCapacity - 1);
      EXPECT_EQ(a.Check, b.Check);
    }
    std::vector<uint8_t> header;
    m.ReadAbsolute(vc::IOArchiveRing, 17, header);
    EXPECT_EQ(header, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  });
}

TEST(VcLogRings, RecordsGoAfterTheLastAndWrapAtTheCapacity) {
  TVirtualController vc;
  vc.WithMemory([](TVcMemory& m) {
    VcResetLogRing(m, vc::IOLogRing, 3);
    // Four records for three places: they go to 0, 1, 2 and again 0, so the last index ends at 0
    // and the count stops at 3.
    for (uint32_t i = 1; i <= 4; ++i) VcAddLogRecord(m, vc::IOLogRing, vc::IORecordSize, 100.0 * i, 0x01020300 + i);
    const TVcLogHeader h = VcLogHeader(m, vc::IOLogRing, 1);
    EXPECT_EQ(h.LastIndex, 0);
    EXPECT_EQ(h.Count, 3);
    EXPECT_EQ(VcLogHeader(m, vc::IOLogRing, 0).Check, h.Check);
    std::vector<uint8_t> place0;
    // Place 0 follows the two header copies of 8 bytes each, hence 16. It must hold the fourth
    // record: behind its first 8 bytes comes 0x01020300 + 4, low byte first.
    m.ReadAbsolute(vc::IOLogRing + 16, 12, place0);
    EXPECT_EQ(std::vector<uint8_t>(place0.begin() + 8, place0.end()), (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01}));
  });
}

TEST(VcLogRings, AZeroedFirstHeaderCopyRestartsTheRing) {
  TVirtualController vc;
  vc.WithMemory([](TVcMemory& m) {
    VcAddLogRecord(m, vc::EventLogRing, vc::EventRecordSize, 1.0, 7);
    VcAddLogRecord(m, vc::EventLogRing, vc::EventRecordSize, 2.0, 8);
    // Kept from before, to show that the header really was written anew and not left alone.
    const uint16_t check = VcLogHeader(m, vc::EventLogRing, 1).Check;
    const uint8_t zeros[8] = {};
    // Written by area and offset rather than by absolute address: bit 7 marks the area byte, the
    // address bits above 16 go into it and the low 16 are the offset. 0x12345 would become area
    // 0x81, offset 0x2345.
    ASSERT_TRUE(m.Write(static_cast<uint8_t>(0x80 | (vc::EventLogRing >> 16)), vc::EventLogRing & 0xFFFF, zeros, 8));
    const TVcLogHeader a = VcLogHeader(m, vc::EventLogRing, 0), b = VcLogHeader(m, vc::EventLogRing, 1);
    EXPECT_EQ(b.Count, 0);
    EXPECT_EQ(b.Capacity, vc::DefaultLogCapacity);
    EXPECT_EQ(a.Check, b.Check);
    EXPECT_NE(b.Check, check);
    EXPECT_EQ(VcLogHeader(m, vc::IOLogRing, 1).Capacity, vc::DefaultLogCapacity) << "the other ring stays";
  });
}
