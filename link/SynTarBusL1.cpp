#include "link/SynTarBusL1.h"

#include <cstring>

#include "link/PlcServices.h"
#include "platform/Tick.h"

namespace {

bool Inside(uint64_t a, uint64_t n, uint64_t start, uint64_t size) { return a >= start && a + n <= start + size; }

bool IsExtendedLetter(char c) {
  switch (c) {
    case 'A': case 'B': case 'D': case 'E': case 'M': case 'S':
      return false;
    default:
      return true;
  }
}
}  // namespace

uint16_t TSynTarBusL1::CalcCrc16(const uint8_t* bytes, std::size_t count) {
  uint16_t r = 0;
  for (std::size_t i = 0; i < count; ++i) {
    r = static_cast<uint16_t>(r ^ (bytes[i] << 8));
    for (int b = 0; b < 8; ++b) r = (r & 0x8000) ? static_cast<uint16_t>((r << 1) ^ 0x0049) : static_cast<uint16_t>(r << 1);
  }
  return r;
}

char TSynTarBusL1::CpuType(const TPlcIdentification* record) const {
  return (record != nullptr ? *record : FIdentification).CpuType();
}

bool TSynTarBusL1::IsExtendedCpu(const TPlcIdentification* record) const { return IsExtendedLetter(CpuType(record)); }

uint32_t TSynTarBusL1::ProgramAreaSize(const TPlcIdentification& record) const {
  char c = record.CpuType();
  return (c == 'G' || c == 'K') ? 131072u : record.ProgramArea.Size;
}

bool TSynTarBusL1::Identify(TPlcIdentification& destination) {
  bool ok = false;
  for (int attempt = 0; attempt < 3 && !ok && !WaitLimitPassed(); ++attempt) {
    TxLen = 0;
    ok = Communic(plcservice::Identify);
    if (!ok && !WaitLimitPassed()) SleepMs(500);
  }
  if (!ok) return false;
  std::array<uint8_t, PLC_IDENTIFICATION_SIZE> raw{};
  std::memcpy(raw.data(), RxData.data(), RxLen < raw.size() ? RxLen : raw.size());
  std::size_t n = raw[0];
  // The record must have come whole: a length beyond the reply is no record.
  if (n > PLC_IDENTIFICATION_SIZE || n > RxLen || n < 2 || CalcCrc16(raw.data(), n) != 0) return false;
  TPlcIdentification id;
  std::memcpy(id.Raw.data(), raw.data(), n);
  const uint8_t* r = id.Raw.data();
  id.ProgramArea = BigAddrSize(r + 18);
  id.MemoryMapBlock = BigAddrSize(r + 24);
  id.RecordDirectory = BigAddrSize(r + 30);
  id.AuxAreaTable = BigAddrSize(r + 36);
  id.WritableArea1 = BigAddrSize(r + 42);
  id.WritableArea2 = BigAddrSize(r + 48);
  id.SystemInfoBlock = BigAddrSize(r + 54);
  char c = id.CpuType();
  if (c == 'B' || IsExtendedLetter(c)) id.TableArea = BigAddrSize(r + 60);
  id.Check = BigWord(r + 66);
  destination = id;
  return true;
}

bool TSynTarBusL1::ReadProgramHeader(TProgramHeader& destination) {
  uint8_t b[PROGRAM_HEADER_SIZE];
  if (!ReadMemory(FIdentification.ProgramArea.Address, PROGRAM_HEADER_SIZE, b)) return false;
  b[12] &= 0x0F;
  bool valid = CalcCrc16(b, PROGRAM_HEADER_SIZE) == 0 && BigWord(b) == PROGRAM_HEADER_SIZE;
  HeaderValid = valid ? 1 : 0;
  destination = valid ? ProgramHeaderFromBytes(b) : TProgramHeader{};
  return true;
}

TProgramHeader ProgramHeaderFromBytes(const uint8_t* bytes) {
  TProgramHeader header;
  for (std::size_t i = 0; i + 1 < header.Words.size(); ++i) header.Words[i] = BigWord(bytes + 2 * i);
  std::memcpy(&header.Words[20], bytes + 40, 2);
  return header;
}

