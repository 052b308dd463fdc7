/*
 * Turns a hardware module into the byte record that configures its unit. FindLayout picks a table
 * row by type code, and BuildUnitConfigRecord writes a ten-byte head, then six bytes per
 * descriptor, then the parameter bytes, and closes with length and checksum. The rows fix
 * positions, directions and bit counts; the module supplies what varies, namely which groups are
 * used and the settings stored in its points. The tables are constant and shared by all calls, so
 * a new unit type normally needs only a new row, as long as its parameters fit an existing TParam
 * kind.
 */
#include "generator/busconfig/Fcehardware.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/Log.h"

namespace {

// These markers share the Active field with group positions, which start at 0, so they have to
// stay negative.
constexpr int kAlways = -1;
constexpr int kG0orG1 = -2;  // active when group 0 or 1 is used (direction fixed)
constexpr int kRoomG0G1 = -3;  // active when group 0 or 1 is used; direction from which ones are
constexpr int kNoBlockBits = -1;

// One six-byte descriptor of the record. Direction is 0 for input, 1 for output and 3 for both.
// The bit counts are copied from the table as they are, even when the group is unused; the module
// only affects the active flag, the block-mode byte and, for kRoomG0G1, the direction.
struct TDescriptor {
  uint8_t Direction;
  int Active;  // group position, or one of the special values above
  uint16_t InputBits;
  uint16_t OutputBits;
  int BlockBitsOf = kNoBlockBits;  // group whose block-mode bits go into the parameter byte
};

// Offset fills two bytes of the record and the other kinds one, which matters when positions and
// Length are worked out for a row.
enum class TParam { Offset, Type, Filter, Range, Sensor, Balanced, Double, Balanced3325, Language, VoiceParam1,
                    VoiceParam2, ManualBits };

// At counts from the start of the record, not from the end of the descriptors, so a descriptor
// added to a row moves its parameters up by 6.
struct TParameter {
  uint8_t At;
  TParam Kind;
  int Group;
  // For Type, Filter and Range this is the index of the point in the group. Offset, Sensor and the
  // voice kinds read point 0 whatever stands here.
  int Point = 0;  // for Balanced and Double: the number of points
};

// Owning lists: an initializer_list member would point at arrays that die with the braced
// initialiser of the table.
struct TLayout {
  // Types that share the layout. A code belongs in one row only, because the search stops at the
  // first match.
  std::vector<int32_t> Codes;
  std::vector<TDescriptor> Descriptors;
  std::vector<TParameter> Parameters;
  // Counts the bytes after the two length bytes and before the checksum: 8 of the head, 6 per
  // descriptor, then the parameters. For 3102 that is 8 + 2 x 6 + 4 range bytes + 2 offset bytes =
  // 26.
  int Length;
};

using P = TParam;

TDescriptor In(int g, uint16_t bits) { return {0, g, bits, 0}; }
TDescriptor Out(int g, uint16_t bits, int blockBits = kNoBlockBits) { return {1, g, 0, bits, blockBits}; }

// clang-format off
const std::vector<TLayout>& Layouts() {
  // Built on the first call and kept until the program ends, so the row pointers FindLayout
  // returns stay valid. Group positions in a row may have gaps: 3149 describes groups 0 and 2 and
  // has nothing for 1.
  static const std::vector<TLayout> layouts = {
    {{3104}, {Out(0, 32)}, {{16, P::Range, 0, 0}, {17, P::Range, 0, 1}, {18, P::Range, 0, 2}, {19, P::Range, 0, 3}}, 18},
    {{3102}, {Out(0, 32), In(1, 16)},
     {{22, P::Range, 0, 0}, {23, P::Range, 0, 1}, {24, P::Range, 0, 2}, {25, P::Range, 0, 3}, {26, P::Offset, 1}}, 26},
    {{3101}, {In(0, 2), In(1, 2), Out(2, 16), In(3, 16)}, {{34, P::Offset, 3}}, 34},
    {{3119, 3120}, {In(0, 2), Out(1, 2)}, {}, 20},
    {{3121, 3122}, {In(0, 4), Out(1, 4)}, {}, 20},
    {{3151}, {{3, 0, 12, 12}}, {}, 14},
    {{3115, 3116}, {Out(0, 1), In(1, 16)}, {{22, P::Offset, 1}}, 22},
    {{3117, 3118}, {Out(0, 2), In(1, 16)}, {{22, P::Offset, 1}}, 22},
    {{3125}, {In(0, 2), Out(1, 2), In(2, 16)}, {{28, P::Offset, 2}}, 28},
    {{3126}, {In(0, 4), Out(1, 4), In(2, 16)}, {{28, P::Offset, 2}}, 28},
    {{3143}, {In(0, 6), Out(1, 14), In(2, 16)}, {{28, P::Offset, 2}}, 28},
    {{3127}, {In(0, 8), Out(1, 8), In(2, 16)}, {{28, P::Offset, 2}}, 28},
    {{3149, 3150}, {In(0, 10), In(2, 16)}, {{22, P::Balanced, 0, 2}, {23, P::Double, 0, 2}, {24, P::Offset, 2}}, 24},
    {{3110}, {In(0, 13), In(2, 16)}, {{22, P::Balanced, 0, 5}, {23, P::Double, 0, 5}, {24, P::Offset, 2}}, 24},
    {{3109}, {In(0, 23)}, {{16, P::Balanced, 0, 7}, {17, P::Double, 0, 7}}, 16},
    {{3107, 3145}, {In(0, 2), Out(1, 4), In(2, 16), In(3, 16)}, {{34, P::Offset, 3}}, 34},
    {{3108}, {In(0, 5), Out(1, 4), In(2, 16), In(3, 16)}, {{34, P::Offset, 3}}, 34},
    {{3144}, {In(0, 5), Out(1, 7), In(2, 16), In(3, 16)}, {{34, P::Offset, 3}}, 34},
    {{3113}, {In(0, 1), Out(1, 8), In(2, 16)}, {{28, P::Offset, 2}}, 28},
    {{3114}, {In(0, 2), Out(1, 16)}, {{22, P::Range, 1, 0}, {23, P::Range, 1, 1}}, 22},
    {{3111}, {In(0, 8), In(1, 40), Out(2, 8), Out(3, 120)}, {}, 32},
    {{3112}, {In(0, 8), Out(1, 8), Out(2, 120)}, {}, 26},
    {{3124}, {{3, kRoomG0G1, 6, 2}, In(2, 16), In(3, 8), {3, 4, 24, 24}}, {{34, P::Offset, 2}}, 34},
    {{3123}, {{3, kRoomG0G1, 6, 2}, In(2, 16), In(3, 8), {3, 4, 24, 24}, {3, 6, 16, 0}},
     {{40, P::Offset, 2}, {42, P::Language, 6}, {43, P::VoiceParam1, 6}, {44, P::VoiceParam2, 6}}, 43},
    {{3132}, {Out(0, 1), Out(1, 8), In(2, 16)}, {{28, P::Range, 1, 0}, {29, P::Offset, 2}}, 29},
    {{3152}, {Out(0, 1), In(1, 16)}, {{22, P::Offset, 1}}, 22},
    {{3133}, {In(0, 2), In(1, 40), Out(2, 4), In(3, 16)}, {{34, P::Offset, 3}}, 34},
    {{3129}, {Out(0, 8), Out(1, 2), In(2, 3), In(3, 16), In(4, 16)}, {{40, P::Offset, 3}}, 40},
    {{3148}, {In(0, 8), In(1, 16), In(2, 16), In(3, 16), In(4, 16)},
     {{40, P::Type, 1}, {41, P::Type, 2}, {42, P::Type, 3}, {43, P::Type, 4},
      {44, P::Filter, 1}, {45, P::Filter, 2}, {46, P::Filter, 3}, {47, P::Filter, 4}}, 46},
    {{3691}, {In(0, 8), Out(1, 8), In(2, 16)}, {{28, P::Offset, 2}}, 28},
    {{3157}, {In(0, 3), Out(1, 72), In(3, 16), In(4, 16), In(6, 8)}, {{40, P::Offset, 3}, {42, P::Offset, 4}}, 42},
    {{3312, 3313, 3314}, {In(0, 8), In(1, 16), In(2, 16)}, {{28, P::Type, 1}, {29, P::Filter, 1}}, 28},
    {{3315}, {In(0, 8), In(1, 16), In(2, 16)}, {}, 26},
    {{3316, 3317, 3319}, {In(0, 8), In(1, 16), In(2, 16)}, {{28, P::Offset, 1}, {30, P::Offset, 2}}, 30},
    {{3320}, {In(0, 8), In(1, 16), In(2, 16)}, {{28, P::Sensor, 2}, {29, P::Offset, 1}, {31, P::Offset, 2}}, 31},
    {{3324}, {In(0, 8), In(1, 48), Out(2, 16, 2), In(3, 3), Out(4, 6, 4)},
     {{40, P::Type, 1, 0}, {41, P::Type, 1, 1}, {42, P::Type, 1, 2}, {43, P::Filter, 1, 0}, {44, P::Filter, 1, 1},
      {45, P::Filter, 1, 2}, {46, P::ManualBits, 4}}, 45},
    {{3310}, {In(0, 8), In(1, 48), Out(2, 16, 2), In(3, 8), Out(4, 11, 4)},
     {{40, P::Type, 1, 0}, {41, P::Type, 1, 1}, {42, P::Type, 1, 2}, {43, P::Filter, 1, 0}, {44, P::Filter, 1, 1},
      {45, P::Filter, 1, 2}, {46, P::ManualBits, 4}}, 45},
    {{3311}, {In(0, 8), In(1, 48), Out(2, 16, 2), In(3, 8), Out(4, 19, 4)},
     {{40, P::Type, 1, 0}, {41, P::Type, 1, 1}, {42, P::Type, 1, 2}, {43, P::Filter, 1, 0}, {44, P::Filter, 1, 1},
      {45, P::Filter, 1, 2}, {46, P::ManualBits, 4}}, 45},
    {{3325}, {{3, kG0orG1, 8, 1, 1}, Out(2, 8, 2), In(3, 8), In(4, 24), In(5, 24)},
     {{40, P::Balanced3325, 0}, {41, P::Type, 4}, {42, P::Type, 5}, {43, P::Filter, 4}, {44, P::Filter, 5}}, 43},
    {{3329}, {In(0, 8), In(1, 8), In(2, 24), In(3, 24)},
     {{34, P::Balanced3325, 0}, {35, P::Type, 2}, {36, P::Type, 3}, {37, P::Filter, 2}, {38, P::Filter, 3}}, 37},
    {{3339}, {In(0, 8), In(1, 48), Out(2, 8, 2), In(3, 3), Out(4, 2, 4)},
     {{40, P::Type, 1, 0}, {41, P::Type, 1, 1}, {42, P::Type, 1, 2}, {43, P::Filter, 1, 0}, {44, P::Filter, 1, 1},
      {45, P::Filter, 1, 2}}, 44},
    {{3330, 3331}, {In(0, 4), In(1, 16), In(2, 16), In(3, 2)},
     {{34, P::Sensor, 1}, {35, P::Sensor, 2}, {36, P::Offset, 1}, {38, P::Offset, 2}}, 38},
    {{3333}, {In(0, 8), In(1, 16), In(2, 16), In(3, 3), Out(4, 32)},
     {{40, P::Sensor, 2}, {41, P::Offset, 1}, {43, P::Offset, 2}}, 43},
    {{3201}, {Out(kAlways, 1, 0)}, {}, 14},
    {{3204, 3208, 3230, 3231}, {In(kAlways, 16)}, {}, 14},
    {{3232}, {In(kAlways, 24)}, {}, 14},
    {{3217}, {In(kAlways, 40)}, {}, 14},
    {{3209}, {{3, kAlways, 6, 72}}, {}, 14},
    {{3228}, {{3, kAlways, 40, 8}}, {}, 14},
    {{3229}, {{3, kAlways, 56, 8}}, {}, 14},
    {{3505}, {{3, kAlways, 64, 40}}, {}, 14},
  };
  return layouts;
}
// clang-format on

const TLayout kBusMasterLayout{{}, {In(kAlways, 16)}, {}, 14};
const TLayout kRFChannelLayout{{}, {In(kAlways, 64)}, {}, 14};

// The two master types are settled before the table search, and for mtBusMaster the index decides:
// 2 gives the 64-bit layout, any other index the 16-bit one. Null means the type has no layout.
const TLayout* FindLayout(int32_t typeCode, int index) {
  if (typeCode == static_cast<int32_t>(mtBusMaster)) return index == 2 ? &kRFChannelLayout : &kBusMasterLayout;
  if (typeCode == static_cast<int32_t>(mtRFInterface)) return &kRFChannelLayout;
  for (const auto& l : Layouts())
    for (int32_t c : l.Codes)
      if (c == typeCode) return &l;
  return nullptr;
}

// Null for a position outside the slots as well as for an empty slot, so callers need a single
// test. The module keeps ownership of the group.
const TZarizeni* GroupAt(const THardware_Module& m, int g) {
  if (g < 0 || g >= kModuleGroupSlots) return nullptr;
  return m.Groups[static_cast<std::size_t>(g)].get();
}

bool GroupUsed(const THardware_Module& m, int g) {
  const TZarizeni* z = GroupAt(m, g);
  return z && z->Used;
}

// Does not look at Used: the settings of an unused group still reach the parameter bytes, while
// its descriptor is marked inactive.
template <typename T>
const T* PointRecord(const THardware_Module& m, int g, int point) {
  const TZarizeni* z = GroupAt(m, g);
  if (!z || point < 0 || point >= kGroupPoints) return nullptr;
  return z->Points[static_cast<std::size_t>(point)].Data.As<T>();
}

// Hundredths of a degree, truncated toward zero; values beyond the 32-bit range saturate.
uint16_t OffsetHundredths(float offset) {
  double v = std::trunc(static_cast<double>(offset) * 100.0);
  // NaN and values out of range are dealt with before the cast, because converting a double that
  // the integer type cannot hold is undefined.
  if (std::isnan(v)) v = 0;
  if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) v = std::numeric_limits<int32_t>::min();
  // Keeps the low 16 bits in two's complement: an offset of -1.5 becomes -150 and is stored as
  // 0xFF6A.
  return static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFFFF);
}

