// Every unit type of the record table, byte by byte: the descriptors and parameters are written
// down here from the table of unit types, and checked against records of catalogue-built modules
// whose groups and point records carry recognisable values.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "generator/busconfig/Fcehardware.h"

namespace {

constexpr int A = -1;     // active always
constexpr int G01 = -2;   // active when G0 or G1 is used
// Mark() gives all groups the same Used flag, so this file's test meets only direction 3 here:
// 0x83 when used, 0x03 when not. The directions for just one used group need a module with mixed
// flags.
constexpr int ROOM = -3;  // room module: direction and active bit from G0 and G1
// Has the same value as A, but the two are compared with different fields: A with Desc::Active, NB
// with Desc::BlockBits.
constexpr int NB = -1;    // no block bits

// Descriptor i takes the six bytes from 10 + 6 * i: direction with 0x80 for active, block bits,
// then input and output bit counts, each low byte first. {1, 2, 0, 16, 2} on a used module gives
// 81 12 00 00 10 00.
struct Desc {
  // 0 goes with inputs only and 1 with outputs only, but 3 can't be derived from In and Out: the
  // last descriptor of 3123 has 3 with 16 inputs and no outputs.
  int Dir;
  // Slot of the group whose Used flag sets 0x80, or a negative constant from above. It isn't the
  // descriptor's position: the second descriptor of 3149 follows group 2.
  int Active;
  int In;
  int Out;
  // Slot of the group whose OptionBits fill the second byte. It stands apart from Active because
  // 3201 is active always and still takes the block bits of group 0.
  int BlockBits = NB;
};

// The kind settles both the source field and the width: Offset takes two bytes, the others one.
enum Kind { Offset, Type, Filter, Range, Sensor, Balanced, Double, Bits3325, Language, Voice1, Voice2, Manual };

struct Param {
  // Counted from the start of the record, so with two descriptors the parameters begin at 10 + 2 *
  // 6 = 22.
  int At;
  Kind What;
  // Expected() ignores this for the balanced bits, the language and the voice values, whose marks
  // are the same in each group.
  int Group;
  int Point = 0;  // Balanced and Double: the number of points
};

// Length leaves out the two length bytes and the two checksum bytes, so a record takes Length + 4
// bytes in all. For 3104, 10 header bytes, 6 of descriptor and 4 parameters make 20, less 2 is 18.
struct Row {
  std::vector<int32_t> Codes;
  std::vector<Desc> Descs;
  std::vector<Param> Params;
  int Length;
};

// The table is static, so references to its rows stay valid. A code added here also changes the
// total checked at the end of the test.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {{3104}, {{1, 0, 0, 32}}, {{16, Range, 0, 0}, {17, Range, 0, 1}, {18, Range, 0, 2}, {19, Range, 0, 3}}, 18},
      {{3102},
       {{1, 0, 0, 32}, {0, 1, 16, 0}},
       {{22, Range, 0, 0}, {23, Range, 0, 1}, {24, Range, 0, 2}, {25, Range, 0, 3}, {26, Offset, 1}},
       26},
      {{3101}, {{0, 0, 2, 0}, {0, 1, 2, 0}, {1, 2, 0, 16}, {0, 3, 16, 0}}, {{34, Offset, 3}}, 34},
      {{3119, 3120}, {{0, 0, 2, 0}, {1, 1, 0, 2}}, {}, 20},
      {{3121, 3122}, {{0, 0, 4, 0}, {1, 1, 0, 4}}, {}, 20},
      {{3151}, {{3, 0, 12, 12}}, {}, 14},
      {{3115, 3116}, {{1, 0, 0, 1}, {0, 1, 16, 0}}, {{22, Offset, 1}}, 22},
      {{3117, 3118}, {{1, 0, 0, 2}, {0, 1, 16, 0}}, {{22, Offset, 1}}, 22},
      {{3125}, {{0, 0, 2, 0}, {1, 1, 0, 2}, {0, 2, 16, 0}}, {{28, Offset, 2}}, 28},
      {{3126}, {{0, 0, 4, 0}, {1, 1, 0, 4}, {0, 2, 16, 0}}, {{28, Offset, 2}}, 28},
      {{3143}, {{0, 0, 6, 0}, {1, 1, 0, 14}, {0, 2, 16, 0}}, {{28, Offset, 2}}, 28},
      {{3127}, {{0, 0, 8, 0}, {1, 1, 0, 8}, {0, 2, 16, 0}}, {{28, Offset, 2}}, 28},
      {{3149, 3150}, {{0, 0, 10, 0}, {0, 2, 16, 0}}, {{22, Balanced, 0, 2}, {23, Double, 0, 2}, {24, Offset, 2}}, 24},
      {{3110}, {{0, 0, 13, 0}, {0, 2, 16, 0}}, {{22, Balanced, 0, 5}, {23, Double, 0, 5}, {24, Offset, 2}}, 24},
      {{3109}, {{0, 0, 23, 0}}, {{16, Balanced, 0, 7}, {17, Double, 0, 7}}, 16},
      {{3107, 3145}, {{0, 0, 2, 0}, {1, 1, 0, 4}, {0, 2, 16, 0}, {0, 3, 16, 0}}, {{34, Offset, 3}}, 34},
      {{3108}, {{0, 0, 5, 0}, {1, 1, 0, 4}, {0, 2, 16, 0}, {0, 3, 16, 0}}, {{34, Offset, 3}}, 34},
      {{3144}, {{0, 0, 5, 0}, {1, 1, 0, 7}, {0, 2, 16, 0}, {0, 3, 16, 0}}, {{34, Offset, 3}}, 34},
      {{3113}, {{0, 0, 1, 0}, {1, 1, 0, 8}, {0, 2, 16, 0}}, {{28, Offset, 2}}, 28},
      {{3114}, {{0, 0, 2, 0}, {1, 1, 0, 16}}, {{22, Range, 1, 0}, {23, Range, 1, 1}}, 22},
      {{3111}, {{0, 0, 8, 0}, {0, 1, 40, 0}, {1, 2, 0, 8}, {1, 3, 0, 120}}, {}, 32},
      {{3112}, {{0, 0, 8, 0}, {1, 1, 0, 8}, {1, 2, 0, 120}}, {}, 26},
      {{3124}, {{3, ROOM, 6, 2}, {0, 2, 16, 0}, {0, 3, 8, 0}, {3, 4, 24, 24}}, {{34, Offset, 2}}, 34},
      {{3123},
       {{3, ROOM, 6, 2}, {0, 2, 16, 0}, {0, 3, 8, 0}, {3, 4, 24, 24}, {3, 6, 16, 0}},
       {{40, Offset, 2}, {42, Language, 6}, {43, Voice1, 6}, {44, Voice2, 6}},
       43},
      {{3132}, {{1, 0, 0, 1}, {1, 1, 0, 8}, {0, 2, 16, 0}}, {{28, Range, 1, 0}, {29, Offset, 2}}, 29},
      {{3152}, {{1, 0, 0, 1}, {0, 1, 16, 0}}, {{22, Offset, 1}}, 22},
      {{3133}, {{0, 0, 2, 0}, {0, 1, 40, 0}, {1, 2, 0, 4}, {0, 3, 16, 0}}, {{34, Offset, 3}}, 34},
      {{3129}, {{1, 0, 0, 8}, {1, 1, 0, 2}, {0, 2, 3, 0}, {0, 3, 16, 0}, {0, 4, 16, 0}}, {{40, Offset, 3}}, 40},
      {{3148},
       {{0, 0, 8, 0}, {0, 1, 16, 0}, {0, 2, 16, 0}, {0, 3, 16, 0}, {0, 4, 16, 0}},
       {{40, Type, 1}, {41, Type, 2}, {42, Type, 3}, {43, Type, 4}, {44, Filter, 1}, {45, Filter, 2}, {46, Filter, 3},
        {47, Filter, 4}},
       46},
      {{3691}, {{0, 0, 8, 0}, {1, 1, 0, 8}, {0, 2, 16, 0}}, {{28, Offset, 2}}, 28},
      {{3157},
       {{0, 0, 3, 0}, {1, 1, 0, 72}, {0, 3, 16, 0}, {0, 4, 16, 0}, {0, 6, 8, 0}},
       {{40, Offset, 3}, {42, Offset, 4}},
       42},
      {{3312, 3313, 3314}, {{0, 0, 8, 0}, {0, 1, 16, 0}, {0, 2, 16, 0}}, {{28, Type, 1}, {29, Filter, 1}}, 28},
      {{3315}, {{0, 0, 8, 0}, {0, 1, 16, 0}, {0, 2, 16, 0}}, {}, 26},
      {{3316, 3317, 3319}, {{0, 0, 8, 0}, {0, 1, 16, 0}, {0, 2, 16, 0}}, {{28, Offset, 1}, {30, Offset, 2}}, 30},
      {{3320},
       {{0, 0, 8, 0}, {0, 1, 16, 0}, {0, 2, 16, 0}},
       {{28, Sensor, 2}, {29, Offset, 1}, {31, Offset, 2}},
       31},
      {{3324},
       {{0, 0, 8, 0}, {0, 1, 48, 0}, {1, 2, 0, 16, 2}, {0, 3, 3, 0}, {1, 4, 0, 6, 4}},
       {{40, Type, 1, 0}, {41, Type, 1, 1}, {42, Type, 1, 2}, {43, Filter, 1, 0}, {44, Filter, 1, 1},
        {45, Filter, 1, 2}, {46, Manual, 4}},
       45},
      {{3310},
       {{0, 0, 8, 0}, {0, 1, 48, 0}, {1, 2, 0, 16, 2}, {0, 3, 8, 0}, {1, 4, 0, 11, 4}},
       {{40, Type, 1, 0}, {41, Type, 1, 1}, {42, Type, 1, 2}, {43, Filter, 1, 0}, {44, Filter, 1, 1},
        {45, Filter, 1, 2}, {46, Manual, 4}},
       45},
      {{3311},
       {{0, 0, 8, 0}, {0, 1, 48, 0}, {1, 2, 0, 16, 2}, {0, 3, 8, 0}, {1, 4, 0, 19, 4}},
       {{40, Type, 1, 0}, {41, Type, 1, 1}, {42, Type, 1, 2}, {43, Filter, 1, 0}, {44, Filter, 1, 1},
        {45, Filter, 1, 2}, {46, Manual, 4}},
       45},
      {{3325},
       {{3, G01, 8, 1, 1}, {1, 2, 0, 8, 2}, {0, 3, 8, 0}, {0, 4, 24, 0}, {0, 5, 24, 0}},
       {{40, Bits3325, 0}, {41, Type, 4}, {42, Type, 5}, {43, Filter, 4}, {44, Filter, 5}},
       43},
      {{3329},
       {{0, 0, 8, 0}, {0, 1, 8, 0}, {0, 2, 24, 0}, {0, 3, 24, 0}},
       {{34, Bits3325, 0}, {35, Type, 2}, {36, Type, 3}, {37, Filter, 2}, {38, Filter, 3}},
       37},
      {{3339},
       {{0, 0, 8, 0}, {0, 1, 48, 0}, {1, 2, 0, 8, 2}, {0, 3, 3, 0}, {1, 4, 0, 2, 4}},
       {{40, Type, 1, 0}, {41, Type, 1, 1}, {42, Type, 1, 2}, {43, Filter, 1, 0}, {44, Filter, 1, 1},
        {45, Filter, 1, 2}},
       44},
      {{3330, 3331},
       {{0, 0, 4, 0}, {0, 1, 16, 0}, {0, 2, 16, 0}, {0, 3, 2, 0}},
       {{34, Sensor, 1}, {35, Sensor, 2}, {36, Offset, 1}, {38, Offset, 2}},
       38},
      {{3333},
       {{0, 0, 8, 0}, {0, 1, 16, 0}, {0, 2, 16, 0}, {0, 3, 3, 0}, {1, 4, 0, 32}},
       {{40, Sensor, 2}, {41, Offset, 1}, {43, Offset, 2}},
       43},
      {{3201}, {{1, A, 0, 1, 0}}, {}, 14},
      {{3204, 3208, 3230, 3231}, {{0, A, 16, 0}}, {}, 14},
      {{3232}, {{0, A, 24, 0}}, {}, 14},
      {{3217}, {{0, A, 40, 0}}, {}, 14},
      {{3209}, {{3, A, 6, 72}}, {}, 14},
      {{3228}, {{3, A, 40, 8}}, {}, 14},
      {{3229}, {{3, A, 56, 8}}, {}, 14},
      {{3505}, {{3, A, 64, 40}}, {}, 14},
  };
  return rows;
}

