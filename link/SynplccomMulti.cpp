// Up to five requests in one UDP datagram, their replies back to back in one reply datagram.
#include <cerrno>
#include <cstring>
#include <string>
#include <poll.h>
#include <sys/socket.h>

#include "link/LinkFailure.h"
#include "link/MultiReply.h"
#include "link/PlcRequest.h"
#include "link/PlcServices.h"
#include "link/Synplccom.h"
#include "model/IOTypes.h"
#include "platform/ByteOrder.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Tick.h"

namespace {
constexpr std::size_t MULTI_BUFFER = 7010;
// As long as an attempt waits for its own reply.
constexpr uint32_t kResyncWaitMs = 1000;
constexpr uint32_t kTagSpan = 16;


// A record is sent only when its request fits one frame and its reply can be received whole.
bool Taken(TPlcRequest& r) {
  switch (r.Service) {
    case plcservice::ReadMemory: case plcservice::ReadArea: case plcservice::ReadFileStore:
      return r.Length != 0 && r.Length <= PLC_DATA_SIZE;
    case plcservice::WriteMemory: case plcservice::SpecialWrite:
      return r.Length != 0 && r.Length <= PLC_DATA_SIZE - 5 && r.WriteData != nullptr;
    case plcservice::WriteArea:
      return r.Length != 0 && r.Length <= PLC_DATA_SIZE - 4 && r.WriteData != nullptr;
    case plcservice::StatusWord:
      return true;
    case plcservice::WriteBit:
      r.Length = 1;
      return true;
    default:
      return false;
  }
}

// The request data at `p`; returns its length.
std::size_t PutRequestData(const TPlcRequest& r, uint8_t* p) {
  auto putArea = [&]() {
    p[0] = r.Area;
    p[1] = static_cast<uint8_t>(r.Address & 0xFF);
    p[2] = static_cast<uint8_t>((r.Address >> 8) & 0xFF);
  };
  switch (r.Service) {
    case plcservice::ReadMemory: case plcservice::ReadFileStore:
      p[0] = r.Length;
      PutBE32(p + 1, r.AbsAddress);
      return 5;
    case plcservice::WriteMemory: case plcservice::SpecialWrite:
      p[0] = r.Length;
      PutBE32(p + 1, r.AbsAddress);
      if (r.WriteData != nullptr) std::memcpy(p + 5, r.WriteData, r.Length);
      return r.Length + 5u;
    case plcservice::ReadArea:
      putArea();
      p[3] = r.Length;
      return 4;
    case plcservice::WriteArea:
      putArea();
      p[3] = r.Length;
      if (r.WriteData != nullptr) std::memcpy(p + 4, r.WriteData, r.Length);
      return r.Length + 4u;
    case plcservice::WriteBit:
      putArea();
      p[3] = static_cast<uint8_t>(r.Bit + (r.BitValue != 0 ? 0x80 : 0));
      return 4;
    default:
      return 0;
  }
}

}  // namespace

