/*
 * Plays a radio master with 64 device slots on the bus, from public state that tests set and
 * inspect. Answer picks the reply by the frame's command: reads go to Read, which builds each
 * object from Slots and the other fields, and commands go to Command, which records them and
 * changes Slots or Channel. Both can load FBusyLeft from BusyPolls, and the status polls count it
 * down. Frames it does not know or finds malformed get silence, not an error reply.
 */
#include "VcRfMaster.h"

namespace {
constexpr uint8_t kIdentity = 0x12;
constexpr uint8_t kStatus = 0x14;
constexpr uint8_t kRead = 0x35;
constexpr uint8_t kCommand = 0xA5;
constexpr uint8_t kBusy = 0x40;

// The length travels in a single byte, so data must stay within 255 bytes; the slot tables, at
// 192, are the largest blocks Read builds itself.
TVcReply Data(uint8_t addressByte, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> reply{addressByte, static_cast<uint8_t>(data.size())};
  reply.insert(reply.end(), data.begin(), data.end());
  return TVcReply::WithData(reply);
}
}  // namespace

TVcRfMaster::TVcRfMaster() {
  for (std::size_t i = 0; i < 20; ++i) ModuleInfo.push_back(static_cast<uint8_t>(0xA0 + i));
  for (std::size_t i = 0; i < 192; ++i) Eeprom.push_back(static_cast<uint8_t>(i));
}

TVcReply TVcRfMaster::Answer(const TVcBusFrame& frame) {
  if (Silent) return VcBusSilence();
  const uint8_t addressByte = VcBusAddressByte(frame.Line, frame.Unit);
  switch (frame.Command) {
    case kIdentity: return Data(addressByte, {static_cast<uint8_t>(Identity >> 8), static_cast<uint8_t>(Identity)});
    case kStatus: {
      // The state is taken before the count drops, so BusyPolls = 2 gives two busy polls and then
      // an idle one. A negative count is not lowered and stays busy until something loads
      // FBusyLeft again.
      const bool busy = FBusyLeft != 0;
      if (FBusyLeft > 0) --FBusyLeft;
      return TVcReply::WithData({addressByte, kStatus, static_cast<uint8_t>(busy ? kBusy : 0)});
    }
    case kRead:
      // Read indexes the first four parameter bytes without a check of its own, so the length has
      // to be settled here.
      if (frame.Parameters.size() != 5) return VcBusSilence();
      if (Garbage) return TVcReply::WithData({0x00, 0x02, 0x01});
      return Read(addressByte, frame.Parameters);
    case kCommand: return Command(frame.Parameters);
    default: return VcBusSilence();
  }
}

