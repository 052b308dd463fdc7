#pragma once
// The controller's memory as the services see it: the areas X, Y, S, D and R (which are also the
// data memory of the absolute address space) and a sparse absolute memory for everything else.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum TVcAreaCode : uint8_t { vcAreaX = 0, vcAreaY = 1, vcAreaS = 2, vcAreaR = 3 };

// Where this controller keeps its records (absolute addresses; see README).
namespace vc {
constexpr uint32_t DataBase = 0x00100000;
constexpr uint32_t XOffset = 0x0000, YOffset = 0x2000, SOffset = 0x4000, DOffset = 0x5800, ROffset = 0x6000;
constexpr uint32_t XSize = 0x2000, YSize = 0x2000, SSize = 0x1800, DSize = 0x800;
// R holds the whole of both data spaces that the map publishes (up to R 47111) and is a whole
// number of KiB, as the memory-map block counts it.
constexpr uint32_t RSize = 0xC000;
// Controllers of earlier versions kept 0x9FFC bytes of R; their state files still load.
constexpr uint32_t OldRSize = 0x9FFC;
constexpr uint32_t DataSize = ROffset + RSize;
constexpr uint32_t ProgramArea = 0x00200000;
constexpr uint32_t ProgramAreaSize = 0x20000;
constexpr uint32_t ProgramInfoOffset = 0x40;
constexpr uint32_t DirectoryOffset = 0x80;
constexpr uint16_t TableEntries = 16;
// The base program the generator compiles into: a label table, the save area and the word that
// points at it, the image's table area and the controller's own code (start and end labels).
constexpr uint32_t SaveWordOffset = 0xA0;
constexpr uint32_t SaveAreaOffset = 0xB0;
constexpr uint32_t LabelTableOffset = 0x100;
constexpr uint16_t LabelCount = 1024;
constexpr uint32_t ImageTablesOffset = LabelTableOffset + 4u * LabelCount;
constexpr uint32_t ImageTablesSize = 0x5B00;
constexpr uint32_t CodeAreaOffset = ImageTablesOffset + ImageTablesSize;
constexpr uint16_t OwnCodeUnits = 1;
constexpr uint32_t DefaultProgramSize = CodeAreaOffset + 16u * OwnCodeUnits;
constexpr uint16_t StartLabel = 1, EndLabel = 2, FirstProgramLabel = 16;
constexpr uint32_t TableArea = 0x00240000;
// The controller table: entries back to back from its two leading bytes, entry i at the offset
// the directory's slot i gives; slot 15 is empty. Entry 0 the identification entry, 1 and 2 two
// entries of their own, 3 and 4 the retentive and non-retentive data spaces, 5 and 6 the
// conversion lists of master 0 line 0, 7 and 8 the unit entries of its slots 0 and 1, 9-14 the six
// bus-line headers.
constexpr uint16_t RetentiveEntry = 3, NonRetentiveEntry = 4;
constexpr uint16_t InputListEntry = 5, OutputListEntry = 6, FirstUnitEntry = 7;
constexpr uint16_t FirstLineHeaderEntry = 9;  // table entries 9-14, named at map offsets 341-351
constexpr std::size_t LineHeaderSize = 310;
constexpr uint16_t UsedTableEntries = 15;
constexpr uint16_t TableEntrySizes[UsedTableEntries] = {114, 231, 300, 16382, 30000, 249, 249, 60,
                                                        60,  310, 310, 310, 310,   310,   310};
constexpr uint16_t TableEntryOffset(uint16_t entry) {
  uint32_t at = 2;
  for (uint16_t i = 0; i < entry && i < UsedTableEntries; ++i) at += 2u + TableEntrySizes[i] + (TableEntrySizes[i] & 1u) + 2u;
  return static_cast<uint16_t>(at);
}
constexpr uint16_t LineHeaderEntryOffset = TableEntryOffset(FirstLineHeaderEntry);
constexpr uint16_t DefaultTableSize = TableEntryOffset(UsedTableEntries);
constexpr uint32_t TableAreaSize = 0x10000;
constexpr uint32_t MemoryMapBlock = 0x00300000;
constexpr uint32_t RecordDirectory = 0x00300100;
constexpr uint32_t AuxAreaTable = 0x00300200;
constexpr uint32_t SystemInfo = 0x00300300;
constexpr uint32_t ErrorHistory = 0x00300400;
constexpr uint16_t ErrorHistorySize = 1026;
constexpr uint32_t BusMasterRecords = 0x00301000;  // record i at + 0x800 * i
constexpr uint32_t Writable1 = 0x00310000, Writable2 = 0x00311000, WritableSize = 0x1000;
constexpr uint32_t AuxData = 0x00320000, AuxProgram = 0x00330000, AuxSize = 0x1000;
// The log rings and the IO archive block (map words 325, 371, 375), 256 KiB each: room for rings
// of tens of thousands of records.
constexpr uint32_t EventLogRing = 0x00400000, IOLogRing = 0x00440000, IOArchiveRing = 0x00480000;
// The file store (services 34, 35): its own flash, erased to 0xFF; 2 MiB unless set otherwise.
constexpr uint32_t FileStore = 0x10000000, FileStoreSize = 0x200000;
constexpr uint32_t MaxFileStoreSize = 0x10000000;  // 256 MiB: a larger size means a damaged state file
// The network settings block: outside the file store, read at one address and written at another.
constexpr uint32_t NetworkBlockRead = 0x700100, NetworkBlockWrite = 0x700000, NetworkBlockSize = 238;
constexpr uint16_t MapRAddress = 0x4000;  // the 389-byte map in R
constexpr std::size_t MapSize = 389;
// The R pair map word 379 publishes for the system events' state: free, between the map's end and
// the non-retentive space.
constexpr uint16_t SystemEventPair = 17104;
}  // namespace vc