bool TSynTarBusL1::ReadMemoryMap(TMemoryAreaMap& map) {
  uint8_t b[MEMORY_MAP_BLOCK_SIZE];
  if (!ReadMemory(FIdentification.MemoryMapBlock.Address, MEMORY_MAP_BLOCK_SIZE, b)) return false;
  char c = CpuType();
  uint32_t unit = (IsExtendedLetter(c) && c != 'C' && c != 'G') ? 1024u : 1u;
  auto scaled = [&](std::size_t at) { return static_cast<uint32_t>(BigWord(b + at)) * unit; };
  TMemoryAreaMap m;
  m.DataBase = BigDWord(b);
  m.DataSize = scaled(4);
  m.XStart = scaled(6);
  m.XSize = scaled(8);
  m.YStart = scaled(10);
  m.YSize = scaled(12);
  m.SStart = scaled(14);
  m.SSize = scaled(16);
  m.DStart = scaled(18);
  m.DSize = scaled(20);
  m.RStart = scaled(22);
  m.RSize = scaled(24);
  m.Further1 = BigDWord(b + 26);
  m.Further1Size = scaled(30);
  m.Further2 = BigDWord(b + 32);
  m.Further2Size = scaled(36);
  m.Further3 = BigDWord(b + 38);
  m.Further4 = BigDWord(b + 42);
  m.SimulationBase = BigDWord(b + 46);
  m.Further5 = BigWord(b + 50);
  m.Further6 = BigDWord(b + 52);
  m.Further7 = BigWord(b + 56);
  map = m;
  return true;
}

bool TSynTarBusL1::ReadRecordDirectory(TRecordDirectory& destination) {
  uint8_t b[RECORD_DIRECTORY_SIZE];
  if (!ReadMemory(FIdentification.RecordDirectory.Address, RECORD_DIRECTORY_SIZE, b)) return false;
  destination.Count = BigWord(b);
  for (std::size_t i = 0; i < 16; ++i) destination.Entries[i] = BigAddrSize(b + 2 + 6 * i);
  return true;
}

bool TSynTarBusL1::ReadAuxAreas(TAuxAreaTable& destination) {
  uint8_t b[AUX_AREA_TABLE_SIZE];
  if (!ReadMemory(FIdentification.AuxAreaTable.Address, AUX_AREA_TABLE_SIZE, b)) return false;
  for (std::size_t i = 0; i < 5; ++i) destination.Entries[i] = BigAddrSize(b + 6 * i);
  return true;
}

bool TSynTarBusL1::Init(bool skipSettle) {
  if (!Identify(FIdentification)) {
    LastError = 3101;
    return false;
  }
  bool header = ReadProgramHeader(FHeader);
  bool map = ReadMemoryMap(FMemoryMap);
  bool directory = ReadRecordDirectory(FDirectory);
  bool aux = ReadAuxAreas(FAux);
  if (!skipSettle) SleepMs(10000);
  return header && map && directory && aux;
}

bool TSynTarBusL1::ReadMemory(uint32_t address, uint8_t count, void* destination) {
  if (count == 0) {
    LastError = 3102;
    return false;
  }
  if (count > PLC_DATA_SIZE || !TransferAbsolute(plcservice::ReadMemory, address, count, nullptr) || RxLen < count) {
    LastError = 3103;
    return false;
  }
  std::memcpy(destination, RxData.data(), count);
  return true;
}

bool TSynTarBusL1::ReadMemoryBlock(uint32_t address, uint16_t count, void* destination) {
  auto* out = static_cast<uint8_t*>(destination);
  // The number of full requests is counted in full width, so a long read is never cut short.
  const unsigned full = count / 235u;
  const unsigned rest = count % 235u;
  bool ok = true;
  for (unsigned i = 0; i < full && ok; ++i) ok = ReadMemory(address + 235u * i, 235, out + 235u * i);
  if (ok && rest != 0) ok = ReadMemory(address + 235u * full, static_cast<uint8_t>(rest), out + 235u * full);
  return ok;
}

