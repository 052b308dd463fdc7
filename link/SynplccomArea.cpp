// Area access of the link: reads and writes of X, Y, S and R by area code and 16-bit address.
#include <cstring>

#include "link/PlcServices.h"
#include "link/Synplccom.h"

namespace {
constexpr std::size_t BLOCK_CHUNK = 242;
uint8_t ExtendedArea(uint32_t linear) { return static_cast<uint8_t>(0x80 | ((linear >> 16) & 0xFF)); }
}  // namespace

bool TSynPlcCom::ReadArea(uint8_t area, uint16_t address, uint8_t count, void* destination) {
  if (count > PLC_DATA_SIZE) return false;
  TxData[0] = area;
  TxData[1] = static_cast<uint8_t>(address & 0xFF);
  TxData[2] = static_cast<uint8_t>(address >> 8);
  TxData[3] = count;
  TxLen = 4;
  if (!Communic(plcservice::ReadArea) || RxLen == 0) return false;
  // A reply shorter than the read would leave part of the destination stale.
  if (RxLen < count) return false;
  std::memcpy(destination, RxData.data(), count);
  return true;
}

bool TSynPlcCom::ReadByte(uint8_t area, uint16_t address, uint8_t& value) { return ReadArea(area, address, 1, &value); }
bool TSynPlcCom::ReadWord(uint8_t area, uint16_t address, uint16_t& value) { return ReadArea(area, address, 2, &value); }
bool TSynPlcCom::ReadDWord(uint8_t area, uint16_t address, uint32_t& value) {
  return ReadArea(area, address, 4, &value);
}
bool TSynPlcCom::ReadReal(uint8_t area, uint16_t address, float& value) { return ReadArea(area, address, 4, &value); }

bool TSynPlcCom::WriteArea(uint8_t area, uint16_t address, uint8_t count, const void* source) {
  if (count > 246) return false;
  TxData[0] = area;
  TxData[1] = static_cast<uint8_t>(address & 0xFF);
  TxData[2] = static_cast<uint8_t>(address >> 8);
  TxData[3] = count;
  if (count != 0) std::memcpy(TxData.data() + 4, source, count);
  TxLen = static_cast<uint16_t>(count + 4);
  return Communic(plcservice::WriteArea);
}

bool TSynPlcCom::WriteByte(uint8_t area, uint16_t address, uint8_t value) { return WriteArea(area, address, 1, &value); }
bool TSynPlcCom::WriteDWord(uint8_t area, uint16_t address, uint32_t value) {
  return WriteArea(area, address, 4, &value);
}

bool TSynPlcCom::WriteBit(uint8_t area, uint16_t address, unsigned bit, bool value) {
  uint16_t byte = static_cast<uint16_t>(address + bit / 8);
  TxData[0] = area;
  TxData[1] = static_cast<uint8_t>(byte & 0xFF);
  TxData[2] = static_cast<uint8_t>(byte >> 8);
  TxData[3] = static_cast<uint8_t>((bit % 8) + (value ? 0x80 : 0));
  TxLen = 4;
  return Communic(plcservice::WriteBit);
}

bool TSynPlcCom::ReadExtended(uint32_t linear, uint8_t count, void* destination) {
  return ReadArea(ExtendedArea(linear), static_cast<uint16_t>(linear & 0xFFFF), count, destination);
}

bool TSynPlcCom::WriteExtended(uint32_t linear, uint8_t count, const void* source) {
  return WriteArea(ExtendedArea(linear), static_cast<uint16_t>(linear & 0xFFFF), count, source);
}

bool TSynPlcCom::ReadBlock(uint8_t area, uint16_t address, std::size_t count, void* destination) {
  auto* out = static_cast<uint8_t*>(destination);
  if (count != 0) std::memset(out, 0, count);
  std::size_t done = 0;
  bool ok = true;
  do {
    std::size_t n = count - done < BLOCK_CHUNK ? count - done : BLOCK_CHUNK;
    ok = ReadArea(area, static_cast<uint16_t>(address + done), static_cast<uint8_t>(n), out + done);
    done += n;
  } while (ok && done < count);
  return ok;
}

bool TSynPlcCom::WriteBlock(uint8_t area, uint16_t address, std::size_t count, const void* source) {
  const auto* in = static_cast<const uint8_t*>(source);
  std::size_t done = 0;
  bool ok = true;
  do {
    std::size_t n = count - done < BLOCK_CHUNK ? count - done : BLOCK_CHUNK;
    ok = WriteArea(area, static_cast<uint16_t>(address + done), static_cast<uint8_t>(n), in + done);
    done += n;
  } while (ok && done < count);
  return ok;
}