struct TVcMemory {
  TVcMemory();
  std::vector<uint8_t> X, Y, S, D, R;
  uint16_t Status = 0x0080;  // bit 7 RUN, bit 0 error, bit 8 busy, bit 15 activation wanted
  std::array<uint8_t, 68> Identification{};
  std::array<uint8_t, 7> Clock{};  // as service 8 set it
  // Whether S 6-12 show a running clock (VcClock.h), and how many seconds it runs ahead of the
  // computer's local time.
  bool ClockRunning = false;
  int64_t ClockOffset = 0;
  std::map<uint32_t, std::vector<uint8_t>> Pages;  // 4 KiB pages of absolute memory outside the data memory
  // What the last activate command found wrong with the program and table; empty when it took them.
  std::vector<std::string> ActivationReport;
  int Activations = 0;  // activate commands that took the program
  // The file store's flash from vc::FileStore; empty for a controller without one (reads give 0).
  std::vector<uint8_t> Flash;

  // The network settings block (vc::NetworkBlockSize bytes), as both of its addresses see it.
  std::vector<uint8_t> NetworkBlock;

  // Resizes the file store, keeping what fits; new bytes are erased (0xFF).
  void SetFileStoreSize(uint32_t size) { Flash.resize(size, 0xFF); }

  // The area of an area code, null for a code without one.
  std::vector<uint8_t>* Area(uint8_t code);
  // Area codes with bit 7 set address the absolute memory: ((code & 0x7F) << 16) | address.
  bool Read(uint8_t code, std::size_t address, std::size_t count, std::vector<uint8_t>& out);
  bool Write(uint8_t code, std::size_t address, const uint8_t* data, std::size_t count);
  bool ReadAbsolute(uint32_t address, std::size_t count, std::vector<uint8_t>& out);
  bool WriteAbsolute(uint32_t address, const uint8_t* data, std::size_t count);

  // Big-endian helpers for laying out records.
  void PutBig16(uint32_t address, uint16_t value);
  void PutBig32(uint32_t address, uint32_t value);
  // The controller map's little-endian word at `offset` in R.
  uint16_t MapWord(std::size_t offset) const;
  void PutMapWord(std::size_t offset, uint16_t value);
};
