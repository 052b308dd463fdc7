#pragma once
// The controller's description records as the service layers hold them, in host byte order.
#include <array>
#include <cstdint>

#include "model/IOTypes.h"  // TPlcArea

struct TAddrSize {
  uint32_t Address = 0;
  uint16_t Size = 0;
};

constexpr std::size_t PLC_IDENTIFICATION_SIZE = 68;
constexpr std::size_t PROGRAM_HEADER_SIZE = 42;
constexpr std::size_t MEMORY_MAP_BLOCK_SIZE = 58;
constexpr std::size_t RECORD_DIRECTORY_SIZE = 98;
constexpr std::size_t AUX_AREA_TABLE_SIZE = 30;

// Identification record (service 1); the pairs at 18 to 60 are converted, the rest kept as it came.
struct TPlcIdentification {
  std::array<uint8_t, PLC_IDENTIFICATION_SIZE> Raw{};
  TAddrSize ProgramArea;        // offset 18
  TAddrSize MemoryMapBlock;     // 24
  TAddrSize RecordDirectory;    // 30
  TAddrSize AuxAreaTable;       // 36
  TAddrSize WritableArea1;      // 42
  TAddrSize WritableArea2;      // 48
  TAddrSize SystemInfoBlock;    // 54
  TAddrSize TableArea;          // 60, only for CPU type 'B' and extended CPUs
  uint16_t Check = 0;           // 66
  uint8_t Length() const { return Raw[0]; }
  char CpuType() const { return static_cast<char>(Raw[11]); }
  bool IsSoftwareController() const { return Raw[8] == 'x' && Raw[9] == 'p'; }
};

// Program header: 21 words.
struct TProgramHeader {
  std::array<uint16_t, 21> Words{};
  uint16_t Length() const { return Words[0]; }
  uint16_t ProgramInfoOffset() const { return Words[1]; }
  uint16_t ProgramSize1() const { return Words[3]; }
  uint16_t ProgramSize2() const { return Words[4]; }
  uint16_t DirectoryOffset() const { return Words[13]; }
  uint16_t DirectorySize() const { return Words[14]; }
  uint16_t TableSize() const { return Words[19]; }
  uint16_t Check() const { return Words[20]; }
};

struct TMemoryAreaMap {
  uint32_t DataBase = 0, DataSize = 0;
  uint32_t XStart = 0, XSize = 0, YStart = 0, YSize = 0, SStart = 0, SSize = 0;
  uint32_t DStart = 0, DSize = 0, RStart = 0, RSize = 0;
  uint32_t Further1 = 0, Further1Size = 0, Further2 = 0, Further2Size = 0;
  uint32_t Further3 = 0, Further4 = 0;
  uint32_t SimulationBase = 0;
  uint16_t Further5 = 0;
  uint32_t Further6 = 0;
  uint16_t Further7 = 0;
};

struct TRecordDirectory {
  uint16_t Count = 0;
  std::array<TAddrSize, 16> Entries{};
};

struct TAuxAreaTable {
  std::array<TAddrSize, 5> Entries{};
};

