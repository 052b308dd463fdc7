/*
 * Turns a list of controller reads into link traffic and reduces the marks left on them to one
 * status. The function handed out holds the link by reference, so the link must outlive it. One
 * read that came back is enough for success, so a caller has to look at each Done before using the
 * bytes.
 */
#include "online/LinkReads.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "link/LinkFailure.h"
#include "link/PlcRequest.h"
#include "link/Synplccom.h"

TStatus LinkReadsOutcome(std::span<const TLinkRead> reads) {
  if (reads.empty()) return {};
  for (const TLinkRead& r : reads)
    if (r.Done) return {};
  return LinkNoAnswer(reads.size() == 1 ? std::string("the read did not come back")
                                        : "none of the " + std::to_string(reads.size()) + " reads came back");
}

TLinkReads LinkReadsOf(TSynPlcCom& link) {
  return [&link](std::span<TLinkRead> reads) -> TStatus {
    if (reads.empty()) return {};
    for (TLinkRead& r : reads) r.Done = false;
    if (link.Kind != 'E') {
      // Each read's Done says which came; the outcome below sums them up.
      for (TLinkRead& r : reads) r.Done = link.ReadExtended(r.Address, r.Count, r.Out).Ok();
      return LinkReadsOutcome(reads);
    }
    std::array<TPlcRequest, kLinkReadsPerDatagram> requests;
    std::array<TPlcRequest*, kLinkReadsPerDatagram> taken{};
    for (std::size_t i = 0; i < reads.size() && i < kLinkReadsPerDatagram; ++i) {
      // Bits 16 to 22 of the address pick the area, with bit 7 forced on, and the low 16 bits are
      // the offset: 0x840010 gives area 0x84, offset 0x0010.
      requests[i] = AreaReadRequest(static_cast<uint8_t>(0x80 | ((reads[i].Address >> 16) & 0x7F)),
                                    reads[i].Address & 0xFFFF, reads[i].Count);
      taken[i] = &requests[i];
    }
    if (TStatus sent = link.CommunicMultiETH(taken[0], taken[1], taken[2], taken[3], taken[4], true); !sent)
      return sent.Failure();
    for (std::size_t i = 0; i < reads.size() && i < kLinkReadsPerDatagram; ++i) {
      const TPlcRequest& q = requests[i];
      // A reply of another length leaves the read undone and its Out untouched.
      if (q.Done == 0 || q.ReplyLength != reads[i].Count) continue;
      std::memcpy(reads[i].Out, q.Data.data(), q.ReplyLength);
      reads[i].Done = true;
    }
    return LinkReadsOutcome(reads);
  };
}