// Recognisable values in every group and point record of the module.
void Mark(THardware_Module& m, bool used) {
  // Empty slots are null and skipped. The marks are spaced by slot and point, so a byte taken from
  // the wrong place shows as a wrong number: input types start at 50 in group 0 and at 60 in group
  // 1.
  for (int g = 0; g < kModuleGroupSlots; ++g) {
    TZarizeni* z = m.Groups[static_cast<std::size_t>(g)].get();
    if (!z) continue;
    z->Used = used;
    z->OptionBits = static_cast<uint8_t>(0x10 + g);
    z->ManualBits = static_cast<uint8_t>(0x20 + g);
    for (int p = 0; p < kGroupPoints; ++p) {
      TPointData& d = z->Points[static_cast<std::size_t>(p)].Data;
      if (auto* t = d.As<TDataTeplomer>()) {
        // Multiples of 0.25 are exact in a float, so the change to hundredths loses nothing: group
        // 3 gets -1.0, expected as -100.
        t->Offset = -0.25f * static_cast<float>(g + 1);
        t->SensorType = static_cast<uint8_t>(40 + g);
      }
      if (auto* ai = d.As<TDataAI>()) {
        ai->InputType = static_cast<uint8_t>(50 + 10 * g + p);
        ai->Filter = static_cast<uint8_t>(150 + 10 * g + p);
      }
      // Four values per group: the outputs of 3104 get 2 to 5, and the two of group 1 in 3114 get
      // 6 and 7.
      if (auto* ao = d.As<TDataAO>()) ao->OutputType = 2 + 4 * g + p;
      if (auto* di = d.As<TDataDI>()) {
        // Point 4 ends up double-balanced without being balanced, which puts to the test that the
        // record's double bit needs both flags.
        di->Balanced = p % 3 != 1;
        di->DoubleBalanced = p % 2 == 0;
      }
      if (auto* v = d.As<TDataVOICE>()) {
        v->Language = 1049;
        v->Threshold = 7;
        v->QualityInv = 99;
      }
    }
  }
}

