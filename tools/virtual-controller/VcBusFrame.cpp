/*
 * Builds address bytes and takes received frames apart. The parser tests the start byte and the
 * parity first, then the command decides the form: short commands need only an exact length, the
 * others must also match their length byte and CRC.
 */
#include "VcBusFrame.h"

#include <bitset>

namespace {
constexpr uint8_t kStart = 0xF2;

// The short commands carry a fixed number of parameter bytes and no length or check byte.
int ShortParameterCount(uint8_t command) {
  switch (command) {
    case 0x14: case 0x12: case 0x95: return 0;
    case 0x05: return 1;
    // -1 sends the parser on to the long form.
    default: return -1;
  }
}
}  // namespace

uint8_t VcBusCrc8(const uint8_t* bytes, std::size_t count) {
  // A single byte 0xFE leaves 0x01 in the register; seven shifts make it 0x80 and the eighth gives
  // 0x39.
  uint8_t reg = 0xFF;
  for (std::size_t i = 0; i < count; ++i) {
    reg ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) reg = static_cast<uint8_t>((reg & 0x80) ? (reg << 1) ^ 0x39 : reg << 1);
  }
  return reg;
}

uint8_t VcBusAddressByte(uint8_t line, uint8_t unit) {
  uint8_t v = static_cast<uint8_t>(((line & 0x07) << 4) | (unit & 0x0F));
  return std::bitset<8>(v).count() % 2 ? static_cast<uint8_t>(v | 0x80) : v;
}

bool ParseVcBusFrame(const std::vector<uint8_t>& bytes, TVcBusFrame& frame) {
  if (bytes.size() < 3 || bytes[0] != kStart) return false;
  if (std::bitset<8>(bytes[1]).count() % 2 != 0) return false;
  // The fields are filled before the length and CRC are tested, so the frame is meaningful only
  // when the result is true.
  frame.Line = static_cast<uint8_t>((bytes[1] >> 4) & 0x07);
  frame.Unit = static_cast<uint8_t>(bytes[1] & 0x0F);
  frame.Command = bytes[2];
  int fixed = ShortParameterCount(frame.Command);
  if (fixed >= 0) {
    if (bytes.size() != static_cast<std::size_t>(3 + fixed)) return false;
    frame.Parameters.assign(bytes.begin() + 3, bytes.end());
    return true;
  }
  // The five extra bytes are start, address, command, length and check byte.
  if (bytes.size() < 5 || bytes.size() != static_cast<std::size_t>(bytes[3]) + 5) return false;
  if (VcBusCrc8(bytes.data() + 1, bytes.size() - 2) != bytes.back()) return false;
  frame.Parameters.assign(bytes.begin() + 4, bytes.end() - 1);
  return true;
}
