/*
 * Encodes single instructions and compares length, bytes and listing text with fixed values, then
 * checks flag and kind combinations through an independent decoder. An encoder takes a buffer, an
 * operand word, an address or constant, an optional text and the area bases. It returns 2, 4 or 6
 * bytes, or 0 when the form does not exist or the buffer is too short. The low byte of the operand
 * word is the operand kind, where 0 to 7 is a bit number. Above it lie the flags 0x100 immediate,
 * 0x200 complement, 0x400 bit address and 0x800 accumulator.
 */
#include "generator/program/Fcecompiler.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "InstructionDecoder.h"

namespace {

// The listing names an operand by its area and the distance from that area's base: 0x601C lies
// 0x1C past R, hence %R28.
const TAreaBases kBases{.S = 0x4000, .R = 0x6000, .X = 0x0000, .Y = 0x2000};

using Bytes = std::vector<uint8_t>;

// Takes the first n bytes; n must not exceed the buffer, so the tests assert the returned length
// first.
Bytes Encoded(std::span<uint8_t> buf, uint8_t n) { return Bytes(buf.begin(), buf.begin() + n); }

// With flag 0x400 the address counts bits: 0x300E5 is byte 0x601C, bit 5. The text is replaced,
// not appended to.
TEST(Fcecompiler, LoadOfABitAddress) {
  std::array<uint8_t, 6> buf{};
  std::string text = "previous";
  ASSERT_EQ(AsmLD(buf, 0x400, 0x300E5, &text, kBases), 4);
  EXPECT_EQ(Encoded(buf, 4), (Bytes{0x02, 0x80, 0x60, 0x1C}));
  EXPECT_EQ(text, "LD  %R28.5    0x601C");
  // 0x20000 bytes further on the address is 0x2601C. Its bits 16 and 17 go into the low two bits
  // of the second byte, which turns 0x80 into 0x82.
  ASSERT_EQ(AsmLD(buf, 0x400, 0x300E5 + 0x20000 * 8, nullptr, kBases), 4);
  EXPECT_EQ(Encoded(buf, 4), (Bytes{0x02, 0x82, 0x60, 0x1C}));
}

TEST(Fcecompiler, ImmediateAndComplementedLoad) {
  std::array<uint8_t, 6> buf{};
  std::string text;
  // The constant 1500 is 0x5DC and follows the two opcode bytes as 32 bits, high byte first.
  ASSERT_EQ(AsmLD(buf, 0x100, 1500, &text, kBases), 6);
  EXPECT_EQ(Encoded(buf, 6), (Bytes{0x00, 0x9C, 0x00, 0x00, 0x05, 0xDC}));
  EXPECT_EQ(text, "LD 0x5DC");
  // Immediate together with complement is no immediate: LDC of the kind in the low byte.
  ASSERT_EQ(AsmLD(buf, 0x308, 0x601C, &text, kBases), 4);
  EXPECT_EQ(Encoded(buf, 4), (Bytes{0x00, 0x14, 0x60, 0x1C}));
  EXPECT_EQ(text, "LDC %R28    0x601C");
}

TEST(Fcecompiler, AccumulatorForms) {
  std::array<uint8_t, 6> buf{};
  std::string text;
  // The accumulator form has no operand field, so the address passed here leaves no trace in the
  // two bytes.
  ASSERT_EQ(AsmOR(buf, 0x800, 0x12345678, &text, kBases), 2);
  EXPECT_EQ(Encoded(buf, 2), (Bytes{0x00, 0xD4}));
  EXPECT_EQ(text, "OR");
  ASSERT_EQ(AsmAND(buf, 0xA08, 0, &text, kBases), 2);  // accumulator before complement
  EXPECT_EQ(Encoded(buf, 2), (Bytes{0x00, 0xCC}));
  EXPECT_EQ(text, "AND");
  ASSERT_EQ(AsmEQ(buf, 0x808, 0, &text, kBases), 2);
  EXPECT_EQ(Encoded(buf, 2), (Bytes{0x01, 0x74}));
  EXPECT_EQ(text, "EQ");
}

// A refusal is a return of 0. The first four calls pair an operation with a kind it has no
// encoding for; the others offer an empty buffer or one shorter than the form needs.
TEST(Fcecompiler, RefusedForms) {
  std::array<uint8_t, 6> buf{};
  EXPECT_EQ(AsmEQ(buf, 3, 0x6000, nullptr, kBases), 0);
  EXPECT_EQ(AsmLET(buf, 28, 0x6000, nullptr, kBases), 0);
  EXPECT_EQ(AsmLTF(buf, 8, 0x6000, nullptr, kBases), 0);
  EXPECT_EQ(AsmWR(buf, 16, 0x6000, nullptr, kBases), 0);
  EXPECT_EQ(AsmLD({}, 8, 0x6000, nullptr, kBases), 0);
  EXPECT_EQ(AsmRET({}), 0);
  EXPECT_EQ(AsmLabel({}, 1), 0);
  std::array<uint8_t, 4> shortBuf{};
  EXPECT_EQ(AsmLD(shortBuf, 0x100, 5, nullptr, kBases), 0);  // the immediate form needs 6 bytes
}

TEST(Fcecompiler, ComplementIgnoredByWrite) {
  std::array<uint8_t, 6> plain{}, flagged{};
  ASSERT_EQ(AsmWR(plain, 8, 0x601C, nullptr, kBases), 4);
  ASSERT_EQ(AsmWR(flagged, 0x208, 0x601C, nullptr, kBases), 4);
  // The whole buffers are compared, so the two bytes behind the instruction must have stayed zero
  // as well.
  EXPECT_EQ(plain, flagged);
  EXPECT_EQ(Encoded(plain, 4), (Bytes{0x00, 0x4C, 0x60, 0x1C}));
}

TEST(Fcecompiler, AddressBitsAbove17AreDropped) {
  std::array<uint8_t, 6> buf{};
  // An address field holds 18 bits. 0x5601C loses bit 18 and becomes 0x1601C, whose upper two bits
  // show as the 1 at the end of 0x0D.
  ASSERT_EQ(AsmLD(buf, 8, 0x5601C, nullptr, kBases), 4);
  EXPECT_EQ(Encoded(buf, 4), (Bytes{0x00, 0x0D, 0x60, 0x1C}));
}

TEST(Fcecompiler, FloatComparesTakeNoBitAddress) {
  std::array<uint8_t, 6> buf{};
  std::string text;
  // 0x41200000 is 10.0 as a real; the encoder takes the bit pattern, not a number to convert.
  ASSERT_EQ(AsmGTF(buf, 0x100, 0x41200000, &text, kBases), 6);
  EXPECT_EQ(Encoded(buf, 6), (Bytes{0x09, 0x9C, 0x41, 0x20, 0x00, 0x00}));
  EXPECT_EQ(text, "GTF 0x41200000");
  // Flag 0x400 has no effect with kind 28: the address 0x6010 is used as it stands and not divided
  // by eight.
  ASSERT_EQ(AsmLTF(buf, 0x41C, 0x6010, &text, kBases), 4);
  EXPECT_EQ(Encoded(buf, 4), (Bytes{0x09, 0xC0, 0x60, 0x10}));
  EXPECT_EQ(text, "LTF  %R16    0x6010");
  EXPECT_EQ(AsmLTF(buf, 0x400, 0x300E5, nullptr, kBases), 0);  // a bit operand stays refused
}

TEST(Fcecompiler, RetLabelAndHexDump) {
  std::array<uint8_t, 6> buf{};
  ASSERT_EQ(AsmRET(buf), 2);
  // n bytes give n groups of two digits and a space, then n + 1 more spaces, 4n + 1 characters in
  // all. Two bytes make 9 and ten make 41; zero bytes or more than ten give a single space.
  EXPECT_EQ(HexDumpText(buf, 2), "02 1c    ");
  ASSERT_EQ(AsmLabel(buf, 0x1234), 4);
  EXPECT_EQ(Encoded(buf, 4), (Bytes{0x03, 0x64, 0x12, 0x34}));
  EXPECT_EQ(HexDumpText(buf, 4), "03 64 12 34      ");
  EXPECT_EQ(HexDumpText(buf, 0), " ");
  std::array<uint8_t, 11> big{};
  EXPECT_EQ(HexDumpText(big, 11), " ");
  EXPECT_EQ(HexDumpText(big, 10), std::string(30, ' ').replace(0, 29, "00 00 00 00 00 00 00 00 00 00") + std::string(11, ' '));
}

TEST(Fcecompiler, OperandText) {
  EXPECT_EQ(OperandText(0x6000 + 12, kBases), "%R12");
  EXPECT_EQ(OperandText(0x2005, kBases), "%Y5");
  EXPECT_EQ(OperandText(0x4001, kBases), "%S1");
  EXPECT_EQ(OperandText(7, kBases), "%X7");
  // All four bases lie above address 0x10, so no area matches and the text shows question marks
  // with the full address, 16.
  EXPECT_EQ(OperandText(0x10, TAreaBases{.S = 0x300, .R = 0x400, .X = 0x100, .Y = 0x200}), "%??16");
}

// Every operation, operand kind and flag combination against the independent decoder.
TEST(Fcecompiler, RoundTripThroughTheDecoder) {
  using Encoder = std::function<uint8_t(std::span<uint8_t>, int32_t, uint32_t, std::string*, const TAreaBases&)>;
  struct Op {
    const char* name;
    Encoder encode;
  } ops[] = {{"LD", AsmLD},   {"WR", AsmWR},   {"PUT", AsmPUT}, {"LET", AsmLET}, {"OR", AsmOR},   {"AND", AsmAND},
             {"XOR", AsmXOR}, {"EQ", AsmEQ},   {"SET", AsmSET}, {"RES", AsmRES}, {"LTF", AsmLTF}, {"GTF", AsmGTF}};
  // 0x7601C is wider than 18 bits and so covers the cut as well.
  const uint32_t addresses[] = {0x0, 0x601C, 0x2ABCD, 0x3FFFF, 0x7601C};
  int checked = 0;
  for (const auto& op : ops) {
    const std::string name = op.name;
    const bool floatCompare = name == "LTF" || name == "GTF";
    for (int kind = 0; kind < 32; ++kind) {
      for (int flagSet = 0; flagSet < 16; ++flagSet) {
        const int32_t flags = flagSet << 8;
        for (uint32_t base : addresses) {
          // For a bit address the number in the low three bits is made to differ from the kind,
          // for example 7 for kind 2. An encoder that took the bit from the kind would be caught.
          const uint32_t address = (flags & 0x400) && kind < 8 ? base * 8 + static_cast<uint32_t>(kind ^ 5) : base;
          std::array<uint8_t, 6> buf{};
          const uint8_t n = op.encode(buf, flags | kind, address, nullptr, kBases);
          SCOPED_TRACE(name + " kind " + std::to_string(kind) + " flags " + std::to_string(flags) + " address " +
                       std::to_string(address));
          // Immediate holds only when no other flag is set, and only for operations that have such
          // a form. With a further flag the call falls through to the accumulator or memory rules
          // below.
          const bool immediate = flags == 0x100 && (name == "LD" || name == "EQ" || floatCompare);
          const bool accumulator = !immediate && (flags & 0x800) && (name == "OR" || name == "AND" || name == "EQ");
          auto decoded = DecodeInstruction(std::span<const uint8_t>(buf.data(), n));
          if (immediate) {
            ASSERT_EQ(n, 6);
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->Form, "immediate");
            EXPECT_EQ(decoded->Mnemonic, name);
            EXPECT_EQ(decoded->Constant, address);
            ++checked;
            continue;
          }
          if (accumulator) {
            ASSERT_EQ(n, 2);
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->Form, "accumulator");
            EXPECT_EQ(decoded->Mnemonic, name);
            ++checked;
            continue;
          }
          int expectedKind = kind;
          uint32_t expectedAddress = address;
          // Here the bit number comes from the address and replaces the kind. The float compares
          // skip this step, since they have no bit operand.
          if (!floatCompare && (flags & 0x400) && kind < 8) {
            expectedKind = static_cast<int>(address & 7);
            expectedAddress = address >> 3;
          }
          std::string mnemonic = name;
          // Only LD, OR and AND have a complemented twin; the other operations ignore flag 0x200.
          if ((flags & 0x200) && (name == "LD" || name == "OR" || name == "AND"))
            mnemonic = name == "LD" ? "LDC" : name == "OR" ? "ORC" : "ANC";
          const std::string cls = OperandClassOf(expectedKind);
          if (cls.empty() || !EncodingExists(mnemonic, cls)) {
            EXPECT_EQ(n, 0);
            ++checked;
            continue;
          }
          ASSERT_EQ(n, 4);
          ASSERT_TRUE(decoded);
          EXPECT_EQ(decoded->Form, "memory");
          EXPECT_EQ(decoded->Mnemonic, mnemonic);
          EXPECT_TRUE(decoded->Classes.count(cls));
          EXPECT_EQ(decoded->Address, expectedAddress & 0x3FFFF);
          if (cls == "bit") {
            EXPECT_EQ(decoded->Bit, expectedKind);
          }
          ++checked;
        }
      }
    }
  }
  // Every path through the loop counts once, so 12 operations, 32 kinds, 16 flag sets and 5
  // addresses must give 30720. A smaller number would mean that combinations were passed over.
  EXPECT_EQ(checked, 12 * 32 * 16 * 5);
}

