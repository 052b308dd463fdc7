#pragma once
// How full the controller would be with the program counted from the project: the four figures the
// generator's counting run reports, their fill levels and what the events manager's bar shows.
#include <cstdint>
#include <string>

#include "platform/Messages.h"

// Where the code area starts in the controller's code space.
constexpr uint32_t kMemoryCodeBase = 0x1C400;
// Bar colours as colour values (blue in the high byte, red in the low one).
constexpr uint32_t kMemoryBarBlue = 0xFF0000;
constexpr uint32_t kMemoryBarLightRed = 0x8080FF;

struct TMemoryLevels {
  double Ram = 0;
  double Rem = 0;
  double Fb = 0;
  double Code = 0;
  double Max = 0;  // the one the bar shows
};

class TMemoryUsage {
 public:
  uint32_t RamUsed = 1;
  uint32_t RamTotal = 1;
  uint32_t RemUsed = 1;
  uint32_t RemTotal = 1;
  uint32_t FbUsed = 1;
  uint32_t FbTotal = 1;
  uint32_t CodeEnd = 0;
  uint32_t CodeLimit = 0x30000;

  // The totals of the controller map: words 13 (non-retentive data), 7 (retentive) and 17 (blocks).
  void SetTotalsFromMap(uint16_t noRemLength, uint16_t remLength, uint16_t fbLength);
  // One of the generator's four usage messages (wParam used, lParam total, code in 16-byte units);
  // a total only rises. False for any other message.
  bool Report(const TMessage& message);

  // A failed count: the bar says so instead of showing that run's figures; reason is the tool tip.
  void SetCountFailed(std::string reason);
  void ClearCountFailed();
  bool CountFailed() const { return FCountFailed; }
  const std::string& FailReason() const { return FFailReason; }

  // Percent levels; with any divisor zero each is its used figure x 100. A code end below the code
  // base (no code reported yet) is level 0, not the wrapped difference.
  TMemoryLevels Levels() const;
  // The bar's length in a box of the width: cut at both edges; the whole box after a failed count.
  int BarWidth(int width) const;
  uint32_t BarColour() const;
  // "40.00 %", or in debug mode the four figures with their levels.
  std::string Text(bool debug) const;

 private:
  bool FCountFailed = false;
  std::string FFailReason;
};
