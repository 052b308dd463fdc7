/*
 * Turns typed requests for the controller into single exchanges: a method fills TxData and TxLen,
 * calls Communic with a service number and takes its result from RxData and RxLen. Init has to
 * come first, because the identification record gives the addresses at which the program header,
 * memory map, record directory and auxiliary table are read. Those blocks stay in the object and
 * also decide which ranges WriteMemory accepts. Failures come back as a TStatus, and most methods
 * also put a number for the failed operation into LastError.
 */
#include "link/SynTarBusL1.h"

#include <cstring>
#include <string>

#include "link/LinkFailure.h"
#include "link/PlcServices.h"
#include "platform/Tick.h"

namespace {

// The end may touch the area's end: 4 bytes at 100 fit an area of 4 at 100, 5 do not. The 64-bit
// parameters keep a + n from wrapping for addresses near 0xFFFFFFFF.
bool Inside(uint64_t a, uint64_t n, uint64_t start, uint64_t size) { return a >= start && a + n <= start + size; }

std::string HexAddress(uint32_t address) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "0x00000000";
  for (int i = 0; i < 8; ++i) text[9 - i] = digits[(address >> (4 * i)) & 0xF];
  return text;
}

TFailure EmptyTransfer(uint32_t address) {
  return LinkTransferFailed("a transfer of no bytes at " + HexAddress(address) + " was asked");
}

// Only the listed letters are excluded, so a letter unknown here counts as extended.
bool IsExtendedLetter(char c) {
  switch (c) {
    case 'A': case 'B': case 'D': case 'E': case 'M': case 'S':
      return false;
    default:
      return true;
  }
}
}  // namespace

// Runs from 0, high bit first, with the polynomial 0x0049. The single byte 01 gives 0x0049, and 01
// 00 49 gives 0: data followed by its own check word, high byte first, comes out as 0, which is
// what the callers test for. No bytes at all also give 0.
uint16_t TSynTarBusL1::CalcCrc16(const uint8_t* bytes, std::size_t count) {
  uint16_t r = 0;
  for (std::size_t i = 0; i < count; ++i) {
    r = static_cast<uint16_t>(r ^ (bytes[i] << 8));
    for (int b = 0; b < 8; ++b) r = (r & 0x8000) ? static_cast<uint16_t>((r << 1) ^ 0x0049) : static_cast<uint16_t>(r << 1);
  }
  return r;
}

// Without a record the answer is for the identification that Init stored.
char TSynTarBusL1::CpuType(const TPlcIdentification* record) const {
  return (record != nullptr ? *record : FIdentification).CpuType();
}

bool TSynTarBusL1::IsExtendedCpu(const TPlcIdentification* record) const { return IsExtendedLetter(CpuType(record)); }

// The record's size field has 16 bits and ends at 65535, so the 131072 bytes of types G and K
// cannot come from it and are set here.
uint32_t TSynTarBusL1::ProgramAreaSize(const TPlcIdentification& record) const {
  char c = record.CpuType();
  return (c == 'G' || c == 'K') ? 131072u : record.ProgramArea.Size;
}

// Asks up to three times, with a pause of 500 ms after a failed try, and reports the last failure.
// If the wait limit has already passed, nothing is sent and the failure prepared here is returned.
// The destination is assigned only once the record has passed its check.
TStatus TSynTarBusL1::Identify(TPlcIdentification& destination) {
  TFailure failure = LinkNoAnswer("the exchange's time ran out before the identification was asked");
  bool ok = false;
  for (int attempt = 0; attempt < 3 && !ok && !WaitLimitPassed(); ++attempt) {
    TxLen = 0;
    TStatus asked = Communic(plcservice::Identify);
    ok = asked.Ok();
    if (!ok) failure = asked.Failure();
    if (!ok && !WaitLimitPassed()) SleepMs(500);
  }
  if (!ok) return failure;
  std::array<uint8_t, PLC_IDENTIFICATION_SIZE> raw{};
  std::memcpy(raw.data(), RxData.data(), RxLen < raw.size() ? RxLen : raw.size());
  // The first byte is the record's own length, and the check runs over just that many bytes.
  // Lengths under 2 are refused separately because the check of no bytes is 0 and would pass.
  std::size_t n = raw[0];
  // The record must have come whole: a length beyond the reply is no record.
  if (n > PLC_IDENTIFICATION_SIZE || n > RxLen || n < 2 || CalcCrc16(raw.data(), n) != 0)
    return LinkTransferFailed("the identification record failed its check");
  TPlcIdentification id;
  std::memcpy(id.Raw.data(), raw.data(), n);
  const uint8_t* r = id.Raw.data();
  // Each area takes six bytes, a 32-bit address and then a 16-bit size, both high byte first.
  id.ProgramArea = BigAddrSize(r + 18);
  id.MemoryMapBlock = BigAddrSize(r + 24);
  id.RecordDirectory = BigAddrSize(r + 30);
  id.AuxAreaTable = BigAddrSize(r + 36);
  id.WritableArea1 = BigAddrSize(r + 42);
  id.WritableArea2 = BigAddrSize(r + 48);
  id.SystemInfoBlock = BigAddrSize(r + 54);
  char c = id.CpuType();
  // Type B is not an extended type but has a table area too; IsWriteAllowed makes the same
  // distinction.
  if (c == 'B' || IsExtendedLetter(c)) id.TableArea = BigAddrSize(r + 60);
  id.Check = BigWord(r + 66);
  destination = id;
  return {};
}

