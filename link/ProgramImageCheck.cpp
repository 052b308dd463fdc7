/*
 * Checks a program image and its table against the lengths, sums and CRCs they carry, and returns
 * text naming the first mismatch. The header is proved first because the offsets of the code area
 * and the table directory are read from it. Each offset is held against the image's size before
 * the bytes behind it are read.
 */
#include "link/ProgramImageCheck.h"

#include "link/PlcRecords.h"
#include "link/SynTarBusL1.h"
#include "platform/ByteOrder.h"

namespace {
// An entry is a length word n, n bytes, then a check word holding the 16-bit sum of everything
// before it. With n = 4 at offset 10, bytes 10 to 15 are summed, the check word sits at 16 and the
// table needs at least 18 bytes.
std::string TableFault(const std::vector<uint8_t>& program, const std::vector<uint8_t>& table) {
  const uint32_t dirAt = BigWord(program.data() + 26);
  const uint32_t dirBytes = BigWord(program.data() + 28);
  if (dirBytes == 0 || table.empty()) return {};
  if (dirAt < PROGRAM_HEADER_SIZE || dirAt + dirBytes > program.size()) return "the table directory lies outside the program";
  for (uint32_t i = 0; i < dirBytes / 2; ++i) {
    const uint32_t at = BigWord(program.data() + dirAt + 2 * i);
    if (at == 0) continue;
    const std::string entry = "table entry " + std::to_string(i);
    if (at + 4 > table.size()) return entry + " lies outside the table";
    const uint32_t n = BigWord(table.data() + at);
    if (at + 2 + n + 2 > table.size()) return entry + " runs past the table's end";
    uint32_t sum = 0;
    for (uint32_t k = 0; k < n + 2; ++k) sum += table[at + k];
    if (static_cast<uint16_t>(sum) != BigWord(table.data() + at + 2 + n)) return "the check word of " + entry;
  }
  return {};
}
}  // namespace

std::string ProgramImageFault(char cpu, const std::vector<uint8_t>& program, const std::vector<uint8_t>& table) {
  if (program.size() < PROGRAM_HEADER_SIZE) return "the program header";
  if (BigWord(program.data()) != PROGRAM_HEADER_SIZE) return "the header's length word";
  std::vector<uint8_t> header(program.begin(), program.begin() + PROGRAM_HEADER_SIZE);
  // Done on a copy, so the caller's image keeps its flags: 0xA3 counts as 0x03 in the CRC only.
  header[12] &= 0x0F;
  if (TSynTarBusL1::CalcCrc16(header.data(), header.size()) != 0) return "the header CRC";
  if (cpu == 'G' || cpu == 'K') {
    const uint32_t codeAt = BigWord(program.data() + 6);
    const uint32_t units = BigWord(program.data() + 8);
    if (units != 0) {
      if (codeAt < PROGRAM_HEADER_SIZE || codeAt + 16u * units > program.size()) return "the code area";
      if (TSynTarBusL1::CalcCrc16(program.data() + codeAt, 16u * units) != 0) return "the code CRC";
    }
  }
  return TableFault(program, table);
}
