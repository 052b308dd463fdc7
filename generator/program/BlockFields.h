#pragma once
// Byte offsets of the block-data fields that several passes read, write or link.

// Thermostat (fbTHS).
namespace thsfield {
constexpr int kACT = 0;
constexpr int kRQH = 1;
constexpr int kRQC = 5;
constexpr int kIn = 9;
constexpr int kHyst = 13;
constexpr int kKor = 17;
constexpr int kOut = 21;
}  // namespace thsfield

// Thermometer (fbTHM).
namespace thmfield {
constexpr int kTempH = 4;
constexpr int kTempL = 8;
constexpr int kHyst = 12;
constexpr int kTeplota = 20;
constexpr int kLimitFlags = 24;  // bit 0 high, 1 back from high, 2 low, 3 back from low
}  // namespace thmfield

// Alarm group (fbAG).
namespace agfield {
constexpr int kCommand = 4;   // bit 1 restore, 2 guard on, 3 guard off
constexpr int kStatus = 26;   // bit 3 alarm, 4 restore, 5 guard on, 6 guard off, 7 siren impulse; bit 1 set
                              // and bit 0 clear: the group takes its zones
constexpr int kToggles = 27;  // bit 0 violation output, 1 guard-signal output
}  // namespace agfield