// A header that was read but fails its check is no failure of the call: the result is ok, the
// destination is an empty header and HeaderValid is 0. Callers must look at HeaderValid before
// they use an offset from it.
TStatus TSynTarBusL1::ReadProgramHeader(TProgramHeader& destination) {
  uint8_t b[PROGRAM_HEADER_SIZE];
  if (TStatus read = ReadMemory(FIdentification.ProgramArea.Address, PROGRAM_HEADER_SIZE, b); !read)
    return read.Failure();
  // The upper four bits of this byte must be cleared before the check is calculated, since the
  // check word only agrees with the masked byte.
  b[12] &= 0x0F;
  bool valid = CalcCrc16(b, PROGRAM_HEADER_SIZE) == 0 && BigWord(b) == PROGRAM_HEADER_SIZE;
  HeaderValid = valid ? 1 : 0;
  destination = valid ? ProgramHeaderFromBytes(b) : TProgramHeader{};
  return {};
}

TProgramHeader ProgramHeaderFromBytes(const uint8_t* bytes) {
  TProgramHeader header;
  for (std::size_t i = 0; i + 1 < header.Words.size(); ++i) header.Words[i] = BigWord(bytes + 2 * i);
  std::memcpy(&header.Words[20], bytes + 40, 2);
  return header;
}

TStatus TSynTarBusL1::ReadMemoryMap(TMemoryAreaMap& map) {
  uint8_t b[MEMORY_MAP_BLOCK_SIZE];
  if (TStatus read = ReadMemory(FIdentification.MemoryMapBlock.Address, MEMORY_MAP_BLOCK_SIZE, b); !read)
    return read.Failure();
  char c = CpuType();
  // Extended types other than C and G give starts and sizes in units of 1024 bytes, so a word of
  // 64 means 65536. The 32-bit base addresses are never scaled.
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
  return {};
}

// The block is a count word and 16 places of six bytes. The count is stored as it came, even if
// above 16, so a user of Entries must check the index against both.
TStatus TSynTarBusL1::ReadRecordDirectory(TRecordDirectory& destination) {
  uint8_t b[RECORD_DIRECTORY_SIZE];
  if (TStatus read = ReadMemory(FIdentification.RecordDirectory.Address, RECORD_DIRECTORY_SIZE, b); !read)
    return read.Failure();
  destination.Count = BigWord(b);
  for (std::size_t i = 0; i < 16; ++i) destination.Entries[i] = BigAddrSize(b + 2 + 6 * i);
  return {};
}

TStatus TSynTarBusL1::ReadAuxAreas(TAuxAreaTable& destination) {
  uint8_t b[AUX_AREA_TABLE_SIZE];
  if (TStatus read = ReadMemory(FIdentification.AuxAreaTable.Address, AUX_AREA_TABLE_SIZE, b); !read)
    return read.Failure();
  for (std::size_t i = 0; i < 5; ++i) destination.Entries[i] = BigAddrSize(b + 6 * i);
  return {};
}

// Identification must succeed before anything else is asked, as the four reads after it take their
// addresses from it. Unless skipped, the wait of ten seconds follows the reads even when one
// failed.
TStatus TSynTarBusL1::Init(bool skipSettle) {
  if (TStatus identified = Identify(FIdentification); !identified) {
    LastError = 3101;
    return identified.Failure();
  }
  // Every block is asked even after one failed; the first failure is the call's.
  TStatus header = ReadProgramHeader(FHeader);
  TStatus map = ReadMemoryMap(FMemoryMap);
  TStatus directory = ReadRecordDirectory(FDirectory);
  TStatus aux = ReadAuxAreas(FAux);
  if (!skipSettle) SleepMs(10000);
  const TStatus* failed = nullptr;
  for (const TStatus* read : {&header, &map, &directory, &aux})
    if (!*read && failed == nullptr) failed = read;
  if (failed != nullptr) return failed->Failure();
  return {};
}

TStatus TSynTarBusL1::ReadMemory(uint32_t address, uint8_t count, void* destination) {
  return ReadAbsolute(plcservice::ReadMemory, 3103, address, count, destination);
}

// The destination is written only when the whole count has arrived; on a failure it keeps its
// contents. A reply longer than asked is accepted and only its first count bytes are copied.
// LastError is 3102 for an empty read and the caller's number for the other failures.
TStatus TSynTarBusL1::ReadAbsolute(uint8_t service, uint32_t error, uint32_t address, uint8_t count, void* destination) {
  if (count == 0) {
    LastError = 3102;
    return EmptyTransfer(address);
  }
  if (count > PLC_DATA_SIZE) {
    LastError = error;
    return LinkTransferFailed("a read of " + std::to_string(count) + " bytes is longer than a frame");
  }
  if (TStatus read = TransferAbsolute(service, address, count, nullptr); !read) {
    LastError = error;
    return read.Failure();
  }
  if (RxLen < count) {
    LastError = error;
    return LinkNoAnswer(std::to_string(RxLen) + " of " + std::to_string(count) + " bytes at " + HexAddress(address) +
                        " came");
  }
  std::memcpy(destination, RxData.data(), count);
  return {};
}

