#pragma once
// Instruction encoder: one instruction of a block's code list into controller machine code
// (big-endian), and optionally its listing line.
#include <cstdint>
#include <span>
#include <string>

// Absolute byte addresses of the areas, used only to name operands in listings.
struct TAreaBases {
  uint32_t S = 0;
  uint32_t R = 0;
  uint32_t X = 0;
  uint32_t Y = 0;
};

// Operand word flags (bits 8-15; the low byte is the operand kind).
constexpr int32_t kOperandImmediate = 0x100;
constexpr int32_t kOperandComplement = 0x200;
constexpr int32_t kOperandBitAddress = 0x400;
constexpr int32_t kOperandAccumulator = 0x800;

// Each returns the bytes written (2, 4 or 6), or 0 when the operand kind is not encodable or the
// buffer is shorter than the form needs; on 0 the caller writes nothing. A listing text, when
// given, is replaced with the instruction's text.
uint8_t AsmLD(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases);
uint8_t AsmWR(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases);
uint8_t AsmPUT(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases);
uint8_t AsmLET(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases);
uint8_t AsmOR(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases);
uint8_t AsmAND(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases);
uint8_t AsmXOR(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases);
uint8_t AsmEQ(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases);
uint8_t AsmSET(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases);
uint8_t AsmRES(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases);
uint8_t AsmLTF(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases);
uint8_t AsmGTF(std::span<uint8_t> buffer, int32_t operand, uint32_t address, std::string* listing, const TAreaBases& bases);

uint8_t AsmRET(std::span<uint8_t> buffer);                        // 02 1C
uint8_t AsmLabel(std::span<uint8_t> buffer, uint16_t labelNumber);  // 03 64 + label, big-endian

// Bytes as "xx " groups followed by length + 1 blanks; a single blank for length 0 or above 10.
std::string HexDumpText(std::span<const uint8_t> buffer, std::size_t length);

// "%R12": the area letter and the offset in it ("??" below every base).
std::string OperandText(uint32_t address, const TAreaBases& bases);
