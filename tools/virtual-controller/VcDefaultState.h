#pragma once
#include "VcMemory.h"

// Lays out a consistent controller: identification record, program header and information,
// memory-map block, record directory with two bus-master records, aux table, controller table,
// system information, error history and the 389-byte map in R at its off-line defaults.
void BuildDefaultState(TVcMemory& memory, bool softwareController);

// The controller's CRC register (no final swap); a record with its big-endian check word gives 0.
uint16_t VcCrcRegister(const uint8_t* bytes, std::size_t count);
// The check word of a controller-table entry whose big-endian length word is at `entry`: the 16-bit
// sum of the two length bytes and the n data bytes after them.
uint16_t VcTableCheckWord(const uint8_t* entry, std::size_t n);
// Writes a controller-table entry at `address`: length, data, check word.
void PutTableEntry(TVcMemory& memory, uint32_t address, const std::vector<uint8_t>& data);
