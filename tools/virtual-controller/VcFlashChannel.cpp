/*
 * Simulates a bus master and the units on its line while firmware is loaded. Answer counts each
 * frame, applies the scripted silence, then dispatches on the command: identification, status poll
 * or write. An accepted write changes the unit or channel state and goes through Acknowledged,
 * which arms the busy count that later status polls use up. Memory writes address a unit on the
 * line, while value writes address the channel itself.
 */
#include "VcFlashChannel.h"

#include <algorithm>

namespace {
constexpr uint8_t kWrite = 0xA6;
constexpr uint8_t kMemoryWrite = 0x90;
constexpr uint8_t kRead = 0x35;
constexpr uint8_t kStatus = 0x14;
constexpr uint8_t kFirmwareIdent = 0x95;
constexpr uint8_t kIdentPrepare = 0x05;
constexpr uint16_t kIdentArea = 0xE00A;

// Reads four big-endian bytes; the caller must have checked that they exist.
uint32_t Big32(const std::vector<uint8_t>& p, std::size_t at) {
  return static_cast<uint32_t>(p[at]) << 24 | p[at + 1] << 16 | p[at + 2] << 8 | p[at + 3];
}
}  // namespace

// Builds the identification reply for units and channel alike, so the scripted faults and the
// not-ready count are shared by both.
TVcReply TVcFlashChannel::Ident(uint8_t addressByte, uint16_t type, const std::string& name, char major, char minor) {
  if (Script.IdentNotReady > 0) {
    --Script.IdentNotReady;
    return TVcReply::WithData({addressByte, 0x35, 0x00});
  }
  std::vector<uint8_t> block(46, 0);
  block[0] = 0x10;
  // The type goes low byte first: 3128 is 0x0C38 and is stored as 0x38, 0x0C.
  block[2] = static_cast<uint8_t>(type);
  block[3] = static_cast<uint8_t>(type >> 8);
  // Padding first and cutting after gives exactly 14 characters for short and long names, filling
  // bytes 6 to 19 just before the version digits.
  std::string padded = (name + std::string(14, ' ')).substr(0, 14);
  std::copy(padded.begin(), padded.end(), block.begin() + 6);
  block[20] = static_cast<uint8_t>(major);
  block[21] = static_cast<uint8_t>(minor);
  // Twenty bytes end right after the name, so the version digits are missing.
  if (Script.IdentFault == TVcIdentFault::Short) block.resize(20);
  if (Script.IdentFault == TVcIdentFault::Garbage) block.assign(46, 0x5A);
  // A short reply still claims the whole block in its length byte.
  std::vector<uint8_t> reply(2 + block.size());
  reply[0] = addressByte;
  reply[1] = 46;
  std::copy(block.begin(), block.end(), reply.begin() + 2);
  return TVcReply::WithData(reply);
}

TVcReply TVcFlashChannel::Status(uint8_t addressByte) {
  const bool busy = FBusyLeft != 0;
  // A negative count is never lowered and stays busy for ever. With BusyPolls 1 the first poll
  // gives 0x20 and the next 0x00.
  if (FBusyLeft > 0) --FBusyLeft;
  return TVcReply::WithData({addressByte, kStatus, static_cast<uint8_t>(busy ? 0x20 : 0x00)});
}

TVcReply TVcFlashChannel::Acknowledged() {
  FBusyLeft = Script.BusyPolls;
  return VcBusAck();
}