// Splits the range into requests of 235 bytes: 500 bytes become 235, 235 and 30. A failure stops
// the loop and leaves the parts already read in the destination. Unlike ReadMemory, a count of 0
// succeeds without a request.
TStatus TSynTarBusL1::ReadMemoryBlock(uint32_t address, uint16_t count, void* destination) {
  auto* out = static_cast<uint8_t*>(destination);
  // The number of full requests is counted in full width, so a long read is never cut short.
  const unsigned full = count / 235u;
  const unsigned rest = count % 235u;
  for (unsigned i = 0; i < full; ++i)
    if (TStatus read = ReadMemory(address + 235u * i, 235, out + 235u * i); !read) return read.Failure();
  if (rest != 0) return ReadMemory(address + 235u * full, static_cast<uint8_t>(rest), out + 235u * full);
  return {};
}

// The request is the count, the address high byte first, and for a write the data. Reading 2 bytes
// at 0x1234 sends 02 00 00 12 34. A null source marks a read, which sends only these five bytes.
TStatus TSynTarBusL1::TransferAbsolute(uint8_t service, uint32_t address, uint8_t count, const void* source) {
  TxData[0] = count;
  PutBE32(TxData.data() + 1, address);
  TxLen = 5;
  if (source != nullptr) {
    if (count > 245) return LinkTransferFailed("a write of " + std::to_string(count) + " bytes is longer than a frame");
    std::memcpy(TxData.data() + 5, source, count);
    TxLen = static_cast<uint16_t>(count + 5);
  }
  return Communic(service);
}

// The range is checked before TxData is touched, so a refused write sends nothing.
TStatus TSynTarBusL1::WriteMemory(uint32_t address, uint8_t count, const void* source) {
  if (count == 0) {
    LastError = 3102;
    return EmptyTransfer(address);
  }
  if (!IsWriteAllowed(address, count)) {
    LastError = 3104;
    return LinkTransferFailed("a write of " + std::to_string(count) + " bytes at " + HexAddress(address) +
                              " lies outside the areas that may be written");
  }
  if (TStatus written = TransferAbsolute(plcservice::WriteMemory, address, count, source); !written) {
    LastError = 3105;
    return written.Failure();
  }
  return {};
}

TStatus TSynTarBusL1::WriteSpecial(uint32_t address, uint8_t count, const void* source) {
  if (count == 0) {
    LastError = 3102;
    return EmptyTransfer(address);
  }
  if (TStatus written = TransferAbsolute(plcservice::SpecialWrite, address, count, source); !written) {
    LastError = 3113;
    return written.Failure();
  }
  return {};
}

TStatus TSynTarBusL1::ReadFlashBlock(uint32_t address, uint8_t count, void* destination) {
  return ReadAbsolute(plcservice::ReadFileStore, 3114, address, count, destination);
}

TStatus TSynTarBusL1::SetClock(const TClockTime& time, const TClockDate& date, uint8_t weekday) {
  // The controller gets a year of two digits: 1999 is sent as 99 and 2024 as 24.
  uint32_t y = date.Year < 2000 ? date.Year - 1900 : date.Year - 2000;
  TxData[0] = static_cast<uint8_t>(y);
  TxData[1] = date.Month;
  TxData[2] = date.Day;
  TxData[3] = time.Hour;
  TxData[4] = time.Minute;
  TxData[5] = time.Second;
  TxData[6] = weekday;
  TxLen = 7;
  if (TStatus set = Communic(plcservice::SetClock); !set) {
    LastError = 3110;
    return set.Failure();
  }
  return {};
}

TStatus TSynTarBusL1::SendCommand(uint16_t command) {
  TxData[0] = static_cast<uint8_t>(command >> 8);
  TxData[1] = static_cast<uint8_t>(command);
  TxLen = 2;
  if (TStatus sent = Communic(plcservice::CommandWord); !sent) {
    LastError = 3111;
    return sent.Failure();
  }
  return {};
}

TStatus TSynTarBusL1::ReadStatus(uint16_t& status) {
  TxLen = 0;
  if (TStatus read = Communic(plcservice::StatusWord); !read) {
    LastError = 3112;
    return read.Failure();
  }
  // A successful exchange may still carry too few bytes, and status is left unchanged then.
  if (RxLen < 2) {
    LastError = 3112;
    return LinkNoAnswer(std::to_string(RxLen) + " of the status word's 2 bytes came");
  }
  status = BigWord(RxData.data());
  return {};
}

// The whole range must lie within one area; a range running from one area into its neighbour is
// refused even if both may be written. Mode 1 adds the program areas to the data areas, mode 2
// accepts everything and an unknown mode refuses everything. Of the system information block only
// the first two bytes count as data.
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
