#pragma once
// Bus configuration of the controller's bus masters: the unit configuration records, the 27,480-byte
// bus configuration table, and the value texts with units that the online tools show.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "generator/ValueWithUnit.h"
#include "model/Hardware.h"
#include "platform/ByteOrder.h"

constexpr uint32_t mtBusMaster = 3128;
constexpr uint32_t mtRFInterface = 1131;

// Master type code per master index 0-4; the device manager's add-unit command reads it too.
extern const std::array<uint32_t, 5> MasterTypeCodes;

// ---- value texts ----

// Value text of point pointIndex of the group with its unit; null module or group: the fallback.
const std::string& FormatValueWithUnit(const THardware_Module* module, const TZarizeni* group, int pointIndex,
                                       std::string& result, const char* fallbackFormat, float value);

// ---- unit configuration records ----

constexpr std::size_t kUnitRecordSize = 68;

// Sum of the bytes as a 16-bit value, stored with its bytes swapped so that it reads big-endian
// from memory.
void AdditiveChecksum16(const uint8_t* bytes, std::size_t count, uint16_t* result);

// Writes the record of the module into a 68-byte slot and returns its length L (bytes from offset 2
// up to the checksum). Null module or a slot shorter than 68 bytes: nothing written, 0. A type code
// without a record layout gives L = 0 and a debugger-output line.
int BuildUnitConfigRecord(const THardware_Module* module, std::span<uint8_t> record, int index);
bool HasUnitConfigLayout(int32_t typeCode, int index);

// ---- bus configuration table ----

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

// Input conversion code of an analog input from its input-type code.
uint8_t AnalogInputConversionCode(int inputType);

// Lays the modules out on the masters' branches, fills the table and gives every used group of
// every placed module its image area and address. Returns false, with a message, when a branch's
// conversion list or image would overflow (the table is then incomplete and must not be used);
// modules skipped because their branch is full and units without a record layout are reported in
// messages too. Null entries of the list are skipped.
bool BuildBusMasterTable(const std::vector<THardware_Module*>& moduleList, TBusConfiguration& table,
                         std::vector<std::string>* messages = nullptr);
bool BuildBusMasterTable(const std::vector<std::unique_ptr<THardware_Module>>& moduleList, TBusConfiguration& table,
                         std::vector<std::string>* messages = nullptr);