uint8_t LanguageByte(int32_t language) {
  switch (language) {
    case 1029: return 1;
    case 1049: return 2;
    case 1031: return 3;
    default: return 0;  // 1033 and anything else
  }
}

// Bit i stands for point i of group 0, whatever group the parameter names. A double bit needs
// Balanced as well: with points 0 and 2 balanced and only point 2 double balanced, the results are
// 5 and 4.
uint8_t BalancedBits(const THardware_Module& m, int count, bool doubleBits) {
  uint8_t bits = 0;
  for (int i = 0; i < count && i < 8; ++i) {
    const auto* di = PointRecord<TDataDI>(m, 0, i);
    if (!di || !di->Balanced) continue;
    if (!doubleBits || di->DoubleBalanced) bits = static_cast<uint8_t>(bits | (1u << i));
  }
  return bits;
}

// Where the group or the point's record is missing, 0 is written, so the byte never keeps what the
// buffer held before.
void WriteParameter(const THardware_Module& m, const TParameter& p, uint8_t* record) {
  uint8_t* at = record + p.At;
  switch (p.Kind) {
    case P::Offset: {
      const auto* t = PointRecord<TDataTeplomer>(m, p.Group, 0);
      PutLE16(at, t ? OffsetHundredths(t->Offset) : 0);
      break;
    }
    case P::Type: {
      const auto* ai = PointRecord<TDataAI>(m, p.Group, p.Point);
      *at = ai ? ai->InputType : 0;
      break;
    }
    case P::Filter: {
      const auto* ai = PointRecord<TDataAI>(m, p.Group, p.Point);
      *at = ai ? ai->Filter : 0;
      break;
    }
    case P::Range: {
      const auto* ao = PointRecord<TDataAO>(m, p.Group, p.Point);
      *at = ao ? static_cast<uint8_t>(ao->OutputType) : 0;
      break;
    }
    case P::Sensor: {
      const auto* t = PointRecord<TDataTeplomer>(m, p.Group, 0);
      *at = t ? t->SensorType : 0;
      break;
    }
    case P::Balanced: *at = BalancedBits(m, p.Point, false); break;
    case P::Double: *at = BalancedBits(m, p.Point, true); break;
    // Packs both masks of two points into one byte, balanced in the low half and double in the
    // high half. Both points balanced and only point 1 double gives 0x03 | 0x20 = 0x23.
    case P::Balanced3325:
      *at = static_cast<uint8_t>(BalancedBits(m, 2, false) | (BalancedBits(m, 2, true) << 4));
      break;
    case P::Language: {
      const auto* v = PointRecord<TDataVOICE>(m, p.Group, 0);
      *at = v ? LanguageByte(v->Language) : 0;
      break;
    }
    case P::VoiceParam1: {
      const auto* v = PointRecord<TDataVOICE>(m, p.Group, 0);
      *at = v ? v->Threshold : 0;
      break;
    }
    case P::VoiceParam2: {
      const auto* v = PointRecord<TDataVOICE>(m, p.Group, 0);
      *at = v ? v->QualityInv : 0;
      break;
    }
    case P::ManualBits: {
      const TZarizeni* z = GroupAt(m, p.Group);
      *at = z ? z->ManualBits : 0;
      break;
    }
  }
}

