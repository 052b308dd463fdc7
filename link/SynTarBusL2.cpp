/*
 * Reads and writes the controller's larger structures by combining the absolute transfers of the
 * layer below. Init must have run, since addresses come from the stored identification, program
 * header and record directory. Table entries also need ReadTableDirectory first: it loads the
 * offsets by which the entry methods find their data. Records are read into the caller's buffer
 * and their multi-byte fields are then reversed in place, so the buffer ends up in host order
 * while single bytes stay as they came.
 */
#include "link/SynTarBusL2.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "link/LinkFailure.h"

namespace {
// Reversing is its own inverse, so a field passed through a swap twice is back in the controller's
// order.
void Swap16At(uint8_t* p) { std::swap(p[0], p[1]); }
void Swap32At(uint8_t* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}
// Copied bytewise because the record fields need not be aligned for a 32-bit access.
uint32_t Host32At(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void PutHost32At(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

TFailure NoProgramHeader() { return LinkTransferFailed("the controller holds no valid program header"); }
TFailure NoTableEntry(uint32_t index) {
  return LinkTransferFailed("the controller's table has no entry " + std::to_string(index));
}
}  // namespace

// Offsets in the table directory count from here. The directory itself is read from the program
// area for both kinds of controller.
uint32_t TSynTarBusL2::TableBase() const {
  return IsExtendedCpu() ? FIdentification.TableArea.Address : FIdentification.ProgramArea.Address;
}

TStatus TSynTarBusL2::ReadProgramInfo(uint8_t* destination) {
  if (!HeaderValid) {
    LastError = 3202;
    return NoProgramHeader();
  }
  if (TStatus read = ReadMemory(FIdentification.ProgramArea.Address + FHeader.ProgramInfoOffset(), PROGRAM_INFO_SIZE,
                                destination);
      !read) {
    LastError = 3201;
    return read.Failure();
  }
  return {};
}

// The old directory is dropped before the read, so after a failed read the entry methods refuse
// every index instead of using stale offsets. HasTableDirectory is set last, when offsets and
// count agree.
TStatus TSynTarBusL2::ReadTableDirectory(uint32_t& count) {
  count = 0;
  if (!HeaderValid) {
    LastError = 3211;
    return NoProgramHeader();
  }
  TableDirectory.clear();
  TableCount = 0;
  HasTableDirectory = false;
  uint16_t size = FHeader.DirectorySize();
  // A directory of no bytes is valid: it counts as read and has no entries.
  if (size == 0) {
    HasTableDirectory = true;
    return {};
  }
  std::vector<uint8_t> raw(size);
  if (TStatus read = ReadMemoryBlock(FIdentification.ProgramArea.Address + FHeader.DirectoryOffset(), size, raw.data());
      !read) {
    LastError = 3211;
    return read.Failure();
  }
  // Each entry is a 16-bit offset; an odd last byte is ignored, so 7 bytes give 3 entries.
  TableCount = size / 2u;
  TableDirectory.resize(TableCount);
  for (uint32_t i = 0; i < TableCount; ++i) TableDirectory[i] = BigWord(raw.data() + 2 * i);
  HasTableDirectory = true;
  count = TableCount;
  return {};
}

// An offset of 0 marks an unused index and fails like an index beyond the table. Otherwise the
// entry's first two bytes are its length, without the length word itself.
TStatus TSynTarBusL2::ReadTableEntryLength(uint32_t index, uint16_t& length) {
  length = 0;
  uint8_t b[2];
  if (!HasTableDirectory || index >= TableCount || TableDirectory[index] == 0) {
    LastError = 3212;
    return NoTableEntry(index);
  }
  if (TStatus read = ReadMemory(TableBase() + TableDirectory[index], 2, b); !read) {
    LastError = 3212;
    return read.Failure();
  }
  length = BigWord(b);
  return {};
}

// Asks for the length first and then for the data, so one call takes at least two exchanges. An
// entry of length 0 fails with its own number, 3224.
TStatus TSynTarBusL2::ReadTableEntry(uint32_t index, uint8_t* destination, std::size_t capacity) {
  uint16_t length = 0;
  if (!HasTableDirectory || index >= TableCount) {
    LastError = 3213;
    return NoTableEntry(index);
  }
  if (TStatus read = ReadTableEntryLength(index, length); !read) {
    LastError = 3213;
    return read.Failure();
  }
  if (length == 0) {
    LastError = 3224;
    return LinkTransferFailed("the controller's table entry " + std::to_string(index) + " is empty");
  }
  // The length comes from the controller: it never decides how far the destination is written.
  if (length > capacity) {
    LastError = 3213;
    return LinkTransferFailed("the controller's table entry " + std::to_string(index) + " of " +
                              std::to_string(length) + " bytes is longer than its place of " + std::to_string(capacity));
  }
  // The data begin after the two bytes of the length word.
  uint32_t at = TableBase() + TableDirectory[index] + 2;
  TStatus read = IsExtendedCpu() || length > PLC_DATA_SIZE
                     ? ReadMemoryBlock(at, length, destination)  // the whole entry, never its length's low byte
                     : ReadMemory(at, static_cast<uint8_t>(length), destination);
  if (!read) {
    LastError = 3213;
    return read.Failure();
  }
  return {};
}

// Sends length word, data and check word in one write. The data 1, 2, 3 become 00 03 01 02 03 00
// 09, since 0+3+1+2+3 is 9. The new data may be shorter than the stored entry but not longer, so
// the write stays within the place the entry already has. At 231 bytes the sum is at most 59136
// and fits its word.
TStatus TSynTarBusL2::WriteTableEntry(uint32_t index, uint16_t n, const uint8_t* data) {
  if (!HasTableDirectory || index >= TableCount) return NoTableEntry(index);
  if (n > TABLE_ENTRY_MAX_WRITE)
    return LinkTransferFailed("a table entry of " + std::to_string(n) + " bytes is longer than a write");
  uint16_t stored = 0;
  if (TStatus read = ReadTableEntryLength(index, stored); !read) return read.Failure();
  if (n > stored)
    return LinkTransferFailed("the controller's table entry " + std::to_string(index) + " holds " +
                              std::to_string(stored) + " bytes, not " + std::to_string(n));
  uint8_t record[TABLE_ENTRY_MAX_WRITE + 4];
  record[0] = static_cast<uint8_t>(n >> 8);
  record[1] = static_cast<uint8_t>(n);
  // The check word sums the two length bytes and the data, as the controller checks it.
  uint32_t sum = record[0] + record[1];
  for (uint16_t i = 0; i < n; ++i) {
    record[2 + i] = data[i];
    sum += data[i];
  }
  record[2 + n] = static_cast<uint8_t>(sum >> 8);
  record[3 + n] = static_cast<uint8_t>(sum);
  // The table lies in the program or table area, which write mode 0 refuses. The mode is raised
  // for this one write and put back before the result is looked at, so a failed write restores it
  // too.
  uint8_t saved = GetWriteCheck();
  SetWriteCheck(1);
  TStatus written = WriteMemory(TableBase() + TableDirectory[index], static_cast<uint8_t>(n + 4), record);
  SetWriteCheck(saved);
  if (!written) {
    LastError = 3214;
    return written.Failure();
  }
  return {};
}

TStatus TSynTarBusL2::SendCommandWord(uint16_t command) {
  if (TStatus sent = SendCommand(command); !sent) {
    LastError = 3217;
    return sent.Failure();
  }
  return {};
}

TStatus TSynTarBusL2::ReadStatusWord(uint16_t& status) {
  if (TStatus read = ReadStatus(status); !read) {
    LastError = 3218;
    return read.Failure();
  }
  return {};
}

TStatus TSynTarBusL2::ReadSystemInfo(uint8_t* d) {
  if (TStatus read = ReadMemory(FIdentification.SystemInfoBlock.Address, SYSTEM_INFO_SIZE, d); !read) {
    LastError = 3220;
    return read.Failure();
  }
  // Only the listed offsets are reversed; the other bytes of the block stay as read.
  for (std::size_t at : {0, 2, 12, 76, 116}) Swap16At(d + at);
  for (std::size_t at : {16, 20, 24, 28, 32, 36, 40, 44}) Swap16At(d + at);
  for (std::size_t at : {60, 64, 68, 72, 104, 108, 112}) Swap32At(d + at);
  return {};
}

TStatus TSynTarBusL2::ReadModuleRecord(uint32_t index, uint8_t* d, uint8_t baseIndex) {
  if (baseIndex != 0)
    index = static_cast<uint8_t>(index + baseIndex);
  else if (index > FDirectory.Count)
    index = 0;
  // Cleared first, because the kinds fill different lengths and the caller should find zeros in
  // whatever part was not read.
  std::memset(d, 0, BUS_MASTER_RECORD_SIZE);
  // Only the records the directory lists are read; its 16 places beyond the count hold nothing.
  if (index >= FDirectory.Count || index >= FDirectory.Entries.size()) {
    LastError = 3221;
    return LinkTransferFailed("the controller lists no bus record " + std::to_string(index));
  }
  uint32_t address = FDirectory.Entries[index].Address;
  if (TStatus read = ReadMemory(address, 20, d); !read) {
    LastError = 3221;
    return read.Failure();
  }
  // The kind must be in host order before it is compared, as it decides how much more is read and
  // which fields are reversed.
  Swap16At(d + 18);
  uint16_t kind;
  std::memcpy(&kind, d + 18, 2);
  // These lengths follow the 20 bytes already read: kind 3 ends at 222 and kind 4 at 414, each
  // just behind its count word at 220 or 412.
  uint16_t body = kind == 3 ? 202 : kind == 4 ? 394 : kind == 127 ? 10 : 252;
  if (TStatus read = ReadMemoryBlock(address + 20, body, d + 20); !read) {
    LastError = 3221;
    return read.Failure();
  }
  if (kind == 3) {
    Swap16At(d + 20);
    Swap16At(d + 24);
    for (int i = 0; i < 16; ++i) {
      Swap16At(d + 44 + 2 * i);
      Swap16At(d + 76 + 2 * i);
      Swap16At(d + 108 + 2 * i);
      Swap32At(d + 140 + 4 * i);
    }
    Swap16At(d + 220);
    uint16_t count;
    std::memcpy(&count, d + 220, 2);
    // The list has 16 bytes per item and is cut at 768, the room left from 414 to the record's end
    // at 1182. A count of 48 fills it, and a larger one is shortened.
    uint32_t n = std::min<uint32_t>(count * 16u, 768u);
    if (n != 0) {
      if (TStatus read = ReadMemoryBlock(address + 222, static_cast<uint16_t>(n), d + 414); !read) {
        LastError = 3221;
        return read.Failure();
      }
    }
  } else if (kind == 4) {
    Swap16At(d + 20);
    for (int i = 0; i < 32; ++i) {
      Swap16At(d + 60 + 2 * i);
      Swap16At(d + 124 + 2 * i);
      Swap16At(d + 188 + 2 * i);
      Swap32At(d + 252 + 4 * i);
    }
    Swap16At(d + 412);
    uint16_t count;
    std::memcpy(&count, d + 412, 2);
    // Items take 32 bytes here, so 24 of them fill the same 768 bytes.
    uint32_t n = std::min<uint32_t>(count * 32u, 768u);
    if (n != 0) {
      if (TStatus read = ReadMemoryBlock(address + 414, static_cast<uint16_t>(n), d + 414); !read) {
        LastError = 3221;
        return read.Failure();
      }
    }
  } else if (kind == 127) {
    // These two addresses become offsets into the data area: with a data base of 0x1000, 0x1234
    // turns into 0x234. A zero stays zero, so that it can still be told from an offset.
    for (std::size_t at : {20, 24}) {
      Swap32At(d + at);
      uint32_t v = Host32At(d + at);
      if (v != 0) PutHost32At(d + at, v - FMemoryMap.DataBase);
    }
  } else {
    for (std::size_t at : {20, 24, 26, 28}) Swap16At(d + at);
    for (int i = 0; i < 16; ++i) {
      Swap32At(d + 96 + 4 * i);
      Swap32At(d + 176 + 4 * i);
    }
  }
  return {};
}

// Reverses twelve pairs of a 32-bit address and a 16-bit size. The word at 62 stands alone between
// the pairs at 56 and 64, so the steps are not even. The last pair ends at 94, the record's full
// size.
bool TSynTarBusL2::SwapUnitRecord(uint8_t* r) {
  if (r == nullptr) return false;
  for (std::size_t at : {20, 26, 32, 38, 44, 50, 56, 64, 70, 76, 82, 88}) {
    Swap32At(r + at);
    Swap16At(r + at + 4);
  }
  Swap16At(r + 62);
  return true;
}