TEST(Fcecompiler, ListingsOfTheMemoryForms) {
  struct Row {
    const char* name;
    uint8_t (*encode)(std::span<uint8_t>, int32_t, uint32_t, std::string*, const TAreaBases&);
    int32_t operand;
    const char* text;
  } rows[] = {
      {"LD", AsmLD, 8, "LD  %R28    0x601C"},     {"LDC", AsmLD, 0x208, "LDC %R28    0x601C"},
      {"WR", AsmWR, 1, "WR  %R28.1    0x601C"},   {"PUT", AsmPUT, 8, "PUT  %R28    0x601C"},
      {"LET", AsmLET, 8, "LET  %R28    0x601C"},  {"OR", AsmOR, 8, "OR  %R28    0x601C"},
      {"ORC", AsmOR, 0x208, "ORC %R28    0x601C"}, {"AND", AsmAND, 8, "AND %R28    0x601C"},
      {"ANC", AsmAND, 0x208, "ANC %R28    0x601C"}, {"XOR", AsmXOR, 8, "XOR  %R28    0x601C"},
      {"EQ", AsmEQ, 8, "EQ   %R28    0x601C"},  {"SET", AsmSET, 7, "SET  %R28.7    0x601C"},
      {"RES", AsmRES, 8, "RES  %R28    0x601C"},  {"GTF", AsmGTF, 28, "GTF  %R28    0x601C"},
  };
  for (const auto& r : rows) {
    std::array<uint8_t, 6> buf{};
    std::string text;
    EXPECT_EQ(r.encode(buf, r.operand, 0x601C, &text, kBases), 4) << r.name;
    EXPECT_EQ(text, r.text) << r.name;
  }
}

}  // namespace