// Byte 0 holds direction and active flag, byte 1 the block-mode bits, bytes 2-3 the input and 4-5
// the output bit count, both low byte first.
void WriteDescriptor(const THardware_Module& m, const TDescriptor& d, uint8_t* at) {
  uint8_t direction = d.Direction;
  bool active = false;
  switch (d.Active) {
    case kAlways: active = true; break;
    case kG0orG1: active = GroupUsed(m, 0) || GroupUsed(m, 1); break;
    case kRoomG0G1: {
      const bool g0 = GroupUsed(m, 0), g1 = GroupUsed(m, 1);
      active = g0 || g1;
      // Only group 0 used means input, only group 1 means output. Both used gives 3, and so does
      // neither, but then the active flag is clear.
      direction = g0 && !g1 ? 0 : (g1 && !g0 ? 1 : 3);
      break;
    }
    default: active = GroupUsed(m, d.Active); break;
  }
  // The top bit is the active flag, so an active output reads 0x81 and an inactive one 0x01.
  at[0] = static_cast<uint8_t>((direction & 0x7F) | (active ? 0x80 : 0));
  const TZarizeni* blockGroup = d.BlockBitsOf == kNoBlockBits ? nullptr : GroupAt(m, d.BlockBitsOf);
  at[1] = blockGroup ? blockGroup->OptionBits : 0;
  PutLE16(at + 2, d.InputBits);
  PutLE16(at + 4, d.OutputBits);
}

}  // namespace

