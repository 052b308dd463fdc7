#pragma once
// A decoder of the controller's instruction bytes, for tests only. Its tables are transcribed from
// the instruction set's encoding table, so that the encoder is checked against a second reading.
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>

// Operand classes: "bit" for kinds 0-7, else "8-9", "10-11", "12-13", "14-15", "28", "30".
struct TDecodedInstruction {
  std::string Mnemonic;       // LD LDC WR PUT LET OR ORC AND ANC XOR EQ SET RES LTF GTF
  std::string Form;           // "memory", "immediate" or "accumulator"
  std::set<std::string> Classes;  // memory form: the operand classes these bytes can stand for
  int Bit = -1;               // bit operands
  uint32_t Address = 0;       // memory form: 18-bit byte address
  uint32_t Constant = 0;      // immediate form
};

std::optional<TDecodedInstruction> DecodeInstruction(std::span<const uint8_t> bytes);

// Whether the table has an encoding of that mnemonic for that operand class.
bool EncodingExists(const std::string& mnemonic, const std::string& operandClass);

std::string OperandClassOf(int kind);  // "" for kinds without any encoding
