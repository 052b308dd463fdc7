#pragma once
// Bus units on the controller's lines, as a test sets them up: the line's header in the controller
// table with its configured units, their unit entries and the reference of their status bytes, the
// line's error code in the system area, and the bus-line record the controller lists them in.
#include <cstdint>
#include <vector>

#include "VcMemory.h"

struct TVcBusUnit {
  uint16_t Type = 0;
  uint16_t Address = 0;
  uint8_t Status = 0x87;  // 0x87: the unit answers
};

namespace vc {
// 32 status bytes a line in S, line 2m + l at + 32 x (2m + l).
constexpr uint32_t UnitStatusBytes = 0x1000;
// The table's unit entries the lines take: the two of master 0 line 0's slots and the spare last one.
constexpr uint16_t BusLineUnitEntries[] = {7, 8, 15};
constexpr uint16_t SpareTableEntry = 15;
constexpr uint16_t UnitEntrySize = 60;
constexpr int BusLineRecords = 16;  // records 8-15 are the lines 0 and 1 of masters 0-3
}  // namespace vc

// Puts the units on a master's line at slots 1, 2, ... of its header, each with a unit entry of
// its own; there are three such entries, so one line has units at a time. Also the line's error
// code and its bus-line record. False for more than three units or a master or line out of range.
bool VcSetBusLine(TVcMemory& memory, int master, int line, const std::vector<TVcBusUnit>& units,
                  uint8_t lineCode = 0xA2);

// Only the bus-line record (kind 4) of master and line, with the units' types and addresses; the
// record directory grows to its 16 places. Master 0-3, line 0-1.
bool VcSetBusLineRecord(TVcMemory& memory, int master, int line, const std::vector<TVcBusUnit>& units);
