#include "common/Fcecrc.h"

#include <array>

namespace {
constexpr uint16_t kCrc16Polynomial = 0x0049;

// Table k gives a byte's word followed by k zero bytes, so that eight bytes are taken in one step
// of independent lookups instead of eight steps that each wait for the one before.
using TCrc16Tables = std::array<std::array<uint16_t, 256>, 8>;

constexpr TCrc16Tables BuildCrc16Tables() {
  TCrc16Tables tables{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i << 8);
    for (int bit = 0; bit < 8; ++bit)
      c = (c & 0x8000) ? static_cast<uint16_t>((c << 1) ^ kCrc16Polynomial) : static_cast<uint16_t>(c << 1);
    tables[0][i] = c;
  }
  for (std::size_t k = 1; k < tables.size(); ++k)
    for (uint32_t i = 0; i < 256; ++i) {
      const uint16_t c = tables[k - 1][i];
      tables[k][i] = static_cast<uint16_t>((c << 8) ^ tables[0][c >> 8]);
    }
  return tables;
}

constexpr TCrc16Tables kCrc16Tables = BuildCrc16Tables();
static_assert(kCrc16Tables[0][1] == kCrc16Polynomial);
}  // namespace

// Eight bytes a step from tables: the images it checks run to megabytes.
uint16_t Crc16(const void* buffer, std::size_t length) {
  const auto* p = static_cast<const unsigned char*>(buffer);
  const auto& t = kCrc16Tables;
  uint16_t crc = 0;
  for (; length >= 8; length -= 8, p += 8)
    crc = static_cast<uint16_t>(t[7][p[0] ^ (crc >> 8)] ^ t[6][p[1] ^ (crc & 0xFF)] ^ t[5][p[2]] ^ t[4][p[3]] ^
                                t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
  for (; length > 0; --length, ++p) crc = static_cast<uint16_t>((crc << 8) ^ t[0][((crc >> 8) ^ *p) & 0xFF]);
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
