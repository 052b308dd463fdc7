/*
 * Builds request frames as byte vectors; sending them is left to the caller. Start lays down the
 * start byte, the address with its parity bit and the command; each function then appends its own
 * fields. Frames with a counted payload go through Close, which must come last because it adds a
 * checksum over what is there. The short identification and status requests go out without one.
 */
#include "link/Fceqbl2.h"

#include <array>

namespace {
// Bit 7 is set when the low seven bits hold an odd number of ones, so each table byte has an even
// number: 0x01 becomes 0x81, while 0x03 stays.
constexpr std::array<uint8_t, 128> BuildAddressTable() {
  std::array<uint8_t, 128> t{};
  for (unsigned v = 0; v < 128; ++v) {
    unsigned ones = 0;
    for (unsigned b = v; b != 0; b >>= 1) ones += b & 1;
    t[v] = static_cast<uint8_t>(v | ((ones & 1) ? 0x80 : 0));
  }
  return t;
}

// Each entry is the remainder of one byte, shifted out high bit first with polynomial 0x39. For 1,
// seven shifts give 0x80 and the eighth gives 0x39.
constexpr std::array<uint8_t, 256> BuildCrcTable() {
  std::array<uint8_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = i;
    for (int b = 0; b < 8; ++b) r = (r & 0x80) ? ((r << 1) ^ 0x39) & 0xFF : (r << 1) & 0xFF;
    t[i] = static_cast<uint8_t>(r);
  }
  return t;
}

constexpr auto kAddress = BuildAddressTable();
constexpr auto kCrc = BuildCrcTable();

TQbl2Frame Start(uint8_t line, uint8_t unit, uint8_t command) {
  TQbl2Frame f;
  // Enough for the frames of fixed length, the longest being the ping with 11 bytes; frames with
  // data may grow past it.
  f.reserve(16);
  f.push_back(0xF2);
  f.push_back(QBL2_AddressByte(line, unit));
  f.push_back(command);
  return f;
}

void PutBig32(TQbl2Frame& f, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<uint8_t>(v >> s));
}

TQbl2Frame& Close(TQbl2Frame& f) {
  // The start byte at index 0 is left out of the checksum.
  f.push_back(QBL2_Crc8(f.data() + 1, f.size() - 1));
  return f;
}
}  // namespace

uint8_t QBL2_AddressByte(uint8_t line, uint8_t unit) { return kAddress[(line * 16u + unit) & 0x7F]; }

// Starts from 0xFF, so an empty range returns 0xFF.
uint8_t QBL2_Crc8(const uint8_t* bytes, std::size_t count) {
  uint8_t r = 0xFF;
  for (std::size_t i = 0; i < count; ++i) r = kCrc[r ^ bytes[i]];
  return r;
}

TQbl2Frame QBL2_MakeIdentPrepareFrame(uint8_t line, uint8_t unit) {
  TQbl2Frame f = Start(line, unit, 0x05);
  f.push_back(0x7E);
  return f;
}
TQbl2Frame QBL2_MakeFirmwareIdentFrame(uint8_t line, uint8_t unit) { return Start(line, unit, 0x95); }
TQbl2Frame QBL2_MakeStatusFrame(uint8_t line, uint8_t unit) { return Start(line, unit, 0x14); }
TQbl2Frame QBL2_MakeIdentityFrame(uint8_t line, uint8_t unit) { return Start(line, unit, 0x12); }

TQbl2Frame QBL2_MakeWriteFrame(uint8_t line, uint8_t unit, uint32_t value, const uint8_t* data, std::size_t n) {
  TQbl2Frame f = Start(line, unit, 0xA6);
  // Counts the four value bytes and the data, but neither itself nor the checksum. It is a single
  // byte, so n may be at most 251.
  f.push_back(static_cast<uint8_t>(n + 4));
  PutBig32(f, value);
  if (n != 0) f.insert(f.end(), data, data + n);
  return Close(f);
}

