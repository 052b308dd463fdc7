/*
 * Encodes single controller instructions into a caller's byte buffer and can produce the matching
 * listing text. The operand functions split the operand word into kind, flags and address, then
 * choose a shape: 2 bytes for the accumulator, 6 for a constant, 4 for a memory reference. The
 * memory shape takes its opcode from the operation's TOpEncoding row by operand kind, and a kind
 * without an entry yields 0. Calls share no state, so the caller has to advance the buffer by the
 * returned length.
 */
#include "generator/program/Fcecompiler.h"

#include <cstdio>
#include <optional>

namespace {

// No real pair in the rows below has this value, so it can mark a column the operation cannot
// encode.
constexpr uint16_t kNone = 0xFFFF;

// (sub-code << 8 | opcode) per operand kind column: kinds 8-9, 10-11, 12-13, 14-15, 28, 30.
struct TOpEncoding {
  const char* Mnemonic;  // listing field, "%s" stands for the operand
  // Kinds 0-7 do not use Pairs; PairFor computes their opcode from this base.
  int BitBase;           // opcode base of bit operands, -1 when bits are refused
  uint16_t Pairs[6];
};

constexpr TOpEncoding kLD{"LD  %s", 0x00, {0x000C, 0x0094, 0x040C, 0x0404, 0x040C, 0x0404}};
constexpr TOpEncoding kLDC{"LDC %s", 0x08, {0x0014, 0x00A4, 0x0414, kNone, 0x0414, kNone}};
constexpr TOpEncoding kWR{"WR  %s", 0x40, {0x004C, 0x00B4, 0x044C, 0x049C, 0x044C, 0x049C}};
constexpr TOpEncoding kPUT{"PUT  %s", 0x68, {0x0054, 0x00BC, 0x0454, 0x04A4, 0x0454, 0x04A4}};
constexpr TOpEncoding kLET{"LET  %s", 0x60, {0x0074, 0x0474, 0x04BC, kNone, kNone, kNone}};
constexpr TOpEncoding kOR{"OR  %s", 0x10, {0x001C, 0x041C, 0x053C, kNone, kNone, kNone}};
constexpr TOpEncoding kORC{"ORC %s", 0x18, {0x0024, 0x0424, 0x054C, kNone, kNone, kNone}};
constexpr TOpEncoding kAND{"AND %s", 0x20, {0x002C, 0x042C, 0x0524, kNone, kNone, kNone}};
constexpr TOpEncoding kANC{"ANC %s", 0x28, {0x0034, 0x0434, 0x0534, kNone, kNone, kNone}};
constexpr TOpEncoding kXOR{"XOR  %s", 0x30, {0x003C, 0x043C, 0x056C, kNone, kNone, kNone}};
constexpr TOpEncoding kEQ{"EQ   %s", -1, {0x093C, 0x0164, 0x0940, kNone, kNone, kNone}};
constexpr TOpEncoding kSET{"SET  %s", 0x50, {0x0064, 0x0464, 0x04AC, kNone, kNone, kNone}};
constexpr TOpEncoding kRES{"RES  %s", 0x58, {0x006C, 0x046C, 0x04B4, kNone, kNone, kNone}};
constexpr TOpEncoding kLTF{"LTF  %s", -1, {kNone, kNone, kNone, kNone, 0x09C0, kNone}};
constexpr TOpEncoding kGTF{"GTF  %s", -1, {kNone, kNone, kNone, kNone, 0x0994, kNone}};

std::string HexUpper(uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", value);
  return buf;
}

std::string Fill(const char* field, const std::string& operand) {
  std::string text(field);
  auto at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, operand);
  return text;
}

std::optional<uint16_t> PairFor(const TOpEncoding& e, int kind) {
  // Kinds 0-7 are bit numbers. The upper two bits of the number go into the sub-code and the
  // lowest one adds 0x80 to the opcode: WR on bit 3 gives sub-code 1 and 0x40 + 0x80, that is 01
  // C0.
  if (kind < 8) {
    if (e.BitBase < 0) return std::nullopt;
    uint16_t op = static_cast<uint16_t>(e.BitBase + ((kind & 1) ? 0x80 : 0));
    return static_cast<uint16_t>(((kind >> 1) << 8) | op);
  }
  int column = -1;
  switch (kind) {
    case 8: case 9: column = 0; break;
    case 10: case 11: column = 1; break;
    case 12: case 13: column = 2; break;
    case 14: case 15: column = 3; break;
    case 28: column = 4; break;
    case 30: column = 5; break;
    default: return std::nullopt;
  }
  if (e.Pairs[column] == kNone) return std::nullopt;
  return e.Pairs[column];
}

struct TOperand {
  int Kind;
  int Flags;
  uint32_t Address;
};

