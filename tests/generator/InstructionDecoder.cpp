/*
 * Turns instruction bytes back into mnemonic, operand class and address by searching constant
 * tables. The length picks the form: 6 bytes are immediate, 2 accumulator and 4 memory. In the
 * memory form, bit operands are matched by a computed opcode and word operands by table rows.
 * EncodingExists searches the same memory tables the other way round, with class names such as
 * those from OperandClassOf.
 */
#include "InstructionDecoder.h"

#include <vector>

namespace {

// For a 4-byte instruction the low two bits of op must be 0, because the decoder masks them off as
// address bits before comparing.
struct Row {
  const char* mnemonic;
  const char* cls;
  uint8_t sub;
  uint8_t op;
};

// Word-operand rows of the encoding table, one per cell.
const std::vector<Row>& WordRows() {
  // Different classes of one mnemonic may share an encoding: LD has 04 0C for both 12-13 and 28.
  static const std::vector<Row> rows = {
      {"LD", "8-9", 0x00, 0x0C},   {"LD", "10-11", 0x00, 0x94},  {"LD", "12-13", 0x04, 0x0C},
      {"LD", "14-15", 0x04, 0x04}, {"LD", "28", 0x04, 0x0C},     {"LD", "30", 0x04, 0x04},
      {"LDC", "8-9", 0x00, 0x14},  {"LDC", "10-11", 0x00, 0xA4}, {"LDC", "12-13", 0x04, 0x14},
      {"LDC", "28", 0x04, 0x14},
      {"WR", "8-9", 0x00, 0x4C},   {"WR", "10-11", 0x00, 0xB4},  {"WR", "12-13", 0x04, 0x4C},
      {"WR", "14-15", 0x04, 0x9C}, {"WR", "28", 0x04, 0x4C},     {"WR", "30", 0x04, 0x9C},
      {"PUT", "8-9", 0x00, 0x54},  {"PUT", "10-11", 0x00, 0xBC}, {"PUT", "12-13", 0x04, 0x54},
      {"PUT", "14-15", 0x04, 0xA4}, {"PUT", "28", 0x04, 0x54},   {"PUT", "30", 0x04, 0xA4},
      {"LET", "8-9", 0x00, 0x74},  {"LET", "10-11", 0x04, 0x74}, {"LET", "12-13", 0x04, 0xBC},
      {"OR", "8-9", 0x00, 0x1C},   {"OR", "10-11", 0x04, 0x1C},  {"OR", "12-13", 0x05, 0x3C},
      {"ORC", "8-9", 0x00, 0x24},  {"ORC", "10-11", 0x04, 0x24}, {"ORC", "12-13", 0x05, 0x4C},
      {"AND", "8-9", 0x00, 0x2C},  {"AND", "10-11", 0x04, 0x2C}, {"AND", "12-13", 0x05, 0x24},
      {"ANC", "8-9", 0x00, 0x34},  {"ANC", "10-11", 0x04, 0x34}, {"ANC", "12-13", 0x05, 0x34},
      {"XOR", "8-9", 0x00, 0x3C},  {"XOR", "10-11", 0x04, 0x3C}, {"XOR", "12-13", 0x05, 0x6C},
      {"EQ", "8-9", 0x09, 0x3C},   {"EQ", "10-11", 0x01, 0x64},  {"EQ", "12-13", 0x09, 0x40},
      {"SET", "8-9", 0x00, 0x64},  {"SET", "10-11", 0x04, 0x64}, {"SET", "12-13", 0x04, 0xAC},
      {"RES", "8-9", 0x00, 0x6C},  {"RES", "10-11", 0x04, 0x6C}, {"RES", "12-13", 0x04, 0xB4},
      {"LTF", "28", 0x09, 0xC0},   {"GTF", "28", 0x09, 0x94},
  };
  return rows;
}

// Bit-operand bases: bit n is sub-code n/2 and opcode base (+0x80 for odd n).
const std::vector<std::pair<const char*, uint8_t>>& BitBases() {
  // EQ, LTF and GTF have no bit form. The bases are below 0x80, so adding 0x80 for an odd bit
  // cannot overflow a byte.
  static const std::vector<std::pair<const char*, uint8_t>> bases = {
      {"LD", 0x00},  {"LDC", 0x08}, {"WR", 0x40},  {"PUT", 0x68}, {"LET", 0x60}, {"OR", 0x10},
      {"ORC", 0x18}, {"AND", 0x20}, {"ANC", 0x28}, {"XOR", 0x30}, {"SET", 0x50}, {"RES", 0x58},
  };
  return bases;
}

struct Short {
  const char* mnemonic;
  uint8_t sub;
  uint8_t op;
};
// Both bytes are compared in full here, as these forms carry no address bits.
const Short kImmediate[] = {{"LD", 0x00, 0x9C}, {"EQ", 0x01, 0x6C}, {"LTF", 0x09, 0xC8}, {"GTF", 0x09, 0x9C}};
const Short kAccumulator[] = {{"OR", 0x00, 0xD4}, {"AND", 0x00, 0xCC}, {"EQ", 0x01, 0x74}};

}  // namespace

