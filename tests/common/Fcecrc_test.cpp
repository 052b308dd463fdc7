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

// The table-driven CRC gives what the register shifted a bit at a time gives, over every byte value.
TEST(Crc, Crc16MatchesTheBitwiseRegister) {
  auto bitwise = [](const std::string& s) {
    uint16_t crc = 0;
    for (unsigned char b : s) {
      crc = static_cast<uint16_t>(crc ^ (b << 8));
      for (int bit = 0; bit < 8; ++bit)
        crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x0049) : static_cast<uint16_t>(crc << 1);
    }
    return static_cast<uint16_t>((crc << 8) | (crc >> 8));
  };
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  for (int i = 255; i >= 0; i -= 3) all += static_cast<char>(i);
  // Every length and start, so that each length of the tail after the eight-byte steps is met.
  for (std::size_t start = 0; start < 9; ++start)
    for (std::size_t n = 0; start + n <= all.size(); ++n)
      ASSERT_EQ(Crc16(all.data() + start, n), bitwise(all.substr(start, n))) << start << " " << n;
}