TQbl2Frame QBL2_MakeMemoryWriteFrame(uint8_t line, uint8_t unit, uint16_t block, uint16_t offset, uint8_t memoryKind,
                                     const uint8_t* data, std::size_t n) {
  TQbl2Frame f = Start(line, unit, 0xA6);
  // Six bytes precede the data: 0x90, the memory kind, and block and offset with the high byte
  // first. That limits n to 249.
  f.push_back(static_cast<uint8_t>(n + 6));
  f.push_back(0x90);
  f.push_back(memoryKind);
  f.push_back(static_cast<uint8_t>(block >> 8));
  f.push_back(static_cast<uint8_t>(block));
  f.push_back(static_cast<uint8_t>(offset >> 8));
  f.push_back(static_cast<uint8_t>(offset));
  if (n != 0) f.insert(f.end(), data, data + n);
  return Close(f);
}

TQbl2Frame QBL2_MakeAddressReadFrame(uint8_t line, uint8_t unit, uint32_t address) {
  TQbl2Frame f = Start(line, unit, 0x35);
  // Counts the four address bytes and the closing 0x05, which stands where
  // QBL2_MakeObjectReadFrame puts replyLength.
  f.push_back(0x05);
  PutBig32(f, address);
  f.push_back(0x05);
  return Close(f);
}

TQbl2Frame QBL2_MakeObjectReadFrame(uint8_t line, uint8_t unit, uint8_t object, uint8_t index, uint8_t sub1,
                                    uint8_t sub2, uint8_t replyLength) {
  TQbl2Frame f = Start(line, unit, 0x35);
  for (uint8_t b : {uint8_t(0x05), object, index, sub1, sub2, replyLength}) f.push_back(b);
  return Close(f);
}

// Only kind 3 uses both first and second, and kind 4 uses first alone. A kind outside 2 to 5 gets
// the default object. Kind 3 with 1 and 2 gives the payload 05 E0 0A 01 02 05.
TQbl2Frame QBL2_MakeRFTableReadFrame(uint8_t line, uint8_t unit, uint8_t kind, uint8_t first, uint8_t second) {
  std::array<uint8_t, 4> object;
  switch (kind) {
    case 2: object = {0xE0, 0x08, 0x00, 0x01}; break;
    case 3: object = {0xE0, 0x0A, first, second}; break;
    case 4: object = {0xE0, 0x0C, first, 0x00}; break;
    case 5: object = {0xE1, 0x01, 0x05, 0x00}; break;
    default: object = {0xE0, 0x08, 0x00, 0x00}; break;
  }
  TQbl2Frame f = Start(line, unit, 0x35);
  f.push_back(0x05);
  f.insert(f.end(), object.begin(), object.end());
  f.push_back(0x05);
  return Close(f);
}

TQbl2Frame QBL2_MakeRFCommandFrame(uint8_t line, uint8_t unit, uint8_t command, uint8_t parameter) {
  // Other commands send 0 in the parameter's place, so the frame keeps its length and its count of
  // 4.
  bool takesParameter = command == 1 || command == 2 || command == 3 || command == 7;
  TQbl2Frame f = Start(line, unit, 0xA5);
  for (uint8_t b : {uint8_t(0x04), uint8_t(0xE0), uint8_t(0x0B), command, takesParameter ? parameter : uint8_t(0)})
    f.push_back(b);
  return Close(f);
}

// Has the layout of QBL2_MakeRFCommandFrame with command 6, but three bytes follow the command, so
// the count is 6.
TQbl2Frame QBL2_MakePingFrame(uint8_t line, uint8_t unit, uint8_t target, uint8_t repeats, uint8_t length) {
  TQbl2Frame f = Start(line, unit, 0xA5);
  for (uint8_t b : {uint8_t(0x06), uint8_t(0xE0), uint8_t(0x0B), uint8_t(0x06), target, repeats, length}) f.push_back(b);
  return Close(f);
}