TOperand Split(int32_t operand, uint32_t address, bool bitAddressing) {
  TOperand o{operand & 0xFF, (operand >> 8) & 0xFF, address};
  // A bit address counts bits, so its low three bits replace the kind and the rest is the byte
  // address: address 101 becomes kind 5 at byte 12. Kinds from 8 up keep their address as it is,
  // even with the flag set.
  if (bitAddressing && (operand & kOperandBitAddress) && o.Kind < 8) {
    o.Kind = static_cast<int>(address & 7);
    o.Address = address >> 3;
  }
  return o;
}

// Writes sub-code, opcode and address in four bytes. The listing and bytes 2 and 3 are filled
// before the kind is looked up, so they may have changed even when the result is 0; the return
// value alone tells whether there is an instruction.
uint8_t MemoryForm(const TOpEncoding& e, std::span<uint8_t> buffer, const TOperand& o, std::string* listing,
                   const TAreaBases& bases) {
  if (buffer.size() < 4) return 0;
  if (listing) *listing = Fill(e.Mnemonic, OperandText(o.Address, bases));
  buffer[2] = static_cast<uint8_t>(o.Address >> 8);
  buffer[3] = static_cast<uint8_t>(o.Address);
  auto pair = PairFor(e, o.Kind);
  if (!pair) return 0;
  buffer[0] = static_cast<uint8_t>(*pair >> 8);
  // The address takes 18 bits: bits 16-17 fill the low two bits of the opcode byte, which are zero
  // in the table entries. LD of kind 8 at 0x12345 becomes 00 0D 23 45.
  buffer[1] = static_cast<uint8_t>((*pair & 0xFC) | ((o.Address >> 16) & 3));
  if (listing) {
    // With R based at 24576, LD of bit 5 in byte 24588 lists as "LD  %R12.5    0x600C".
    if (o.Kind < 8) *listing += "." + std::to_string(o.Kind);
    *listing += "    " + HexUpper(o.Address);
  }
  return 4;
}

// Two opcode bytes, then the 32-bit constant with its high byte first: LD of 1000 is 00 9C 00 00
// 03 E8.
uint8_t ImmediateForm(uint8_t sub, uint8_t op, const char* mnemonic, std::span<uint8_t> buffer, uint32_t constant,
                      std::string* listing) {
  if (buffer.size() < 6) return 0;
  buffer[0] = sub;
  buffer[1] = op;
  buffer[2] = static_cast<uint8_t>(constant >> 24);
  buffer[3] = static_cast<uint8_t>(constant >> 16);
  buffer[4] = static_cast<uint8_t>(constant >> 8);
  buffer[5] = static_cast<uint8_t>(constant);
  if (listing) *listing = std::string(mnemonic) + " " + HexUpper(constant);
  return 6;
}

// The opcode alone stands for the accumulator operand, so the operand's kind and address are not
// used.
uint8_t AccumulatorForm(uint8_t sub, uint8_t op, const char* mnemonic, std::span<uint8_t> buffer, std::string* listing) {
  if (buffer.size() < 2) return 0;
  buffer[0] = sub;
  buffer[1] = op;
  if (listing) *listing = mnemonic;
  return 2;
}

// The flag byte must be exactly the immediate flag. With another flag beside it, as in 0x300, the
// operand does not count as a constant, and AsmLD goes on to encode it as a complemented memory
// reference.
bool IsImmediate(const TOperand& o) { return o.Flags == (kOperandImmediate >> 8); }
bool Has(const TOperand& o, int32_t flag) { return (o.Flags & (flag >> 8)) != 0; }

// Operations without immediate or accumulator form, complement flag ignored.
uint8_t Plain(const TOpEncoding& e, std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing,
              const TAreaBases& bases) {
  if (buffer.empty()) return 0;
  // The immediate and accumulator flags are not looked at either; the operand goes through as a
  // memory reference.
  return MemoryForm(e, buffer, Split(operand, address, true), listing, bases);
}

// OR and AND: accumulator form first, then the complemented variant.
uint8_t Logic(const TOpEncoding& e, const TOpEncoding& complemented, uint8_t accOp, const char* accText,
              std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases) {
  if (buffer.empty()) return 0;
  TOperand o = Split(operand, address, true);
  if (Has(o, kOperandAccumulator)) return AccumulatorForm(0x00, accOp, accText, buffer, listing);
  // The complemented operation has its own row and so its own opcodes: for kind 8, AND uses 0x2C
  // and ANC 0x34.
  return MemoryForm(Has(o, kOperandComplement) ? complemented : e, buffer, o, listing, bases);
}

