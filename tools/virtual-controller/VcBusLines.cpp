/*
 * Writes a bus line with its units into the controller's memory in two forms. The table form has a
 * header per line and an entry per unit, in little-endian words, plus status bytes and a line code
 * in area S. The record form repeats the unit types and addresses in big-endian words.
 * VcSetBusLine writes both and ends by calling VcSetBusLineRecord, which can also be used alone.
 */
#include "VcBusLines.h"

#include "VcDefaultState.h"

namespace {

void PutLittle16(std::vector<uint8_t>& d, std::size_t at, uint16_t v) {
  d[at] = static_cast<uint8_t>(v);
  d[at + 1] = static_cast<uint8_t>(v >> 8);
}

void PutLittle32(std::vector<uint8_t>& d, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The directory holds one big-endian word per entry, the entry's offset in the table area.
uint16_t EntryOffset(TVcMemory& m, uint16_t entry) {
  std::vector<uint8_t> raw;
  m.ReadAbsolute(vc::ProgramArea + vc::DirectoryOffset + 2u * entry, 2, raw);
  return static_cast<uint16_t>((raw[0] << 8) | raw[1]);
}

void PutEntry(TVcMemory& m, uint16_t entry, const std::vector<uint8_t>& data) {
  // The spare entry is first given a place directly behind the default table; this must come
  // before EntryOffset reads the directory.
  if (entry == vc::SpareTableEntry) m.PutBig16(vc::ProgramArea + vc::DirectoryOffset + 2u * entry, vc::DefaultTableSize);
  PutTableEntry(m, vc::TableArea + EntryOffset(m, entry), data);
}

}  // namespace

bool VcSetBusLineRecord(TVcMemory& m, int master, int line, const std::vector<TVcBusUnit>& units) {
  // 32 units is the limit of the layout: the type words start at 60 and fill 64 bytes, up to the
  // address words at 124.
  if (master < 0 || master > 3 || line < 0 || line > 1 || units.size() > 32) return false;
  std::vector<uint8_t> count;
  m.ReadAbsolute(vc::RecordDirectory, 2, count);
  // The directory is extended only while its count is too small, so later calls skip this. Entries
  // 0 and 1 are left as they are.
  if (((count[0] << 8) | count[1]) < vc::BusLineRecords) {
    m.PutBig16(vc::RecordDirectory, vc::BusLineRecords);
    for (uint32_t i = 2; i < vc::BusLineRecords; ++i) {
      // A directory entry takes six bytes, a 32-bit address and a 16-bit length, after the leading
      // count word. For i = 2 they lie at offsets 14 and 18.
      m.PutBig32(vc::RecordDirectory + 2 + 6 * i, vc::BusMasterRecords + 0x800 * i);
      m.PutBig16(vc::RecordDirectory + 6 + 6 * i, 1182);
    }
  }
  const uint32_t record = vc::BusMasterRecords + 0x800u * static_cast<uint32_t>(8 + 2 * master + line);
  // Clearing first removes units left from an earlier, longer list.
  const std::vector<uint8_t> zero(414, 0);
  m.WriteAbsolute(record, zero.data(), zero.size());
  m.PutBig16(record + 18, 4);
  for (std::size_t s = 0; s < units.size(); ++s) {
    m.PutBig16(record + 60 + 2 * static_cast<uint32_t>(s), units[s].Type);
    m.PutBig16(record + 124 + 2 * static_cast<uint32_t>(s), units[s].Address);
  }
  return true;
}

bool VcSetBusLine(TVcMemory& m, int master, int line, const std::vector<TVcBusUnit>& units, uint8_t lineCode) {
  // Tested before anything is written, so a refused call leaves the memory unchanged. Master 3 is
  // refused here although the record form takes it, as there are line codes for three masters
  // only.
  if (master < 0 || master > 2 || line < 0 || line > 1 || units.size() > std::size(vc::BusLineUnitEntries))
    return false;
  const int index = 2 * master + line;
  std::vector<uint8_t> header(vc::LineHeaderSize, 0);
  PutLittle16(header, 0, 1);
  if (index == 0) {
    PutLittle16(header, 40, vc::InputListEntry);
    PutLittle16(header, 42, vc::OutputListEntry);
  }
  // The area code goes in the top byte and the offset below it; each line has 32 status bytes of
  // its own.
  PutLittle32(header, 32, (uint32_t{vcAreaS} << 24) | (vc::UnitStatusBytes + 32u * static_cast<uint32_t>(index)));
  for (std::size_t u = 0; u < units.size(); ++u) {
    // Slots are eight bytes apart and the one at 46 stays zero: the first unit uses 54, the second
    // 62.
    const std::size_t slot = 46 + 8 * (u + 1);
    header[slot] = 0x80;
    PutLittle16(header, slot + 2, vc::BusLineUnitEntries[u]);
    std::vector<uint8_t> entry(vc::UnitEntrySize, 0);
    PutLittle16(entry, 0, units[u].Type);
    PutLittle16(entry, 4, units[u].Address);
    PutEntry(m, vc::BusLineUnitEntries[u], entry);
    m.S[vc::UnitStatusBytes + 32u * static_cast<uint32_t>(index) + u] = units[u].Status;
  }
  PutEntry(m, static_cast<uint16_t>(vc::FirstLineHeaderEntry + index), header);
  static constexpr std::size_t kLineCodes[] = {102, 148, 150};
  m.S[kLineCodes[master] + static_cast<std::size_t>(line)] = lineCode;
  return VcSetBusLineRecord(m, master, line, units);
}
