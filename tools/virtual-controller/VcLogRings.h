#pragma once
// The controller's log rings (events, points) and its IO archive block, as map words 325, 371 and
// 375 name them. Tests fill them; the controller adds records the way its own program does, and a
// ring whose first header copy is written as zeros starts again empty.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TVcMemory;

namespace vc {
constexpr std::size_t EventRecordSize = 10, IORecordSize = 12;
constexpr uint16_t DefaultLogCapacity = 1000;
constexpr uint16_t DefaultArchiveCapacity = 1000;
constexpr uint32_t ArchiveRingOffset = 1024;
constexpr std::size_t ArchiveRecordSize = 13, ArchiveSlotSize = 40, ArchiveSlots = 24;
}  // namespace vc

struct TVcLogHeader {
  uint16_t Capacity = 0, LastIndex = 0, Count = 0, Check = 0;
};

// The header copy at `ring` (copy 0) or `ring` + 8 (copy 1).
TVcLogHeader VcLogHeader(TVcMemory& m, uint32_t ring, int copy);
void VcPutLogHeader(TVcMemory& m, uint32_t ring, int copy, const TVcLogHeader& h);
// An empty ring of `capacity` places: both copies agree, the next record goes to place 0.
void VcResetLogRing(TVcMemory& m, uint32_t ring, uint16_t capacity);
// The controller writes a record after the last one and counts it; both copies take a new check word.
void VcAddLogRecord(TVcMemory& m, uint32_t ring, std::size_t recordSize, double time, uint32_t ref);
// Restarts each ring whose first header copy reads all zero (the viewer's reset).
void VcRestartZeroedLogRings(TVcMemory& m);

struct TVcArchiveSlot {
  uint32_t Pointer = 0xFFFFFFFF, IntervalMs = 0;
  uint8_t ValueType = 0;
  std::string Caption;
};
void VcPutArchiveHeader(TVcMemory& m, uint8_t state, uint16_t nextIndex, uint16_t count);
void VcPutArchiveSlot(TVcMemory& m, int slot, const TVcArchiveSlot& s);
void VcPutArchiveRecord(TVcMemory& m, uint16_t index, double time, uint8_t slot, const uint8_t value[4]);
