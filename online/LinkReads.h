#pragma once
// Reads at controller addresses handed to the link up to five in one datagram, so that the
// windows that read a lot inside one notice ask the controller few times.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "common/Result.h"

class TSynPlcCom;

constexpr std::size_t kLinkReadsPerDatagram = 5;

struct TLinkRead {
  uint32_t Address = 0;
  uint8_t Count = 0;
  uint8_t* Out = nullptr;
  bool Done = false;
};
// Carries out at most kLinkReadsPerDatagram reads as one exchange and marks those that came back;
// fails when reads were asked and none came back.
using TLinkReads = std::function<TStatus(std::span<TLinkRead> reads)>;

// The outcome of reads already marked: a failure when there were some and none is done.
TStatus LinkReadsOutcome(std::span<const TLinkRead> reads);

// Over UDP one datagram for the reads; over the other transports one request after the other.
TLinkReads LinkReadsOf(TSynPlcCom& link);