TStatus TSynPlcCom::MultiAttempt(TPlcRequest* const* requests) {
  if (Kind != 'E' || FSocket < 0) return LinkNotConnected();
  uint8_t tx[MULTI_BUFFER] = {};
  uint8_t rx[MULTI_BUFFER];  // only what a receive wrote is read
  std::size_t pos = 6;
  std::size_t total = 0;
  TPlcRequest* taken[MULTI_MAX_REQUESTS] = {};
  std::size_t count = 0;
  const uint16_t savedTxLen = TxLen;
  for (int i = 0; i < 5; ++i) {
    TPlcRequest* r = requests[i];
    if (r == nullptr) continue;
    r->Done = 0;
    if (!Taken(*r)) continue;
    r->Done = 1;
    taken[count++] = r;
    TxLen = static_cast<uint16_t>(PutRequestData(*r, tx + pos + 8));
    std::size_t n = MakeFrame(r->Service, tx + pos);
    pos += n;
    total += n;
  }
  TxLen = savedTxLen;
  auto clearDone = [&]() {
    for (int i = 0; i < 5; ++i)
      if (requests[i] != nullptr) requests[i]->Done = 0;
  };
  // Every multi-request datagram carries the same sequence number, so the reply to one that was
  // given up would line up with the next one of the same shape. The controller answers in order:
  // once a request of a sequence of its own is answered, nothing of the earlier one is left.
  if (WaitLimitPassed()) {
    clearDone();
    return LinkNoAnswer("the exchange's time ran out");
  }
  if (FUnsynchronised) {
    if (TStatus clear = Resynchronise(kResyncWaitMs); !clear) {
      clearDone();
      // Asked again like a lost datagram, whatever stopped the resynchronisation.
      return LinkNoAnswer("the link did not resynchronise (" + clear.Failure().Detail + ")");
    }
  }
  // Whatever waits goes first: what a single exchange that gave up left, a duplicated reply, or
  // one that came after another in its place was taken. A datagram that comes anyway is passed
  // over below unless it lines up.
  DropWaitingDatagrams();
  std::size_t length = FinishEthDatagram(tx, kMultiRequestSequence, total);
  // Until a reply lines up, this datagram counts as given up.
  FUnsynchronised = true;
  if (send(FSocket, tx, length, 0) < 0) {
    int e = errno;
    clearDone();
    return LinkSystemError("send", e);
  }
  TxBytes += EthFrameBytes(static_cast<uint32_t>(length));
  for (int poll = 0; poll < 100 && !WaitLimitPassed(); ++poll) {
    pollfd p{FSocket, POLLIN, 0};
    int ready = ::poll(&p, 1, kEthWaitStepMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      clearDone();
      FMayHoldStale = true;
      return LinkSystemError("poll", e);
    }
    if (ready == 0) continue;
    ssize_t got = recv(FSocket, rx, sizeof rx, MSG_TRUNC | MSG_DONTWAIT);
    if (got < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      int e = errno;
      clearDone();
      FMayHoldStale = true;
      return LinkSystemError("recv", e);
    }
    if (got == 0) continue;  // an empty datagram answers nothing
    if (poll > 10) DebugOut("rec socket > 10 == " + IntToStr(poll));
    RxBytes += EthFrameBytes(static_cast<uint32_t>(got));
    const std::size_t received = static_cast<std::size_t>(got);
    if (received > sizeof rx) continue;  // cut short by the buffer: it cannot line up
    // A late reply to a single exchange carries that exchange's sequence.
    if (received < 6 || rx[0] != (kMultiRequestSequence & 0xFF) || rx[1] != (kMultiRequestSequence >> 8)) continue;
    TMultiReply reply = ParseMultiReply(tx, length, rx, received);
    if (!reply.LinedUp || reply.Count != count) {
      // Not the answer to this datagram: as if it had been lost.
      DebugOut("{OXR} [WAR] TSynPlcCom::CommunicMultiETH reply does not match the requests");
      continue;
    }
    bool tagged = true;
    for (std::size_t i = 0; i < count; ++i)
      if (taken[i]->Tag && !reply.Slots[i].Done) tagged = false;
    if (!tagged) {
      // Whose reply this is cannot be told: asked again after the link is resynchronised.
      DebugOut("{OXR} [WAR] TSynPlcCom::CommunicMultiETH the reply's tag failed its check");
      clearDone();
      FMayHoldStale = true;
      return LinkNoAnswer("the reply's tag failed its check");
    }
    for (std::size_t i = 0; i < count; ++i) {
      TPlcRequest* r = taken[i];
      const TMultiReplySlot& slot = reply.Slots[i];
      r->Done = slot.Done ? 1 : 0;
      if (!slot.Done) continue;
      r->ReplyLength = static_cast<uint8_t>(slot.DataLength);
      std::memcpy(r->Data.data(), rx + slot.DataAt, slot.DataLength);
    }
    FUnsynchronised = false;
    return {};
  }
  clearDone();
  FMayHoldStale = true;
  return LinkNoAnswer("no reply lined up with the datagram's requests");
}

TStatus TSynPlcCom::CommunicMultiETH(TPlcRequest* r1, TPlcRequest* r2, TPlcRequest* r3, TPlcRequest* r4,
                                     TPlcRequest* r5, bool repeat) {
  TPlcRequest* requests[5] = {r1, r2, r3, r4, r5};
  if (Kind != 'E' || FSocket < 0) return LinkNotConnected();
  // A socket failure is the call's result, of the first attempt as of a repeat; a datagram that got
  // no reply of its own is asked again.
  auto settled = [](const TStatus& attempt) { return attempt.Ok() || !IsLinkNoAnswer(attempt.Failure()); };
  TStatus r = MultiAttempt(requests);
  if (settled(r)) return r.Ok() ? TStatus() : TStatus(r.Failure());
  // Built only when an attempt failed: the fault-free exchange allocates nothing.
  const std::string name = "TSynPlcCom::CommunicMultiETH";
  DebugOut("{OXR} " + name);
  if (!repeat) return r.Failure();
  DebugOut("{OXR} [WAR] TSynPlcCom::CommunicMultiETH 1.repete " + name);
  SleepMs(10);
  TStatus second = MultiAttempt(requests);
  if (settled(second)) return second.Ok() ? TStatus() : TStatus(second.Failure());
  DebugOut("{OXR} [WAR] TSynPlcCom::CommunicMultiETH 2.repete " + name);
  SleepMs(10);
  TStatus third = MultiAttempt(requests);
  if (settled(third)) return third.Ok() ? TStatus() : TStatus(third.Failure());
  DebugOut("{OXR} [ERR] TSynPlcCom::CommunicMultiETH comm error " + name);
  return third.Failure();
}

uint8_t TSynPlcCom::NextDatagramTag() { return static_cast<uint8_t>(1 + FTags++ % kTagSpan); }

TStatus TSynPlcCom::CommunicTaggedETH(TPlcRequest* r1, TPlcRequest* r2, TPlcRequest* r3, TPlcRequest* r4,
                                      bool repeat) {
  TPlcRequest tag = AreaReadRequest(paS, 0, NextDatagramTag());
  tag.Tag = true;
  return CommunicMultiETH(r1, r2, r3, r4, &tag, repeat);
}
