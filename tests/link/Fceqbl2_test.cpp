/*
 * Checks the bytes of the QBL2 request frames, which free functions build without a link. A frame
 * opens with 0xF2, the address byte and a command byte. The longer ones go on with a length byte,
 * the data and a CRC-8 that covers everything from the address byte to the last data byte.
 */
#include <gtest/gtest.h>

#include "link/Fceqbl2.h"

using Bytes = std::vector<uint8_t>;

TEST(Qbl2, Crc8OfAbc) {
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(QBL2_Crc8(abc, 3), 0xAB);
}

TEST(Qbl2, AddressBytes) {
  struct {
    uint8_t Line, Unit, Byte;
  } cases[] = {{0, 0, 0x00}, {0, 1, 0x81}, {0, 3, 0x03}, {4, 3, 0xC3}, {4, 12, 0xCC}, {1, 2, 0x12}, {7, 15, 0xFF}};
  for (auto c : cases) EXPECT_EQ(QBL2_AddressByte(c.Line, c.Unit), c.Byte) << int(c.Line) << "/" << int(c.Unit);
}

TEST(Qbl2, Frames) {
  const uint8_t data32[32] = {};
  struct {
    const char* Name;
    Bytes Frame;
    Bytes Expect;
  } cases[] = {
      {"rf command ignores parameter", QBL2_MakeRFCommandFrame(0, 1, 4, 0x55),
       {0xF2, 0x81, 0xA5, 0x04, 0xE0, 0x0B, 0x04, 0x00, 0x6F}},
      {"unit restart", QBL2_MakeWriteFrame(1, 2, 0x80020000u, nullptr, 0),
       {0xF2, 0x12, 0xA6, 0x04, 0x80, 0x02, 0x00, 0x00, 0xB1}},
      {"status", QBL2_MakeStatusFrame(0, 1), {0xF2, 0x81, 0x14}},
      {"identity", QBL2_MakeIdentityFrame(0, 3), {0xF2, 0x03, 0x12}},
      {"firmware ident", QBL2_MakeFirmwareIdentFrame(0, 0), {0xF2, 0x00, 0x95}},
      {"ident prepare", QBL2_MakeIdentPrepareFrame(0, 0), {0xF2, 0x00, 0x05, 0x7E}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Frame, c.Expect) << c.Name;
  Bytes memory = QBL2_MakeMemoryWriteFrame(0, 1, 2, 3, 5, data32, 32);
  ASSERT_EQ(memory.size(), 43u);
  // The length leaves out five bytes, the first four and the CRC: 43 - 5 = 38.
  EXPECT_EQ(memory[3], 38);
  EXPECT_EQ(memory[4], 0x90);
  EXPECT_EQ(memory[5], 5);
  EXPECT_EQ(memory.back(), QBL2_Crc8(memory.data() + 1, 41));
}

TEST(Qbl2, ReadFrames) {
  Bytes address = QBL2_MakeAddressReadFrame(0, 1, 0x01020304u);
  ASSERT_EQ(address.size(), 10u);
  EXPECT_EQ(Bytes(address.begin(), address.end() - 1), (Bytes{0xF2, 0x81, 0x35, 0x05, 1, 2, 3, 4, 0x05}));
  EXPECT_EQ(address.back(), QBL2_Crc8(address.data() + 1, 8));
  // Kind 9 gives the frame of kind 1, and its arguments 7 and 8 are dropped for zeros. Kind 3
  // below does carry them.
  Bytes kind9 = QBL2_MakeRFTableReadFrame(0, 1, 9, 7, 8);
  Bytes kind1 = QBL2_MakeRFTableReadFrame(0, 1, 1, 0, 0);
  EXPECT_EQ(kind9, kind1);
  EXPECT_EQ(Bytes(kind1.begin() + 4, kind1.begin() + 8), (Bytes{0xE0, 0x08, 0x00, 0x00}));
  Bytes kind3 = QBL2_MakeRFTableReadFrame(0, 1, 3, 7, 8);
  EXPECT_EQ(Bytes(kind3.begin() + 4, kind3.begin() + 8), (Bytes{0xE0, 0x0A, 7, 8}));
  Bytes ping = QBL2_MakePingFrame(0, 1, 9, 10, 11);
  ASSERT_EQ(ping.size(), 11u);
  EXPECT_EQ(ping[3], 0x06);
  Bytes object = QBL2_MakeObjectReadFrame(0, 1, 1, 2, 3, 4, 5);
  EXPECT_EQ(Bytes(object.begin() + 2, object.end() - 1), (Bytes{0x35, 0x05, 1, 2, 3, 4, 5}));
}