// Mark() makes point i balanced unless i mod 3 is 1, double-balanced when i is even.
uint8_t BalancedByte(int count, bool doubleBits) {
  // Bit i stands for point i, so count may not exceed 8. Five points give 0x0D balanced (0, 2 and
  // 3) and 0x05 double-balanced (0 and 2, as point 4 is not balanced).
  uint8_t bits = 0;
  for (int i = 0; i < count; ++i) {
    const bool balanced = i % 3 != 1;
    const bool both = balanced && i % 2 == 0;
    if (doubleBits ? both : balanced) bits = static_cast<uint8_t>(bits | (1u << i));
  }
  return bits;
}

// Repeats the formulas of Mark() by hand, so the two must change together. The size of the result
// tells the test how many bytes to compare.
std::vector<uint8_t> Expected(const Param& p) {
  switch (p.What) {
    case Offset: {
      // Two's complement, low byte first: group 1 gives -50, which is CE FF.
      const uint16_t v = static_cast<uint16_t>(-25 * (p.Group + 1));
      return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    }
    case Type: return {static_cast<uint8_t>(50 + 10 * p.Group + p.Point)};
    case Filter: return {static_cast<uint8_t>(150 + 10 * p.Group + p.Point)};
    case Range: return {static_cast<uint8_t>(2 + 4 * p.Group + p.Point)};
    case Sensor: return {static_cast<uint8_t>(40 + p.Group)};
    case Balanced: return {BalancedByte(p.Point, false)};
    case Double: return {BalancedByte(p.Point, true)};
    case Bits3325:
      // Two points, with the balanced bits in the low half and the double-balanced bits in the
      // high half: 0x01 | 0x01 << 4 = 0x11.
      return {static_cast<uint8_t>(BalancedByte(2, false) | (BalancedByte(2, true) << 4))};
    case Language: return {2};  // 1049
    case Voice1: return {7};
    case Voice2: return {99};
    case Manual: return {static_cast<uint8_t>(0x20 + p.Group)};
  }
  // A kind added without a case would end here, and with no bytes to compare its parameters would
  // pass unchecked.
  return {};
}

