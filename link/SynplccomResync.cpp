// The multi-request datagrams all carry one sequence number, so after one of them was given up its
// reply may still be on its way. A single status request with a sequence of its own, answered in
// order behind it, tells when the way is clear again.
#include <cerrno>
#include <poll.h>
#include <string>
#include <sys/socket.h>

#include "link/LinkFailure.h"
#include "link/Synplccom.h"
#include "platform/Log.h"
#include "platform/Tick.h"

TStatus TSynPlcCom::Resynchronise(uint32_t waitMs) {
  if (Kind != 'E' || FSocket < 0) return LinkNotConnected();
  DropWaitingDatagrams();
  ++Sequence;
  // A reply to a multi-request datagram would carry this one.
  if (Sequence == kMultiRequestSequence) ++Sequence;
  const uint16_t sequence = Sequence;
  uint8_t tx[16] = {};
  const std::size_t n = MakeFrame(255, tx + 6);
  const uint32_t length = FinishEthDatagram(tx, sequence, n);
  if (send(FSocket, tx, length, 0) < 0) return LinkSystemError("send", errno);
  TxBytes += EthFrameBytes(length);
  uint8_t rx[PLC_DATAGRAM_BUFFER];
  const uint32_t start = GetTickCount();
  while (true) {
    const uint32_t passed = TicksSince(start, GetTickCount());
    if (passed >= waitMs) break;
    pollfd p{FSocket, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(waitMs - passed));
    if (ready < 0 && errno != EINTR) return LinkSystemError("poll", errno);
    if (ready <= 0) continue;
    const ssize_t got = recv(FSocket, rx, sizeof rx, MSG_TRUNC | MSG_DONTWAIT);
    if (got < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      return LinkSystemError("recv", errno);
    }
    if (got == 0) continue;
    RxBytes += EthFrameBytes(static_cast<uint32_t>(got));
    const auto received = static_cast<std::size_t>(got);
    // Everything before this request's own reply is stale and goes.
    if (received > sizeof rx || received < 7 || rx[2] != 2) continue;
    if (static_cast<uint16_t>(rx[0] | (rx[1] << 8)) != sequence) continue;
    uint16_t dataLength = 0;
    if (CheckReplyFrame(rx + 6, received - 6, OwnAddress, PlcAddress, dataLength)) {
      FUnsynchronised = false;
      return {};
    }
  }
  DebugOut("{OXR} [WAR] TSynPlcCom::Resynchronise no reply within " + std::to_string(waitMs) + " ms");
  return LinkNoAnswer("no reply to the status request within " + std::to_string(waitMs) + " ms");
}
