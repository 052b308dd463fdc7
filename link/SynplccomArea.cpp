// Area access of the link: reads and writes of X, Y, S and R by area code and 16-bit address.
#include <cstring>
#include <string>

#include "link/LinkFailure.h"
#include "link/PlcServices.h"
#include "link/Synplccom.h"

namespace {
// Turns reads and writes by area code and 16-bit address into request data in the shared TxData
// and TxLen, which Communic sends. The typed, extended and block calls all go through ReadArea or
// WriteArea; WriteBit builds its own request. Each request overwrites the previous one's buffers,
// so a read copies its result out of RxData before returning. Blocks move in pieces of 242 bytes,
// under both the 250-byte read limit and the 246-byte write limit.
constexpr std::size_t BLOCK_CHUNK = 242;
// Bits 16 to 23 of the linear address go into the area code with its top bit set, and the callers
// pass the low 16 bits as the address: 0x012345 becomes area 0x81, address 0x2345.
uint8_t ExtendedArea(uint32_t linear) { return static_cast<uint8_t>(0x80 | ((linear >> 16) & 0xFF)); }

TFailure ShortReply(uint8_t area, uint16_t address, uint8_t count, uint16_t got) {
  return LinkNoAnswer(std::to_string(got) + " of " + std::to_string(count) + " bytes of area " + std::to_string(area) +
                      " at " + std::to_string(address) + " came");
}
}  // namespace

// The destination is written only after a full reply, so a failed read leaves it untouched.
TStatus TSynPlcCom::ReadArea(uint8_t area, uint16_t address, uint8_t count, void* destination) {
  if (count > PLC_DATA_SIZE) return LinkTransferFailed("a read of " + std::to_string(count) + " bytes is longer than a frame");
  TxData[0] = area;
  TxData[1] = static_cast<uint8_t>(address & 0xFF);
  TxData[2] = static_cast<uint8_t>(address >> 8);
  TxData[3] = count;
  TxLen = 4;
  if (TStatus read = Communic(plcservice::ReadArea); !read) return read.Failure();
  // A reply shorter than the read would leave part of the destination stale.
  if (RxLen == 0 || RxLen < count) return ShortReply(area, address, count, RxLen);
  std::memcpy(destination, RxData.data(), count);
  return {};
}

TStatus TSynPlcCom::ReadByte(uint8_t area, uint16_t address, uint8_t& value) { return ReadArea(area, address, 1, &value); }
// The bytes land in the value in the order they arrived; nothing is swapped here.
TStatus TSynPlcCom::ReadWord(uint8_t area, uint16_t address, uint16_t& value) { return ReadArea(area, address, 2, &value); }
TStatus TSynPlcCom::ReadDWord(uint8_t area, uint16_t address, uint32_t& value) {
  return ReadArea(area, address, 4, &value);
}
TStatus TSynPlcCom::ReadReal(uint8_t area, uint16_t address, float& value) { return ReadArea(area, address, 4, &value); }

TStatus TSynPlcCom::WriteArea(uint8_t area, uint16_t address, uint8_t count, const void* source) {
  // Four header bytes and 246 data bytes exactly fill the 250 bytes of TxData.
  if (count > 246) return LinkTransferFailed("a write of " + std::to_string(count) + " bytes is longer than a frame");
  TxData[0] = area;
  TxData[1] = static_cast<uint8_t>(address & 0xFF);
  TxData[2] = static_cast<uint8_t>(address >> 8);
  TxData[3] = count;
  if (count != 0) std::memcpy(TxData.data() + 4, source, count);
  TxLen = static_cast<uint16_t>(count + 4);
  return Communic(plcservice::WriteArea);
}

TStatus TSynPlcCom::WriteByte(uint8_t area, uint16_t address, uint8_t value) { return WriteArea(area, address, 1, &value); }
TStatus TSynPlcCom::WriteDWord(uint8_t area, uint16_t address, uint32_t value) {
  return WriteArea(area, address, 4, &value);
}

TStatus TSynPlcCom::WriteBit(uint8_t area, uint16_t address, unsigned bit, bool value) {
  // A bit number above 7 moves on to a later byte: address 100 with bit 10 becomes byte 101, bit
  // 2, and setting it sends 0x82.
  uint16_t byte = static_cast<uint16_t>(address + bit / 8);
  TxData[0] = area;
  TxData[1] = static_cast<uint8_t>(byte & 0xFF);
  TxData[2] = static_cast<uint8_t>(byte >> 8);
  TxData[3] = static_cast<uint8_t>((bit % 8) + (value ? 0x80 : 0));
  TxLen = 4;
  return Communic(plcservice::WriteBit);
}

TStatus TSynPlcCom::ReadExtended(uint32_t linear, uint8_t count, void* destination) {
  return ReadArea(ExtendedArea(linear), static_cast<uint16_t>(linear & 0xFFFF), count, destination);
}

TStatus TSynPlcCom::WriteExtended(uint32_t linear, uint8_t count, const void* source) {
  return WriteArea(ExtendedArea(linear), static_cast<uint16_t>(linear & 0xFFFF), count, source);
}

TStatus TSynPlcCom::ReadBlock(uint8_t area, uint16_t address, std::size_t count, void* destination) {
  auto* out = static_cast<uint8_t*>(destination);
  // After a failure the pieces not yet read are zero, while earlier ones keep their data.
  if (count != 0) std::memset(out, 0, count);
  std::size_t done = 0;
  // The body runs once even for a count of zero; 500 bytes go as 242, 242 and 16.
  do {
    std::size_t n = count - done < BLOCK_CHUNK ? count - done : BLOCK_CHUNK;
    if (TStatus read = ReadArea(area, static_cast<uint16_t>(address + done), static_cast<uint8_t>(n), out + done); !read)
      return read.Failure();
    done += n;
  } while (done < count);
  return {};
}

TStatus TSynPlcCom::WriteBlock(uint8_t area, uint16_t address, std::size_t count, const void* source) {
  const auto* in = static_cast<const uint8_t*>(source);
  std::size_t done = 0;
  do {
    std::size_t n = count - done < BLOCK_CHUNK ? count - done : BLOCK_CHUNK;
    // A failure ends the loop, but pieces already written stay in the controller.
    if (TStatus written = WriteArea(area, static_cast<uint16_t>(address + done), static_cast<uint8_t>(n), in + done);
        !written)
      return written.Failure();
    done += n;
  } while (done < count);
  return {};
}
