#pragma once
// Small types that every layer shares: the kind of an IO group, the reference of one point, the
// comparison operator of conditions.
#include <cstdint>

enum TIOKind : int {
  ikNone = 0,
  ikBit = 1,
  ikCNTR = 2,
  ikTIM = 3,
  ikSYS = 4,
  ikAG = 5,
  ikDI = 17,
  ikAI = 18,
  ikTHERM = 19,
  ikKEY = 20,
  ikCARD = 21,
  ikLIN = 22,
  ikIRIN = 23,
  ikTAMPER = 24,
  ikVOICEIN = 25,
  ikSTAT = 26,
  ikAI2 = 27,
  ikDataIN = 28,
  ikDO = 257,
  ikAO = 258,
  ikDISP = 259,
  ikIROUT = 260,
  ikVOICEOUT = 261,
  ikPTV = 262,
  ikDispIndex = 263,
  ikDataOUT = 264,
};

inline bool IsOutputKind(int kind) { return kind >= 256; }

// The 32-bit reference of one point: ModuleID bits 0-15, Group (slot 0-9) bits 16-23, IO (0-63)
// bits 24-31. 0xFFFFFFFF is none; files write it as a signed "%i", so it reads -1 there.
struct TIOAddress {
  uint32_t FullAddress = 0xFFFFFFFFu;

  static constexpr uint32_t None = 0xFFFFFFFFu;
  constexpr TIOAddress() = default;
  constexpr explicit TIOAddress(uint32_t full) : FullAddress(full) {}
  static constexpr TIOAddress Make(uint16_t moduleID, uint8_t group, uint8_t io) {
    return TIOAddress(static_cast<uint32_t>(moduleID) | (static_cast<uint32_t>(group) << 16) |
                      (static_cast<uint32_t>(io) << 24));
  }
  static constexpr TIOAddress FromFileValue(int32_t value) { return TIOAddress(static_cast<uint32_t>(value)); }
  constexpr int32_t FileValue() const { return static_cast<int32_t>(FullAddress); }
  constexpr bool IsNone() const { return FullAddress == None; }
  constexpr uint16_t ModuleID() const { return static_cast<uint16_t>(FullAddress & 0xFFFF); }
  constexpr uint8_t Group() const { return static_cast<uint8_t>((FullAddress >> 16) & 0xFF); }
  constexpr uint8_t IO() const { return static_cast<uint8_t>(FullAddress >> 24); }
  friend constexpr bool operator==(TIOAddress a, TIOAddress b) { return a.FullAddress == b.FullAddress; }
};

// The controller memory areas: inputs, outputs, system, registers.
enum TPlcArea : uint8_t { paX = 0, paY = 1, paS = 2, paR = 3 };

enum TConditionFunction : uint8_t {
  ifEqual = 0,
  ifNotEqual = 1,
  ifGreaterThan = 2,
  ifGreaterThanOrEqual = 3,
  ifLessThen = 4,
  ifLessThanOrEqual = 5,
  ifAND = 6,
  ifOR = 7,
  ifNone = 255,
};
