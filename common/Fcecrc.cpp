#include "common/Fcecrc.h"

#include <array>

namespace {
constexpr uint16_t kCrc16Polynomial = 0x0049;

constexpr std::array<uint16_t, 256> BuildCrc16Table() {
  std::array<uint16_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit)
      c = (c & 0x8000) ? static_cast<uint16_t>((c << 1) ^ kCrc16Polynomial) : static_cast<uint16_t>(c << 1);
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint16_t, 256> kCrc16Table = BuildCrc16Table();
static_assert(kCrc16Table[1] == kCrc16Polynomial);
}  // namespace

// A byte at a time from a table: the images it checks run to megabytes.
uint16_t Crc16(const void* buffer, std::size_t length) {
  const auto* p = static_cast<const unsigned char*>(buffer);
  uint16_t crc = 0;
  for (std::size_t i = 0; i < length; ++i)
    crc = static_cast<uint16_t>((crc << 8) ^ kCrc16Table[((crc >> 8) ^ p[i]) & 0xFF]);
  return static_cast<uint16_t>((crc << 8) | (crc >> 8));
}

namespace {
constexpr uint32_t kCrc32Polynomial = 0x04C11DB7;

constexpr std::array<uint32_t, 256> BuildCrc32Table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i << 24;
    for (int bit = 0; bit < 8; ++bit) c = (c & 0x80000000u) ? (c << 1) ^ kCrc32Polynomial : c << 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrc32Table = BuildCrc32Table();
static_assert(kCrc32Table[1] == kCrc32Polynomial);
}  // namespace

uint32_t Crc32(const void* buffer, std::size_t length) {
  const auto* p = static_cast<const unsigned char*>(buffer);
  uint32_t crc = 0;
  for (std::size_t i = 0; i < length; ++i) crc = kCrc32Table[((crc >> 24) ^ p[i]) & 0xFF] ^ (crc << 8);
  return crc;
}

uint32_t Crc32OfText(std::string_view text) { return Crc32(text.data(), text.size()); }
