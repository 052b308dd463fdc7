#include "common/Fcecrc.h"

#include <gtest/gtest.h>

#include <string>

TEST(Crc, CheckValues) {
  struct Row {
    std::string bytes;
    uint16_t crc16;
    uint32_t crc32;
  } rows[] = {
      {"", 0, 0},
      {"123456789", 0x5F2C, 0x89A1897F},
      {"abc", 0x2FE6, 0x2C17398C},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Crc16(r.bytes.data(), r.bytes.size()), r.crc16) << r.bytes;
    EXPECT_EQ(Crc32(r.bytes.data(), r.bytes.size()), r.crc32) << r.bytes;
    EXPECT_EQ(Crc32OfText(r.bytes), r.crc32) << r.bytes;
  }
  const unsigned char a = 0x41;
  EXPECT_EQ(Crc16(&a, 1), 0x0912);
  // The stored little-endian word reads 2C 5F: the register's high byte first.
  uint16_t v = Crc16("123456789", 9);
  EXPECT_EQ(v & 0xFF, 0x2C);
  EXPECT_EQ(Crc32OfText("123456789"), 0x89A1897Fu);  // a second call starts from 0 again
}
