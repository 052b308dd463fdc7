#include "VcProgram.h"

#include <vector>

#include "VcDefaultState.h"
#include "platform/ByteOrder.h"

namespace {
bool HasNoTable(char c) { return c == 'A' || c == 'D' || c == 'E' || c == 'M' || c == 'S'; }

// Two leading bytes, then entries of length word, data and check word (the 16-bit sum of the
// length bytes and the data) that end exactly at the end of the table.
std::vector<uint8_t> MakeTable(uint32_t size) {
  std::vector<uint8_t> t(size, 0);
  for (uint32_t i = 0; i < size; ++i) t[i] = VcTableByte(i);
  if (size < 2) return t;
  uint32_t at = 2;
  while (size - at >= 4) {
    uint32_t rest = size - at;
    uint32_t n = rest - 4 <= 200 ? rest - 4 : (rest - 204 >= 4 ? 200 : 198);
    n &= ~1u;
    PutBE16(t.data() + at, static_cast<uint16_t>(n));
    PutBE16(t.data() + at + 2 + n, VcTableCheckWord(t.data() + at, n));
    at += 4 + n;
  }
  return t;
}
}  // namespace

uint8_t VcProgramByte(uint32_t i) { return static_cast<uint8_t>(i * 7 + 3); }
uint8_t VcTableByte(uint32_t i) { return static_cast<uint8_t>(i * 13 + 5); }

uint32_t VcProgramSize(const TVcProgram& p) {
  if (p.CpuType == 'G' || p.CpuType == 'K') return p.Word6 + 16u * p.Word8;
  if (HasNoTable(p.CpuType)) return p.Word38;
  return static_cast<uint32_t>(p.Word6) + p.Word8;
}

uint32_t VcTableSize(const TVcProgram& p) { return HasNoTable(p.CpuType) ? 0 : p.Word38; }

void PutVcProgram(TVcMemory& m, const TVcProgram& p) {
  auto& id = m.Identification;
  id[11] = static_cast<uint8_t>(p.CpuType);
  // The types without a fixed program area take its size from the identification.
  if (p.CpuType != 'G' && p.CpuType != 'K') {
    id[22] = 0xFF;
    id[23] = 0xFF;
  }
  uint16_t crc = VcCrcRegister(id.data(), 66);
  id[66] = static_cast<uint8_t>(crc >> 8);
  id[67] = static_cast<uint8_t>(crc);

  uint32_t size = VcProgramSize(p);
  std::vector<uint8_t> program(size < 42 ? 42 : size, 0);
  for (uint32_t i = 42; i < program.size(); ++i) program[i] = VcProgramByte(i);
  PutBE16(program.data(), 42);
  PutBE16(program.data() + 2, vc::ProgramInfoOffset);
  PutBE16(program.data() + 6, p.Word6);
  PutBE16(program.data() + 8, p.Word8);
  PutBE16(program.data() + 26, vc::DirectoryOffset);
  PutBE16(program.data() + 28, vc::TableEntries * 2);
  PutBE16(program.data() + 38, p.Word38);
  PutBE16(program.data() + 40, VcCrcRegister(program.data(), 40));
  // The directory names no entries, and a code area ends in its CRC, so that the controller takes
  // the program when it is activated.
  for (uint32_t i = vc::DirectoryOffset; i < vc::DirectoryOffset + 2u * vc::TableEntries && i < program.size(); ++i)
    program[i] = 0;
  const uint32_t codeEnd = static_cast<uint32_t>(p.Word6) + 16u * p.Word8;
  if ((p.CpuType == 'G' || p.CpuType == 'K') && p.Word8 != 0 && p.Word6 >= 42 && codeEnd <= program.size())
    PutBE16(program.data() + codeEnd - 2, VcCrcRegister(program.data() + p.Word6, 16u * p.Word8 - 2));
  program[12] = static_cast<uint8_t>((program[12] & 0x0F) | (p.FlagNibble << 4));
  m.WriteAbsolute(vc::ProgramArea, program.data(), program.size());
  std::vector<uint8_t> table = MakeTable(VcTableSize(p));
  if (!table.empty()) m.WriteAbsolute(vc::TableArea, table.data(), table.size());
}