TVcReply TVcRfMaster::Read(uint8_t addressByte, const std::vector<uint8_t>& o) {
  // The object number is the first four bytes, highest first; the fifth byte is not looked at.
  const uint32_t object = static_cast<uint32_t>(o[0]) << 24 | o[1] << 16 | o[2] << 8 | o[3];
  if (object == 0xE1000000u) {
    std::vector<uint8_t> parameters(20, 0);
    parameters[15] = Channel;
    return Data(addressByte, parameters);
  }
  if (object == 0xE1010500u) {
    std::vector<uint8_t> bitmap(8, 0);
    // Slot s is bit s % 8 of byte s / 8, so slot 10 sets 0x04 in byte 1.
    for (int s = 0; s < 64; ++s)
      if (Slots[static_cast<std::size_t>(s)].InUse) bitmap[static_cast<std::size_t>(s / 8)] |= static_cast<uint8_t>(1 << (s % 8));
    return Data(addressByte, bitmap);
  }
  // Each table covers 32 slots: types in bytes 0-63, addresses in 64-127, the rest zero. Slot 33
  // is s = 1 of the second table, with its type at bytes 2-3 and its address at 66-67. Free slots
  // stay zero.
  if (object == 0xE0080000u || object == 0xE0080001u) {
    const int first = object == 0xE0080000u ? 0 : 32;
    std::vector<uint8_t> table(192, 0);
    for (int s = 0; s < 32; ++s) {
      const TVcRfModule& m = Slots[static_cast<std::size_t>(first + s)];
      if (!m.InUse) continue;
      table[static_cast<std::size_t>(2 * s)] = static_cast<uint8_t>(m.Type >> 8);
      table[static_cast<std::size_t>(2 * s + 1)] = static_cast<uint8_t>(m.Type);
      table[static_cast<std::size_t>(64 + 2 * s)] = static_cast<uint8_t>(m.Address >> 8);
      table[static_cast<std::size_t>(64 + 2 * s + 1)] = static_cast<uint8_t>(m.Address);
    }
    return Data(addressByte, table);
  }
  // The mask leaves out the third byte, which carries the slot: 0xE00C0500 asks for slot 5. The &
  // 0x3F keeps the index within the 64 slots, so 0x45 also gives slot 5.
  if ((object & 0xFFFF00FFu) == 0xE00C0000u) {
    const TVcRfModule& m = Slots[o[2] & 0x3F];
    if (!m.InUse) return TVcReply::WithData({addressByte, 0x35, 0x00});
    std::vector<uint8_t> info(46, 0);
    info[0] = 0x01;
    // The text fills bytes 4 to 35, so a description is cut after 32 characters and byte 36 stays
    // zero.
    for (std::size_t i = 0; i < m.Description.size() && 4 + i < 36; ++i) info[4 + i] = static_cast<uint8_t>(m.Description[i]);
    info[37] = m.Flags;
    return Data(addressByte, info);
  }
  if (object == 0xE1010100u) return Data(addressByte, {0x00, 0x01});
  if (object == 0xE1010400u)
    return Data(addressByte, {PingReceived, static_cast<uint8_t>(PingSent >> 8), static_cast<uint8_t>(PingSent)});
  if (object == 0xE1010600u)
    return Data(addressByte, {static_cast<uint8_t>(ScanReceptions >> 8), static_cast<uint8_t>(ScanReceptions), ScanMax, ScanMin});
  if (object == 0xE1010700u) return Data(addressByte, ModuleInfo);
  // Although it is a read, this object makes the unit busy as a command does.
  if (object == 0xE00B0B00u) {
    FBusyLeft = BusyPolls;
    return Data(addressByte, {0x00});
  }
  if (object == 0xE1010800u) return Data(addressByte, Eeprom);
  return VcBusSilence();
}

TVcReply TVcRfMaster::Command(const std::vector<uint8_t>& p) {
  if (p.size() < 4 || p[0] != 0xE0 || p[1] != 0x0B) return VcBusSilence();
  // A ping is kept in Pings and not in Commands. Code 6 with another length falls through and is
  // recorded as an ordinary command.
  if (p[2] == 0x06 && p.size() == 6) {
    Pings.push_back({p[3], p[4], p[5]});
    FBusyLeft = BusyPolls;
    return VcBusAck();
  }
  Commands.push_back({p[2], p[3]});
  const uint8_t parameter = p[3];
  switch (p[2]) {
    // Only slots 0 to 59 are searched. With all of them in use nothing is stored, and the command
    // is still acknowledged.
    case 1:
      for (std::size_t s = 0; s < 60; ++s)
        if (!Slots[s].InUse) {
          Slots[s] = NextBond;
          break;
        }
      break;
    case 2: Slots[parameter & 0x3F] = NextBond; break;
    case 3: Slots[parameter & 0x3F] = TVcRfModule{0, 0, {}, 0, false}; break;
    case 4: Slots.fill(TVcRfModule{0, 0, {}, 0, false}); break;
    case 7: Channel = parameter; break;
    default: break;
  }
  FBusyLeft = BusyPolls;
  return VcBusAck();
}
