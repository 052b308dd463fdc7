#pragma once
// A controller program in the virtual controller whose header gives real sizes, so that a
// download reads what is there.
#include <cstdint>

#include "VcMemory.h"

struct TVcProgram {
  char CpuType = 'K';
  uint16_t Word6 = 0;       // header bytes 6-7
  uint16_t Word8 = 0;       // header bytes 8-9
  uint16_t Word38 = 0;      // header bytes 38-39
  uint8_t FlagNibble = 0;   // the upper four bits of header byte 12 (not covered by the header CRC)
};

// Program bytes the sizes give for the CPU type, and the table bytes (0 for the types without one).
uint32_t VcProgramSize(const TVcProgram& program);
uint32_t VcTableSize(const TVcProgram& program);

// Sets the CPU type (identification CRC renewed), writes the header and fills the program after it
// and the table area with a pattern: the table as two leading bytes and entries that walk to its end.
void PutVcProgram(TVcMemory& memory, const TVcProgram& program);
// The byte the pattern puts at offset i of the program or of the table.
uint8_t VcProgramByte(uint32_t i);
uint8_t VcTableByte(uint32_t i);
