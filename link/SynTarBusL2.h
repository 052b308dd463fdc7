/*
 * Declares the layer that works on whole controller structures instead of single memory ranges.
 * The table members are shared state: ReadTableDirectory fills them and the entry methods depend
 * on them.
 */
#pragma once
// Service layer 2: program information, controller table, system information, bus-master records.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/SynTarBusL1.h"

constexpr std::size_t PROGRAM_INFO_SIZE = 55;
constexpr std::size_t SYSTEM_INFO_SIZE = 118;
constexpr std::size_t BUS_MASTER_RECORD_SIZE = 1182;
constexpr std::size_t BUS_UNIT_RECORD_SIZE = 94;
// With its length and check words a full entry makes 235 bytes, which still fits WriteMemory's
// one-byte count.
constexpr uint16_t TABLE_ENTRY_MAX_WRITE = 231;

class TSynTarBusL2 : public TSynTarBusL1 {
 public:
  // Hides the base class's field of the same name; the methods of each layer set their own.
  uint32_t LastError = 0;
  std::vector<uint16_t> TableDirectory;  // empty: none read
  uint32_t TableCount = 0;
  bool HasTableDirectory = false;

  TStatus ReadProgramInfo(uint8_t* destination);
  TStatus ReadTableDirectory(uint32_t& count);
  TStatus ReadTableEntryLength(uint32_t index, uint16_t& length);
  // Reads the entry's data into `destination` of `capacity` bytes; a longer entry fails.
  TStatus ReadTableEntry(uint32_t index, uint8_t* destination, std::size_t capacity);
  TStatus WriteTableEntry(uint32_t index, uint16_t length, const uint8_t* data);
  TStatus SendCommandWord(uint16_t command);
  TStatus ReadStatusWord(uint16_t& status);
  TStatus ReadSystemInfo(uint8_t* destination);
  TStatus ReadModuleRecord(uint32_t index, uint8_t* destination, uint8_t baseIndex);
  static bool SwapUnitRecord(uint8_t* record);

 private:
  uint32_t TableBase() const;
};

class TSynTarBusL3 : public TSynTarBusL2 {
 public:
  virtual ~TSynTarBusL3() = default;
  virtual void Hook() {}
};
