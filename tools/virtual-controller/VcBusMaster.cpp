/*
 * Each frame is recorded before it is looked at, then sorted by command byte, and for writes by
 * first parameter, into memory write, value write or status request. Other commands get silence. A
 * write that is taken restarts the busy count from the script, and later status requests count it
 * down. A write that is not taken gets silence and leaves the busy count alone.
 */
#include "VcBusMaster.h"

#include <algorithm>

namespace {
constexpr uint8_t kWrite = 0xA6;
constexpr uint8_t kMemoryWrite = 0x90;  // first parameter of a write that carries a memory block
constexpr uint8_t kStatus = 0x14;

uint16_t Word(const std::vector<uint8_t>& p, std::size_t at) {
  return static_cast<uint16_t>((p[at] << 8) | p[at + 1]);
}
}  // namespace

TVcReply TVcBusMaster::Answer(const TVcBusFrame& frame) {
  FHeard.push_back(frame);
  if (frame.Command == kWrite && !frame.Parameters.empty() && frame.Parameters[0] == kMemoryWrite)
    return MemoryWrite(frame);
  if (frame.Command == kWrite) return ValueWrite(frame);
  if (frame.Command == kStatus) return Status(frame);
  return VcBusSilence();
}

TVcReply TVcBusMaster::MemoryWrite(const TVcBusFrame& frame) {
  const auto& p = frame.Parameters;
  // Marker, kind, bus address and offset fill six bytes before the block; p[1] to p[5] may be read
  // only after this check.
  if (p.size() < 6) return VcBusSilence();
  const uint8_t kind = p[1];
  const uint16_t busAddress = Word(p, 2);
  const uint16_t offset = Word(p, 4);
  const std::size_t n = p.size() - 6;
  if (n == 0) {
    FClosing.emplace_back(busAddress, kind);
    StartBusy();
    return VcBusAck();
  }
  // The number advances for a dropped block too, so its repeat gets through: with NoAckAtBlock 1
  // the second block is lost and its repeat, number 2, is stored.
  if (FBlocks++ == Script.NoAckAtBlock) return VcBusSilence();
  if (offset + n > ImageSize) return VcBusSilence();
  auto it = FImages.find({busAddress, kind});
  if (it == FImages.end()) {
    it = FImages.emplace(std::make_pair(busAddress, kind), TImage{}).first;
    it->second.fill(0xFF);
  }
  std::copy(p.begin() + 6, p.end(), it->second.begin() + offset);
  FOffsets.push_back(offset);
  StartBusy();
  return VcBusAck();
}

TVcReply TVcBusMaster::ValueWrite(const TVcBusFrame& frame) {
  const auto& p = frame.Parameters;
  if (p.size() < 4 || Script.NoAckForCommands) return VcBusSilence();
  FCommands.push_back(static_cast<uint32_t>(Word(p, 0)) << 16 | Word(p, 2));
  StartBusy();
  return VcBusAck();
}

TVcReply TVcBusMaster::Status(const TVcBusFrame& frame) {
  ++FPolls;
  // Read before the countdown, so BusyPolls 2 gives busy, busy, ready. A count of -1 is never
  // lowered and stays busy.
  const bool busy = FBusyLeft != 0;
  if (FBusyLeft > 0) --FBusyLeft;
  if (Script.StatusFault != TVcStatusFault::None && Script.StatusFaultCount > 0) {
    if (Script.StatusFaultAfter > 0) {
      --Script.StatusFaultAfter;
    } else {
      --Script.StatusFaultCount;
      switch (Script.StatusFault) {
        case TVcStatusFault::NoData: return VcBusSilence();
        case TVcStatusFault::Acknowledge: return VcBusAck();
        case TVcStatusFault::ShortReply: return TVcReply::WithData({VcBusAddressByte(frame.Line, frame.Unit), kStatus});
        case TVcStatusFault::None: break;
      }
    }
  }
  return TVcReply::WithData(
      {VcBusAddressByte(frame.Line, frame.Unit), kStatus, static_cast<uint8_t>(busy ? BusyBit : 0x00)});
}

TVcBusMaster::TImage TVcBusMaster::Image(uint16_t busAddress, uint8_t memoryKind) const {
  auto it = FImages.find({busAddress, memoryKind});
  if (it != FImages.end()) return it->second;
  TImage blank;
  blank.fill(0xFF);
  return blank;
}