TVcReply TVcFlashChannel::Answer(const TVcBusFrame& frame) {
  // Frames is the number of the current frame, so SilentFromFrame 2 lets frames 0 and 1 be
  // answered. Silent frames are counted too.
  if (Script.SilentFromFrame >= 0 && Frames >= Script.SilentFromFrame) {
    ++Frames;
    return VcBusSilence();
  }
  ++Frames;
  const uint8_t addressByte = VcBusAddressByte(frame.Line, frame.Unit);
  const auto& p = frame.Parameters;
  switch (frame.Command) {
    case kStatus: return Status(addressByte);
    case kIdentPrepare: return VcBusAck();
    case kFirmwareIdent: return Ident(addressByte, OwnType, OwnName, OwnMajor, OwnMinor);
    case kRead: {
      // The upper half must be the identification area and the lower half is the bus address:
      // 0xE00A0005 asks unit 5. An unknown address gets silence, like an absent unit.
      if (p.size() < 4 || Big32(p, 0) >> 16 != kIdentArea) return VcBusSilence();
      auto it = Units.find(static_cast<uint16_t>(Big32(p, 0) & 0xFFFF));
      if (it == Units.end()) return VcBusSilence();
      const TVcFlashUnit& u = it->second;
      return u.InBootLoader ? Ident(addressByte, u.Type, "BOOT", '0', '1') : Ident(addressByte, u.Type, u.Name, u.Major, u.Minor);
    }
    case kWrite: {
      // Tested before the value writes, because 0x90 also has the top bit set and would otherwise
      // pass as a value with data. The six-byte head is marker, kind, two address bytes and two
      // offset bytes, high byte first.
      if (!p.empty() && p[0] == kMemoryWrite) {
        if (p.size() < 6) return VcBusSilence();
        const uint8_t kind = p[1];
        auto it = Units.find(static_cast<uint16_t>(p[2] << 8 | p[3]));
        if (it == Units.end()) return VcBusSilence();
        TVcFlashUnit& u = it->second;
        const std::size_t offset = static_cast<std::size_t>(p[4] << 8 | p[5]);
        const std::size_t n = p.size() - 6;
        // Without data the kind is a switch; kinds other than 1 and 3 are acknowledged with no
        // effect.
        if (n == 0) {
          if (kind == 3) u.InBootLoader = true;
          if (kind == 1) {
            ++u.Kind1Writes;
            u.InBootLoader = false;
          }
          return Acknowledged();
        }
        // The count rises before the other tests, so refused writes use up a number too. With
        // NoAckAtBlock 2 the third write is neither stored nor answered, and its repeat, now
        // number 3, goes through. Units and channel share this count.
        if (DataWrites++ == Script.NoAckAtBlock || kind != 0 || offset + n > u.Image.size()) return VcBusSilence();
        std::copy(p.begin() + 6, p.end(), u.Image.begin() + static_cast<std::ptrdiff_t>(offset));
        return Acknowledged();
      }
      if (p.size() < 4) return VcBusSilence();
      const uint32_t value = Big32(p, 0);
      const std::size_t n = p.size() - 4;
      if (value == 0x80020000u && n == 0) {
        if (Script.NoAckForFinish) return VcBusSilence();
        ++Restarts;
        // Frames already points past this command, so it is still acknowledged and the silence
        // starts with the next frame.
        if (Script.SilentAfterFinish) Script.SilentFromFrame = Frames;
        return Acknowledged();
      }
      if (value == 0x80010000u && n == 0) {
        if (Script.NoAckForFinish) return VcBusSilence();
        ++OwnFinishes;
        if (Script.SilentAfterFinish) Script.SilentFromFrame = Frames;
        return Acknowledged();
      }
      if ((value & 0x80000000u) && n > 0) {
        // The low 16 bits are the offset: 0x80000100 with 128 bytes fills OwnImage from 256 to
        // 383. A block reaching past the image end is refused whole.
        const std::size_t offset = value & 0xFFFF;
        if (DataWrites++ == Script.NoAckAtBlock || offset + n > OwnImage.size()) return VcBusSilence();
        std::copy(p.begin() + 4, p.end(), OwnImage.begin() + static_cast<std::ptrdiff_t>(offset));
        return Acknowledged();
      }
      // Other value writes are acknowledged and change nothing but the busy count.
      return Acknowledged();
    }
    default: return VcBusSilence();
  }
}