bool TSynTarBusL1::TransferAbsolute(uint8_t service, uint32_t address, uint8_t count, const void* source) {
  TxData[0] = count;
  PutBE32(TxData.data() + 1, address);
  TxLen = 5;
  if (source != nullptr) {
    if (count > 245) return false;
    std::memcpy(TxData.data() + 5, source, count);
    TxLen = static_cast<uint16_t>(count + 5);
  }
  return Communic(service);
}

bool TSynTarBusL1::WriteMemory(uint32_t address, uint8_t count, const void* source) {
  if (count == 0) {
    LastError = 3102;
    return false;
  }
  if (!IsWriteAllowed(address, count)) {
    LastError = 3104;
    return false;
  }
  if (!TransferAbsolute(plcservice::WriteMemory, address, count, source)) {
    LastError = 3105;
    return false;
  }
  return true;
}

bool TSynTarBusL1::WriteSpecial(uint32_t address, uint8_t count, const void* source) {
  if (count == 0) {
    LastError = 3102;
    return false;
  }
  if (!TransferAbsolute(plcservice::SpecialWrite, address, count, source)) {
    LastError = 3113;
    return false;
  }
  return true;
}

bool TSynTarBusL1::ReadFlashBlock(uint32_t address, uint8_t count, void* destination) {
  if (count == 0) {
    LastError = 3102;
    return false;
  }
  if (count > PLC_DATA_SIZE || !TransferAbsolute(plcservice::ReadFileStore, address, count, nullptr) || RxLen < count) {
    LastError = 3114;
    return false;
  }
  std::memcpy(destination, RxData.data(), count);
  return true;
}

bool TSynTarBusL1::SetClock(const TClockTime& time, const TClockDate& date, uint8_t weekday) {
  uint32_t y = date.Year < 2000 ? date.Year - 1900 : date.Year - 2000;
  TxData[0] = static_cast<uint8_t>(y);
  TxData[1] = date.Month;
  TxData[2] = date.Day;
  TxData[3] = time.Hour;
  TxData[4] = time.Minute;
  TxData[5] = time.Second;
  TxData[6] = weekday;
  TxLen = 7;
  if (!Communic(plcservice::SetClock)) {
    LastError = 3110;
    return false;
  }
  return true;
}

bool TSynTarBusL1::SendCommand(uint16_t command) {
  TxData[0] = static_cast<uint8_t>(command >> 8);
  TxData[1] = static_cast<uint8_t>(command);
  TxLen = 2;
  if (!Communic(plcservice::CommandWord)) {
    LastError = 3111;
    return false;
  }
  return true;
}

bool TSynTarBusL1::ReadStatus(uint16_t& status) {
  TxLen = 0;
  if (!Communic(plcservice::StatusWord) || RxLen < 2) {
    LastError = 3112;
    return false;
  }
  status = BigWord(RxData.data());
  return true;
}

bool TSynTarBusL1::IsWriteAllowed(uint32_t a, uint32_t n) const {
  const TPlcIdentification& id = FIdentification;
  auto inData = [&]() {
    return Inside(a, n, FMemoryMap.DataBase, FMemoryMap.DataSize) ||
           Inside(a, n, id.SystemInfoBlock.Address, 2) ||
           Inside(a, n, id.WritableArea1.Address, id.WritableArea1.Size) ||
           Inside(a, n, id.WritableArea2.Address, id.WritableArea2.Size) ||
           Inside(a, n, FAux.Entries[1].Address, FAux.Entries[1].Size);
  };
  auto inProgram = [&]() {
    char c = id.CpuType();
    return Inside(a, n, id.ProgramArea.Address, ProgramAreaSize(id)) ||
           ((c == 'B' || IsExtendedLetter(c)) && Inside(a, n, id.TableArea.Address, id.TableArea.Size)) ||
           Inside(a, n, FAux.Entries[4].Address, FAux.Entries[4].Size);
  };
  switch (WriteCheck) {
    case 0: return inData();
    case 1: return inData() || inProgram();
    case 2: return true;
    default: return false;
  }
}
