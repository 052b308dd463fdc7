#include "VcDefaultState.h"

#include "VcLogRings.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "common/Fcecrc.h"

uint16_t VcCrcRegister(const uint8_t* bytes, std::size_t count) {
  uint16_t swapped = Crc16(bytes, count);
  return static_cast<uint16_t>((swapped << 8) | (swapped >> 8));
}

uint16_t VcTableCheckWord(const uint8_t* entry, std::size_t n) {
  uint32_t sum = 0;
  for (std::size_t k = 0; k < n + 2; ++k) sum += entry[k];
  return static_cast<uint16_t>(sum);
}

void PutTableEntry(TVcMemory& m, uint32_t address, const std::vector<uint8_t>& data) {
  const auto n = static_cast<uint16_t>(data.size());
  std::vector<uint8_t> entry{static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
  entry.insert(entry.end(), data.begin(), data.end());
  m.PutBig16(address + 2 + n, VcTableCheckWord(entry.data(), n));
  m.WriteAbsolute(address, entry.data(), entry.size());
}

namespace {
void PutPair(uint8_t* p, uint32_t address, uint16_t size) {
  p[0] = static_cast<uint8_t>(address >> 24);
  p[1] = static_cast<uint8_t>(address >> 16);
  p[2] = static_cast<uint8_t>(address >> 8);
  p[3] = static_cast<uint8_t>(address);
  p[4] = static_cast<uint8_t>(size >> 8);
  p[5] = static_cast<uint8_t>(size);
}

void PutLittle16(std::vector<uint8_t>& r, std::size_t at, uint16_t v) {
  r[at] = static_cast<uint8_t>(v);
  r[at + 1] = static_cast<uint8_t>(v >> 8);
}

void PutText(TVcMemory& m, uint32_t address, const char* text) {
  m.WriteAbsolute(address, reinterpret_cast<const uint8_t*>(text), std::strlen(text) + 1);
}

constexpr uint16_t kBlockSizes[58] = {0,  8,  17, 4,  10, 8,  10, 10, 11, 13, 75, 35, 25, 30, 29,  32, 13, 342, 217, 22,
                                      11, 14, 9,  8,  3,  14, 7,  14, 12, 9,  4,  49, 9,  6,  0,   21, 3,  24,  10,  41,
                                      6,  19, 49, 6,  55, 25, 5,  22, 25, 2,  15, 40, 13, 3,  78,  21, 65, 11};
}  // namespace

void BuildDefaultState(TVcMemory& m, bool softwareController) {
  // Identification record, CPU 'K'.
  auto& id = m.Identification;
  id.fill(0);
  id[0] = 68;
  if (softwareController) {
    id[8] = 'x';
    id[9] = 'p';
  }
  id[11] = 'K';
  PutPair(&id[18], vc::ProgramArea, 0);  // 'K' has a fixed 128 KiB program area
  PutPair(&id[24], vc::MemoryMapBlock, 58);
  PutPair(&id[30], vc::RecordDirectory, 98);
  PutPair(&id[36], vc::AuxAreaTable, 30);
  PutPair(&id[42], vc::Writable1, vc::WritableSize);
  PutPair(&id[48], vc::Writable2, vc::WritableSize);
  PutPair(&id[54], vc::SystemInfo, 118);
  PutPair(&id[60], vc::TableArea, 0xFFFF);
  uint16_t crc = VcCrcRegister(id.data(), 66);
  id[66] = static_cast<uint8_t>(crc >> 8);
  id[67] = static_cast<uint8_t>(crc);

  // Program header: the base program the generator compiles into (see VcMemory.h for its parts).
  uint8_t header[42] = {};
  auto put16 = [&](std::size_t at, uint16_t v) {
    header[at] = static_cast<uint8_t>(v >> 8);
    header[at + 1] = static_cast<uint8_t>(v);
  };
  put16(0, 42);
  put16(2, vc::ProgramInfoOffset);
  // 'K' counts the program in word 6 + 16 x word 8: word 6 the code area, word 8 its 16-byte units.
  put16(6, static_cast<uint16_t>(vc::CodeAreaOffset));
  put16(8, vc::OwnCodeUnits);
  put16(14, static_cast<uint16_t>(vc::LabelTableOffset));
  put16(22, static_cast<uint16_t>(vc::ImageTablesOffset));
  put16(26, vc::DirectoryOffset);
  put16(28, vc::TableEntries * 2);
  put16(30, static_cast<uint16_t>(vc::SaveWordOffset));
  put16(36, 40);
  put16(38, vc::DefaultTableSize);
  uint16_t hcrc = VcCrcRegister(header, 40);
  put16(40, hcrc);
  m.WriteAbsolute(vc::ProgramArea, header, sizeof header);
  m.PutBig16(vc::ProgramArea + vc::SaveWordOffset, static_cast<uint16_t>(vc::SaveAreaOffset));

  // Program information.
  uint32_t info = vc::ProgramArea + vc::ProgramInfoOffset;
  PutText(m, info, "ORVAN_CPU_E2_0");
  PutText(m, info + 17, "2.5");
  PutText(m, info + 21, "VC");
  PutText(m, info + 29, "K");
  PutText(m, info + 37, "01.01.26");
  PutText(m, info + 46, "00:00:00");

  // The controller's own code: the start and the end label, each a label and a return, then the
  // code CRC; the label table points at the two labels.
  std::vector<uint8_t> code(16u * vc::OwnCodeUnits, 0);
  const uint8_t own[12] = {0x03, 0x64, 0x00, vc::StartLabel, 0x02, 0x1C, 0x03, 0x64, 0x00, vc::EndLabel, 0x02, 0x1C};
  std::copy(std::begin(own), std::end(own), code.begin());
  const uint16_t ccrc = VcCrcRegister(code.data(), code.size() - 2);
  code[code.size() - 2] = static_cast<uint8_t>(ccrc >> 8);
  code[code.size() - 1] = static_cast<uint8_t>(ccrc);
  m.WriteAbsolute(vc::ProgramArea + vc::CodeAreaOffset, code.data(), code.size());
  m.PutBig32(vc::ProgramArea + vc::LabelTableOffset + 4u * vc::StartLabel, vc::CodeAreaOffset);
  m.PutBig32(vc::ProgramArea + vc::LabelTableOffset + 4u * vc::EndLabel, vc::CodeAreaOffset + 6);

  // Controller table: the entries back to back at the directory's offsets; the header of master 0
  // line 0 names the two conversion lists and the unit entries of its slots 0 and 1.
  const uint32_t dir = vc::ProgramArea + vc::DirectoryOffset;
  for (uint16_t i = 0; i < vc::TableEntries; ++i) m.PutBig16(dir + 2u * i, 0);
  m.PutBig16(vc::TableArea, 0);
  for (uint16_t i = 0; i < vc::UsedTableEntries; ++i) {
    std::vector<uint8_t> data(vc::TableEntrySizes[i], 0);
    if (i == vc::FirstLineHeaderEntry) {
      PutLittle16(data, 40, vc::InputListEntry);
      PutLittle16(data, 42, vc::OutputListEntry);
      PutLittle16(data, 46 + 2, vc::FirstUnitEntry);
      PutLittle16(data, 46 + 8 + 2, vc::FirstUnitEntry + 1);
    }
    m.PutBig16(dir + 2u * i, vc::TableEntryOffset(i));
    PutTableEntry(m, vc::TableArea + vc::TableEntryOffset(i), data);
  }

  // Memory-map block: 'K' counts the 16-bit sizes in KiB.
  uint32_t mm = vc::MemoryMapBlock;
  m.PutBig32(mm + 0, vc::DataBase);
  m.PutBig16(mm + 4, vc::DataSize / 1024);
  const uint16_t kib[] = {vc::XOffset / 1024, vc::XSize / 1024, vc::YOffset / 1024, vc::YSize / 1024,
                          vc::SOffset / 1024, vc::SSize / 1024, vc::DOffset / 1024, vc::DSize / 1024,
                          vc::ROffset / 1024, vc::RSize / 1024};
  for (int i = 0; i < 10; ++i) m.PutBig16(mm + 6 + 2u * i, kib[i]);
  m.PutBig32(mm + 46, vc::DataBase);  // simulation base

  // Record directory: a kind-3 bus master and a kind-127 record.
  m.PutBig16(vc::RecordDirectory, 2);
  for (uint32_t i = 0; i < 2; ++i) {
    m.PutBig32(vc::RecordDirectory + 2 + 6 * i, vc::BusMasterRecords + 0x800 * i);
    m.PutBig16(vc::RecordDirectory + 6 + 6 * i, 1182);
  }
  m.PutBig16(vc::BusMasterRecords + 18, 3);
  m.PutBig16(vc::BusMasterRecords + 220, 0);
  m.PutBig16(vc::BusMasterRecords + 0x800 + 18, 127);
  m.PutBig32(vc::BusMasterRecords + 0x800 + 20, vc::DataBase + 0x100);

  // Aux table: entry 1 writable data, entry 4 writable program.
  m.PutBig32(vc::AuxAreaTable + 6, vc::AuxData);
  m.PutBig16(vc::AuxAreaTable + 10, vc::AuxSize);
  m.PutBig32(vc::AuxAreaTable + 24, vc::AuxProgram);
  m.PutBig16(vc::AuxAreaTable + 28, vc::AuxSize);

  // System information and the error history it points at.
  m.PutBig16(vc::SystemInfo + 76, 10);  // cycle time unit: 1 ms
  PutText(m, vc::SystemInfo + 78, "VC 1.0");
  m.PutBig32(vc::SystemInfo + 112, vc::ErrorHistory);
  m.PutBig16(vc::SystemInfo + 116, vc::ErrorHistorySize);
  std::vector<uint8_t> history(vc::ErrorHistorySize, 0);
  m.WriteAbsolute(vc::ErrorHistory, history.data(), history.size());

  // The controller map in R, pointed at by R 0-1, at the off-line defaults.
  std::vector<uint8_t> map(vc::MapSize, 0);
  PutLittle16(map, 5, 2);
  PutLittle16(map, 7, 16382);
  PutLittle16(map, 11, 17112);
  PutLittle16(map, 13, 30000);
  PutLittle16(map, 17, 3000);
  PutLittle16(map, 23, 3000);
  for (int t = 1; t < 58; ++t) PutLittle16(map, 125 + 2 * t, kBlockSizes[t]);
  PutLittle16(map, 3, vc::RetentiveEntry);
  PutLittle16(map, 9, vc::NonRetentiveEntry);
  // The image's tables, by their offsets in its table area.
  const std::pair<std::size_t, uint16_t> tables[] = {{15, 0},        {19, 3000},     {355, 15000}, {357, 16488},
                                                     {353, 16840},   {365, 17480},   {363, 18888}, {369, 19592},
                                                     {367, 19976},   {381, 22280}};
  for (const auto& [word, offset] : tables) PutLittle16(map, word, offset);
  PutLittle16(map, 329, 0);    // identification entry: table entry 0
  PutLittle16(map, 331, 114);  // of 114 bytes
  PutLittle16(map, 333, vc::StartLabel);
  PutLittle16(map, 335, vc::EndLabel);
  PutLittle16(map, 337, vc::FirstProgramLabel);
  for (uint16_t i = 0; i < 6; ++i) PutLittle16(map, 341 + 2u * i, static_cast<uint16_t>(vc::FirstLineHeaderEntry + i));
  PutLittle16(map, 379, vc::SystemEventPair);
  // The log rings and the archive block, empty: 32-bit addresses at 325, 371 and 375.
  for (const auto& [word, address] : {std::pair<std::size_t, uint32_t>{325, vc::EventLogRing},
                                      {371, vc::IOLogRing}, {375, vc::IOArchiveRing}}) {
    PutLittle16(map, word, static_cast<uint16_t>(address));
    PutLittle16(map, word + 2, static_cast<uint16_t>(address >> 16));
  }
  VcResetLogRing(m, vc::EventLogRing, vc::DefaultLogCapacity);
  VcResetLogRing(m, vc::IOLogRing, vc::DefaultLogCapacity);
  VcPutArchiveHeader(m, 1, 0, 0);
  std::copy(map.begin(), map.end(), m.R.begin() + vc::MapRAddress);
  m.R[0] = static_cast<uint8_t>(vc::MapRAddress & 0xFF);
  m.R[1] = static_cast<uint8_t>(vc::MapRAddress >> 8);
  m.Status = 0x0080;
}