// LTF and GTF: only a constant or a floating-point operand; no bit addressing.
uint8_t FloatCompare(const TOpEncoding& e, uint8_t immOp, const char* immText, std::span<uint8_t> buffer, int32_t operand,
                     uint32_t address, std::string* listing, const TAreaBases& bases) {
  if (buffer.empty()) return 0;
  // The address stays unshifted and the kind is kept, even with the bit address flag. Of the
  // memory kinds only 28 has an entry in kLTF and kGTF; the others return 0.
  TOperand o = Split(operand, address, false);
  if (IsImmediate(o)) return ImmediateForm(0x09, immOp, immText, buffer, address, listing);
  return MemoryForm(e, buffer, o, listing, bases);
}

}  // namespace

uint8_t AsmLD(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases) {
  if (buffer.empty()) return 0;
  TOperand o = Split(operand, address, true);
  // For a constant, the address parameter carries the value itself.
  if (IsImmediate(o)) return ImmediateForm(0x00, 0x9C, "LD", buffer, address, listing);
  // kLDC has no entry for kinds 14, 15 and 30, so a complemented load of those returns 0 while a
  // plain one is encoded.
  return MemoryForm(Has(o, kOperandComplement) ? kLDC : kLD, buffer, o, listing, bases);
}

uint8_t AsmWR(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases) {
  return Plain(kWR, buffer, operand, address, listing, bases);
}

uint8_t AsmPUT(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases) {
  return Plain(kPUT, buffer, operand, address, listing, bases);
}

uint8_t AsmLET(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases) {
  return Plain(kLET, buffer, operand, address, listing, bases);
}

uint8_t AsmOR(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases) {
  return Logic(kOR, kORC, 0xD4, "OR", buffer, operand, address, listing, bases);
}

uint8_t AsmAND(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases) {
  return Logic(kAND, kANC, 0xCC, "AND", buffer, operand, address, listing, bases);
}

uint8_t AsmXOR(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases) {
  return Plain(kXOR, buffer, operand, address, listing, bases);
}

uint8_t AsmEQ(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases) {
  if (buffer.empty()) return 0;
  TOperand o = Split(operand, address, true);
  if (IsImmediate(o)) return ImmediateForm(0x01, 0x6C, "EQ", buffer, address, listing);
  if (Has(o, kOperandAccumulator)) return AccumulatorForm(0x01, 0x74, "EQ", buffer, listing);
  // kEQ has no bit base, so bit operands, including those Split made from a bit address, are
  // refused here.
  return MemoryForm(kEQ, buffer, o, listing, bases);
}

uint8_t AsmSET(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases) {
  return Plain(kSET, buffer, operand, address, listing, bases);
}

uint8_t AsmRES(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases) {
  return Plain(kRES, buffer, operand, address, listing, bases);
}

uint8_t AsmLTF(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases) {
  return FloatCompare(kLTF, 0xC8, "LTF", buffer, operand, address, listing, bases);
}

uint8_t AsmGTF(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases) {
  return FloatCompare(kGTF, 0x9C, "GTF", buffer, operand, address, listing, bases);
}

uint8_t AsmRET(std::span<uint8_t> buffer) {
  if (buffer.size() < 2) return 0;
  buffer[0] = 0x02;
  buffer[1] = 0x1C;
  return 2;
}

uint8_t AsmLabel(std::span<uint8_t> buffer, uint16_t labelNumber) {
  if (buffer.size() < 4) return 0;
  buffer[0] = 0x03;
  buffer[1] = 0x64;
  // High byte first: label 300 is 03 64 01 2C.
  buffer[2] = static_cast<uint8_t>(labelNumber >> 8);
  buffer[3] = static_cast<uint8_t>(labelNumber);
  return 4;
}

std::string HexDumpText(std::span<const uint8_t> buffer, std::size_t length) {
  if (length == 0 || length > 10 || length > buffer.size()) return " ";
  std::string text;
  static const char digits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < length; ++i) {
    text += digits[buffer[i] >> 4];
    text += digits[buffer[i] & 0xF];
    text += ' ';
  }
  // A dump of n bytes takes 4n + 1 characters: two bytes give "02 1c " and three blanks, 9 in all.
  text.append(length + 1, ' ');
  return text;
}

std::string OperandText(uint32_t address, const TAreaBases& bases) {
  const char* letter = "??";
  uint32_t offset = address;
  const struct {
    uint32_t base;
    const char* letter;
  } order[] = {{bases.X, "X"}, {bases.Y, "Y"}, {bases.S, "S"}, {bases.R, "R"}};
  // The last base at or below the address wins, so the bases have to rise in the order X, Y, S, R.
  // With Y at 8192 and S at 16384, address 8200 passes X and Y and prints as %Y8. Area ends are
  // not known here, so an address beyond one still gets the letter of the base below it.
  for (const auto& a : order) {
    if (address >= a.base) {
      letter = a.letter;
      offset = address - a.base;
    }
  }
  return std::string("%") + letter + std::to_string(static_cast<int32_t>(offset));
}
