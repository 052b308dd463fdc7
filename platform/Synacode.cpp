/*
 * Feeds each byte in low bit first through a bitwise shift register; empty text gives the initial
 * 0xFFFF.
 */
#include "platform/Synacode.h"

namespace Synacode {
uint16_t Crc16(std::string_view text) {
  uint16_t crc = 0xFFFF;
  for (char ch : text) {
    crc = static_cast<uint16_t>(crc ^ static_cast<unsigned char>(ch));
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}
}  // namespace Synacode
