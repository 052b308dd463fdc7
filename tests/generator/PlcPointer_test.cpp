/*
 * Checks the conversion between area, offset and bit and the single number used as a pointer, in
 * both directions. A bit pointer is the absolute byte address times 8 plus the bit; a byte pointer
 * is the address alone, so decoding has to be told which kind it gets. The tests share one default
 * area map, and the last one passes none to see the failure values and log lines.
 */
#include "generator/program/PlcPointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"

namespace {

const TPointerAreaMap kMap = DefaultPointerAreaMap();
constexpr uint32_t kR = 24576;

TEST(MakePointer, BitsByteAndAbsoluteAddresses) {
  // Bit 12 runs over into the next byte: 10 * 8 + 12 = 92 = 11 * 8 + 4.
  EXPECT_EQ(MakePointer(paR, 10, 12, &kMap), (kR + 11) * 8 + 4);
  // Bit 255 asks for a byte pointer, so nothing is multiplied by 8.
  EXPECT_EQ(MakePointer(paR, 10, 255, &kMap), kR + 10);
  EXPECT_EQ(MakePointer(5, 100, 3, &kMap), 803u);
  EXPECT_EQ(MakePointer(paR, 10, 0, &kMap), (kR + 10) * 8);
  EXPECT_EQ(MakePointer(paX, 4, 7, &kMap), 4u * 8 + 7);
  EXPECT_EQ(MakePointer(paY, 0, 255, &kMap), 8192u);
  EXPECT_EQ(MakePointer(paS, 1, 255, &kMap), 16385u);
}

TEST(DecodePointer, NamesAreaOffsetAndBit) {
  EXPECT_EQ(DecodePointer(MakePointer(paY, 4, 3, &kMap), true, &kMap), "%Y4.3");
  EXPECT_EQ(DecodePointer(MakePointer(paR, 120, 255, &kMap), false, &kMap), "%R120");
  EXPECT_EQ(DecodePointer(MakePointer(paX, 4, 3, &kMap), true, &kMap), "%X4.3");
  EXPECT_EQ(DecodePointer(22528 + 5, false, &kMap), "%D5");
  EXPECT_EQ(DecodePointer(70000, false, &kMap), "%??70000");
  EXPECT_EQ(DecodePointer(70000 * 8 + 1, true, &kMap), "%??70000.1");
}

TEST(DecodePointer2, OffsetAreaAndBit) {
  struct Row {
    uint32_t pointer;
    bool isBit;
    int32_t offset;
    uint8_t area, bit;
  } rows[] = {
      {MakePointer(paR, 28, 5, &kMap), true, 28, paR, 5},
      {MakePointer(paR, 28, 255, &kMap), false, 28, paR, 255},
      {MakePointer(paX, 3, 255, &kMap), false, 3, paX, 255},
      {MakePointer(paY, 9, 1, &kMap), true, 9, paY, 1},
      {MakePointer(paS, 6, 255, &kMap), false, 6, paS, 255},
      {22528 + 5, false, 22528 + 5, paR, 255},  // D is not tested: unchanged, area 3
  };
  for (const auto& r : rows) {
    // Start values that no row expects, so an output left unwritten shows up.
    uint8_t area = 99, bit = 99;
    EXPECT_EQ(DecodePointer2(r.pointer, r.isBit, &kMap, &area, &bit), r.offset) << r.pointer;
    EXPECT_EQ(area, r.area) << r.pointer;
    EXPECT_EQ(bit, r.bit) << r.pointer;
  }
  EXPECT_EQ(DecodePointer2(kR + 1, false, &kMap), 1);  // outputs are optional
}

TEST(PlcPointer, MissingMapIsReportedAndGivesTheFailureValue) {
  std::vector<std::string> lines;
  SetDebugSink([&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_EQ(MakePointer(paR, 1, 255, nullptr), 0u);
  EXPECT_EQ(DecodePointer(1, false, nullptr), "CATH");
  uint8_t area = 0, bit = 0;
  EXPECT_EQ(DecodePointer2(1, true, nullptr, &area, &bit), -1);
  // The sink holds a reference to the local vector, so it is removed before an assertion can leave
  // the test.
  SetDebugSink({});
  EXPECT_EQ(area, 3);
  EXPECT_EQ(bit, 255);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "{OXR} MakePointer catch::MakePointer");
  EXPECT_EQ(lines[1], "{OXR} DecodePointer catch::DecodePointer1");
  EXPECT_EQ(lines[2], "{OXR} DecodePointer catch::DecodePointer2");
}

}  // namespace