// The round with unused groups expects the same length, counts and parameters as the used one;
// just the active bits of descriptors that depend on a group may differ.
TEST(UnitRecordTable, EveryTypeByteByByte) {
  int types = 0;
  for (const Row& row : Rows()) {
    for (int32_t code : row.Codes) {
      for (bool used : {true, false}) {
        SCOPED_TRACE("type " + std::to_string(code) + (used ? " used" : " unused"));
        THardware_Module m(code, 0x0123, 1);
        Mark(m, used);
        std::array<uint8_t, kUnitRecordSize> r;
        // With this filler, a zero the builder wrote can be told from a byte it left alone.
        r.fill(0xEE);
        // Must stop on a mismatch, since the place of the checksum and the end of the record are
        // worked out from this length.
        ASSERT_EQ(BuildUnitConfigRecord(&m, r, 5), row.Length);
        const int L = row.Length;
        // The length is stored high byte first, unlike the type code, the address and the bit
        // counts.
        EXPECT_EQ(r[0], 0);
        EXPECT_EQ(r[1], L);
        EXPECT_EQ(r[2], static_cast<uint8_t>(code));
        EXPECT_EQ(r[3], static_cast<uint8_t>(code >> 8));
        EXPECT_EQ(r[4], 0);
        EXPECT_EQ(r[5], 0);
        EXPECT_EQ(r[6], 0x23);
        EXPECT_EQ(r[7], 0x01);
        EXPECT_EQ(r[8], 5);
        ASSERT_EQ(r[9], row.Descs.size());
        for (std::size_t i = 0; i < row.Descs.size(); ++i) {
          const Desc& d = row.Descs[i];
          const uint8_t* at = r.data() + 10 + 6 * i;
          bool active = d.Active == A || used;
          uint8_t dir = static_cast<uint8_t>(d.Dir);
          if (d.Active == ROOM) dir = 3;  // both G0 and G1 used, or neither
          EXPECT_EQ(at[0], dir | (active ? 0x80 : 0)) << "descriptor " << i;
          EXPECT_EQ(at[1], d.BlockBits == NB ? 0 : 0x10 + d.BlockBits) << "descriptor " << i;
          EXPECT_EQ(at[2] | (at[3] << 8), d.In) << "descriptor " << i;
          EXPECT_EQ(at[4] | (at[5] << 8), d.Out) << "descriptor " << i;
        }
        for (const Param& p : row.Params) {
          const auto want = Expected(p);
          for (std::size_t k = 0; k < want.size(); ++k)
            EXPECT_EQ(r[static_cast<std::size_t>(p.At) + k], want[k]) << "parameter at " << p.At;
        }
        // Wraps at 16 bits. The sum takes in the length field but not the checksum itself, which
        // follows high byte first.
        uint16_t sum = 0;
        for (int i = 0; i < L + 2; ++i) sum = static_cast<uint16_t>(sum + r[static_cast<std::size_t>(i)]);
        EXPECT_EQ(r[static_cast<std::size_t>(2 + L)], sum >> 8);
        EXPECT_EQ(r[static_cast<std::size_t>(3 + L)], sum & 0xFF);
        // The checksum ends at L + 3, and nothing may be written after it.
        for (std::size_t i = static_cast<std::size_t>(L) + 4; i < r.size(); ++i) ASSERT_EQ(r[i], 0xEE) << i;
      }
      ++types;
    }
  }
  // Counts codes, not rows, so a code dropped from the table can't go unnoticed.
  EXPECT_EQ(types, 65);
}

}  // namespace