std::string OperandClassOf(int kind) {
  if (kind >= 0 && kind < 8) return "bit";
  switch (kind) {
    case 8: case 9: return "8-9";
    case 10: case 11: return "10-11";
    case 12: case 13: return "12-13";
    case 14: case 15: return "14-15";
    case 28: return "28";
    case 30: return "30";
    // An unlisted kind, such as 29, gets a class that matches no row, so EncodingExists answers
    // false.
    default: return "";
  }
}

// Covers memory operands only; the immediate and accumulator forms are not consulted.
bool EncodingExists(const std::string& mnemonic, const std::string& operandClass) {
  if (operandClass == "bit") {
    for (const auto& [m, base] : BitBases())
      if (mnemonic == m) return true;
    return false;
  }
  for (const auto& r : WordRows())
    if (mnemonic == r.mnemonic && operandClass == r.cls) return true;
  return false;
}

std::optional<TDecodedInstruction> DecodeInstruction(std::span<const uint8_t> bytes) {
  TDecodedInstruction d;
  if (bytes.size() == 6) {
    for (const auto& s : kImmediate)
      if (bytes[0] == s.sub && bytes[1] == s.op) {
        d.Mnemonic = s.mnemonic;
        d.Form = "immediate";
        // The constant is stored high byte first: 00 9C 00 00 00 07 is LD with the constant 7.
        d.Constant = (uint32_t{bytes[2]} << 24) | (uint32_t{bytes[3]} << 16) | (uint32_t{bytes[4]} << 8) | bytes[5];
        return d;
      }
    return std::nullopt;
  }
  if (bytes.size() == 2) {
    for (const auto& s : kAccumulator)
      if (bytes[0] == s.sub && bytes[1] == s.op) {
        d.Mnemonic = s.mnemonic;
        d.Form = "accumulator";
        return d;
      }
    return std::nullopt;
  }
  if (bytes.size() != 4) return std::nullopt;
  const uint8_t op = bytes[1] & 0xFC;
  d.Form = "memory";
  // The top two of the 18 address bits sit in the opcode byte: 00 0E 00 13 has op 0x0C and address
  // 0x20013, or 131091.
  d.Address = (uint32_t{bytes[1] & 3u} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
  for (const auto& [m, base] : BitBases()) {
    for (int bit = 0; bit < 8; ++bit) {
      // Bit 5 of SET has sub-code 5 / 2 = 2 and opcode 0x50 + 0x80 = 0xD0. Word rows with sub-code
      // 0 or 1 have 0x04 set in the opcode and the bases do not, so returning at the first hit
      // cannot hide a word operand.
      if (bytes[0] == bit / 2 && op == static_cast<uint8_t>(base + (bit % 2 ? 0x80 : 0))) {
        d.Mnemonic = m;
        d.Classes.insert("bit");
        d.Bit = bit;
        return d;
      }
    }
  }
  // No early exit: each matching row adds its class, so 04 0C yields both 12-13 and 28.
  for (const auto& r : WordRows()) {
    if (bytes[0] == r.sub && op == r.op) {
      if (!d.Mnemonic.empty() && d.Mnemonic != r.mnemonic) return std::nullopt;  // the table would be ambiguous
      d.Mnemonic = r.mnemonic;
      d.Classes.insert(r.cls);
    }
  }
  if (d.Mnemonic.empty()) return std::nullopt;
  return d;
}