// Sums the bytes modulo 65536 and swaps the halves of the sum: 0x1234 is returned as 0x3412. Null
// bytes count as an empty input and give 0.
void AdditiveChecksum16(const uint8_t* bytes, std::size_t count, uint16_t* result) {
  if (!result) return;
  uint16_t sum = 0;
  for (std::size_t i = 0; bytes && i < count; ++i) sum = static_cast<uint16_t>(sum + bytes[i]);
  *result = static_cast<uint16_t>((sum >> 8) | (sum << 8));
}

bool HasUnitConfigLayout(int32_t typeCode, int index) { return FindLayout(typeCode, index) != nullptr; }

// Returns the length without the two length bytes and the checksum, or 0 for a null module, a
// short buffer or an unknown type. The size test does not look at the row, so kUnitRecordSize has
// to cover Length + 4; the longest row, 46, needs 50 bytes.
int BuildUnitConfigRecord(const THardware_Module* module, std::span<uint8_t> record, int index) {
  if (!module || record.size() < kUnitRecordSize) return 0;
  uint8_t* r = record.data();
  const TLayout* layout = FindLayout(module->TypeCode, index);
  const bool master = module->TypeCode == static_cast<int32_t>(mtBusMaster) ||
                      module->TypeCode == static_cast<int32_t>(mtRFInterface);
  PutLE16(r + 2, static_cast<uint16_t>(module->TypeCode));
  PutLE16(r + 4, 0);
  // Master types carry neither address nor index in their record, though the index has already
  // been used to choose the layout.
  PutLE16(r + 6, master ? 0 : static_cast<uint16_t>(module->BusAddress));
  r[8] = master ? 0 : static_cast<uint8_t>(index);
  int length = 0;
  if (layout) {
    r[9] = static_cast<uint8_t>(layout->Descriptors.size());
    std::size_t at = 10;
    // For type 3204 the single descriptor goes to bytes 10-15 as 80 00 10 00 00 00, the length is
    // 14 and the checksum follows at bytes 16 and 17.
    for (const auto& d : layout->Descriptors) {
      WriteDescriptor(*module, d, r + at);
      at += 6;
    }
    for (const auto& p : layout->Parameters) WriteParameter(*module, p, r);
    length = layout->Length;
  } else {
    DebugOut("{OXR} BuildUnitConfigRecord unknown unit type " + std::to_string(module->TypeCode));
  }
  // The length must be in place before the sum is taken, because the checksum covers the two
  // length bytes too.
  PutBE16(r, static_cast<uint16_t>(length));
  uint16_t checksum = 0;
  AdditiveChecksum16(r, static_cast<std::size_t>(length) + 2, &checksum);
  // The swapped sum, stored low byte first, reads big-endian.
  r[2 + length] = static_cast<uint8_t>(checksum);
  r[3 + length] = static_cast<uint8_t>(checksum >> 8);
  return length;
}
