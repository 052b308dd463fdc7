#pragma once
// Layout of the bus masters' configuration table as the controller's table file holds it: the
// branch headers with their slots, the 68-byte unit records and the conversion lists. The
// generator fills it; the on-line tools read it back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/ByteOrder.h"

constexpr std::size_t kUnitRecordSize = 68;

constexpr std::size_t kBusConfigurationSize = 27480;
constexpr std::size_t kMasterConfigurationSize = 9160;
constexpr std::size_t kBranchHeaderSize = 310;
constexpr std::size_t kBranchRecordsSize = 2244;
constexpr std::size_t kConversionListSize = 249;
constexpr int kBusMasters = 3;
constexpr int kBranchesPerMaster = 3;
constexpr int kBranchSlots = 33;
constexpr uint32_t kBranchImageSize = 1024;

// Branch header fields (offsets within a header).
constexpr std::size_t kBranchInputStart = 24;
constexpr std::size_t kBranchOutputStart = 28;
// Table-file entry numbers of the branch's two conversion lists.
constexpr std::size_t kBranchInputListEntry = 40;
constexpr std::size_t kBranchOutputListEntry = 42;
constexpr std::size_t kBranchSlotCount = 44;
constexpr std::size_t kBranchSlotCapacity = 45;
constexpr std::size_t kBranchSlots0 = 46;
constexpr std::size_t kBranchSlotSize = 8;
// Slot fields: flags at 0, the table-file entry number of the unit's record at 2, sizes at 4 and 6.
constexpr std::size_t kSlotUnitEntry = 2;

// The table as the controller's table file holds it: little-endian integers, the unit records with
// their big-endian length and checksum.
struct TBusConfiguration {
  std::array<uint8_t, kBusConfigurationSize> Bytes{};

  void Clear() { Bytes.fill(0); }
  static std::size_t MasterOffset(int master) { return static_cast<std::size_t>(master) * kMasterConfigurationSize; }
  static std::size_t BranchHeaderOffset(int master, int branch) {
    return MasterOffset(master) + static_cast<std::size_t>(branch) * kBranchHeaderSize;
  }
  static std::size_t MasterKindOffset(int master) { return MasterOffset(master) + 930; }
  static std::size_t UnitRecordOffset(int master, int branch, int slot) {
    return MasterOffset(master) + 934 + static_cast<std::size_t>(branch) * kBranchRecordsSize +
           static_cast<std::size_t>(slot) * kUnitRecordSize;
  }
  static std::size_t InputListOffset(int master, int branch) {
    return MasterOffset(master) + 7666 + static_cast<std::size_t>(branch) * kConversionListSize;
  }
  static std::size_t OutputListOffset(int master, int branch) {
    return MasterOffset(master) + 8413 + static_cast<std::size_t>(branch) * kConversionListSize;
  }

  uint8_t SlotCount(int master, int branch) const { return Bytes[BranchHeaderOffset(master, branch) + kBranchSlotCount]; }
  uint32_t InputStart(int master, int branch) const {
    return LittleDWord(&Bytes[BranchHeaderOffset(master, branch) + kBranchInputStart]);
  }
  uint32_t OutputStart(int master, int branch) const {
    return LittleDWord(&Bytes[BranchHeaderOffset(master, branch) + kBranchOutputStart]);
  }
  uint8_t SlotFlags(int master, int branch, int slot) const { return Bytes[SlotOffset(master, branch, slot)]; }
  uint16_t SlotUnitEntry(int master, int branch, int slot) const {
    return LittleWord(&Bytes[SlotOffset(master, branch, slot) + kSlotUnitEntry]);
  }
  uint16_t SlotInputSize(int master, int branch, int slot) const {
    return LittleWord(&Bytes[SlotOffset(master, branch, slot) + 4]);
  }
  uint16_t SlotOutputSize(int master, int branch, int slot) const {
    return LittleWord(&Bytes[SlotOffset(master, branch, slot) + 6]);
  }
  uint16_t InputListEntry(int master, int branch) const {
    return LittleWord(&Bytes[BranchHeaderOffset(master, branch) + kBranchInputListEntry]);
  }
  uint16_t OutputListEntry(int master, int branch) const {
    return LittleWord(&Bytes[BranchHeaderOffset(master, branch) + kBranchOutputListEntry]);
  }
  std::span<const uint8_t> UnitRecord(int master, int branch, int slot) const {
    return std::span<const uint8_t>(Bytes).subspan(UnitRecordOffset(master, branch, slot), kUnitRecordSize);
  }
  std::span<const uint8_t> InputList(int master, int branch) const {
    return std::span<const uint8_t>(Bytes).subspan(InputListOffset(master, branch), kConversionListSize);
  }
  std::span<const uint8_t> OutputList(int master, int branch) const {
    return std::span<const uint8_t>(Bytes).subspan(OutputListOffset(master, branch), kConversionListSize);
  }
  static std::size_t SlotOffset(int master, int branch, int slot) {
    return BranchHeaderOffset(master, branch) + kBranchSlots0 + static_cast<std::size_t>(slot) * kBranchSlotSize;
  }
};
