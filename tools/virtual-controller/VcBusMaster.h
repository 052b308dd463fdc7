#pragma once
// A simulated bus master: it takes memory writes for the units of its line into a 4096-byte image
// per unit and memory kind, acknowledges writes of a 32-bit value (commands), and answers status
// requests, busy for a number of polls after each write. Tests script its faults.
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "VcBusUnits.h"

// How the next status replies go wrong.
enum class TVcStatusFault {
  None,
  NoData,        // a reply without data
  Acknowledge,   // the single byte 0xE5 instead of the status
  ShortReply,    // two bytes, the status byte missing
};

struct TVcBusMasterScript {
  int BusyPolls = 0;             // status polls answered busy after each acknowledged write; -1: for ever
  int NoAckAtBlock = -1;         // the memory write with data of this number (0 = first) gets no reply
  bool NoAckForCommands = false; // writes of a 32-bit value get no reply
  TVcStatusFault StatusFault = TVcStatusFault::None;
  int StatusFaultCount = 0;      // how many status replies the fault takes, after StatusFaultAfter good ones
  int StatusFaultAfter = 0;
};

class TVcBusMaster : public TVcSimulatedUnit {
 public:
  static constexpr std::size_t ImageSize = 4096;
  static constexpr uint8_t BusyBit = 0x20;
  using TImage = std::array<uint8_t, ImageSize>;

  TVcBusMaster() = default;
  explicit TVcBusMaster(TVcBusMasterScript script) : Script(script) {}

  TVcReply Answer(const TVcBusFrame& frame) override;

  // The image of the unit at a bus address for a memory kind; never written: all 0xFF.
  TImage Image(uint16_t busAddress, uint8_t memoryKind) const;
  // The offsets of the memory writes with data taken, in order.
  const std::vector<uint16_t>& WrittenOffsets() const { return FOffsets; }
  // The values of the 32-bit writes taken, in order.
  const std::vector<uint32_t>& Commands() const { return FCommands; }
  // Memory writes without data (the closing write), as bus address and kind.
  const std::vector<std::pair<uint16_t, uint8_t>>& ClosingWrites() const { return FClosing; }
  int StatusPolls() const { return FPolls; }
  // Every frame this master heard, in order.
  const std::vector<TVcBusFrame>& Heard() const { return FHeard; }

  TVcBusMasterScript Script;

 private:
  TVcReply MemoryWrite(const TVcBusFrame& frame);
  TVcReply ValueWrite(const TVcBusFrame& frame);
  TVcReply Status(const TVcBusFrame& frame);
  void StartBusy() { FBusyLeft = Script.BusyPolls; }

  std::map<std::pair<uint16_t, uint8_t>, TImage> FImages;
  std::vector<uint16_t> FOffsets;
  std::vector<uint32_t> FCommands;
  std::vector<std::pair<uint16_t, uint8_t>> FClosing;
  std::vector<TVcBusFrame> FHeard;
  int FBlocks = 0;
  int FBusyLeft = 0;
  int FPolls = 0;
};
