// Block transfers of the thread: area reads and writes, absolute memory and file store in requests
// of about 200 bytes five to a datagram (writes four of 245 and a short read), the process-image
// pages, RUN/HALT and the reset.
#include <algorithm>
#include <deque>
#include <vector>

#include "common/PlcResetKeyword.h"
#include "link/CommAccess.h"
#include "link/LinkFailure.h"
#include "link/Plccommthread.h"
#include "link/PlcServices.h"
#include "platform/Log.h"
#include "platform/Tick.h"

namespace {
constexpr uint32_t kRequestBytes = 200;
constexpr uint32_t kWriteBytes = PLC_DATA_SIZE - 5;  // the most one write frame carries
constexpr int kPerDatagram = 5;
constexpr int kWritesPerDatagram = kPerDatagram - 1;
constexpr int kPagesPerDatagram = kPerDatagram - 1;
// A request whose reply failed its check is asked again in a later datagram, this often at most.
constexpr int kRepeats = 3;

// A part of a block transfer: its offset in the block, its length and how often it was asked again.
struct TPiece {
  uint32_t Offset = 0;
  uint8_t Length = 0;
  int Repeats = 0;
};

// Where the block's bytes stop coming in order: the first piece still missing.
uint32_t FirstMissing(const std::deque<TPiece>& again, uint32_t failed) {
  for (const TPiece& p : again) failed = std::min(failed, p.Offset);
  return failed;
}
constexpr uint32_t kLastPage = IMAGE_PAGES - 1;


TStatus Exchange(TSynPlcCom& link, TPlcRequest* r, int n) {
  TPlcRequest* p[5] = {};
  for (int i = 0; i < n && i < 5; ++i) p[i] = &r[i];
  return link.CommunicMultiETH(p[0], p[1], p[2], p[3], p[4], true);
}
// Pages that lie past their area's end have length 0 and are left out; with none left, nothing is
// sent (an empty datagram would only wait for a reply that never comes). Pages of one size follow
// each other, so a datagram carries a tag beside its pages.
void ExchangePages(TSynPlcCom& link, const std::vector<TPlcRequest*>& pages) {
  TPlcRequest* p[kPagesPerDatagram] = {};
  int n = 0;
  for (TPlcRequest* r : pages)
    if (r->Length != 0 && n < kPagesPerDatagram) p[n++] = r;
  // Each page's Done tells whether it was read.
  if (n != 0) link.CommunicTaggedETH(p[0], p[1], p[2], p[3], true).Ignore();
}
}  // namespace

void TPLCCommThread::Tick() {
  if (Link.NotifyWnd != nullptr) Link.NotifyWnd->Send(WM_TIMECHANGE, 0, 0);
}

TStatus TPLCCommThread::ReadArea(uint8_t area, uint16_t address, uint16_t length, uint8_t* buffer) {
  if (buffer == nullptr) return LinkTransferFailed("no place for the bytes read");
  TCommAccess access(*this);
  if (!access.Granted()) return access.Failure();
  return Link.ReadBlock(area, address, length, buffer);
}

TStatus TPLCCommThread::WriteArea(uint8_t area, uint16_t address, uint16_t length, const uint8_t* data) {
  if (data == nullptr) return LinkTransferFailed("no bytes to write");
  TCommAccess access(*this);
  if (!access.Granted()) return access.Failure();
  return Link.WriteBlock(area, address, length, data);
}

TStatus TPLCCommThread::ChangePLCMode(bool toRun, bool runVariant, bool haltVariant) {
  TCommAccess access(*this);
  if (!access.Granted()) return access.Failure();
  uint16_t command = toRun ? (runVariant ? 0x00A9 : 0x00B9) : (haltVariant ? 0x0041 : 0x0001);
  TStatus sent = Link.SendCommandWord(command);
  if (toRun) {
    if (Link.Init(ConfigAccess)) SizeImagePages();
    ReadControllerMap();
    // The command's own answer is the outcome; a status not read shows as the link's error state.
    RefreshState().Ignore();
  }
  if (!sent) return sent.Failure();
  return {};
}

// The link's tags, so that no tagged datagram of another kind goes between two of the same tag.
uint8_t TPLCCommThread::NextBlockTag() { return Link.NextDatagramTag(); }

// Every multi-request datagram carries the same sequence number and a data reply carries no
// address, so a duplicated or late reply would line up with a later datagram that asks the same
// sizes. A datagram followed by more of the block ends in a request shortened by a tag that
// changes from one datagram to the next, so that the reply of a recent one never does.
TStatus TPLCCommThread::ReadBlocks(uint8_t service, uint32_t address, uint32_t length, std::vector<uint8_t>& stream) {
  std::vector<uint8_t> block(length);
  std::deque<TPiece> again;
  uint32_t next = 0;
  auto keepInOrder = [&](uint32_t end) { stream.insert(stream.end(), block.begin(), block.begin() + end); };
  while (next < length || !again.empty()) {
    TPlcRequest r[kPerDatagram];
    TPiece piece[kPerDatagram];
    int n = 0;
    for (; n < kPerDatagram && !again.empty(); ++n) {
      piece[n] = again.front();
      again.pop_front();
    }
    const bool more = length - next > static_cast<uint32_t>(kPerDatagram - n) * kRequestBytes;
    const uint8_t tag = more ? NextBlockTag() : 0;
    for (; n < kPerDatagram && next < length; ++n) {
      uint32_t count = std::min(length - next, kRequestBytes);
      if (more && n == kPerDatagram - 1) count -= tag;
      piece[n] = TPiece{next, static_cast<uint8_t>(count), 0};
      next += count;
    }
    for (int i = 0; i < n; ++i) {
      r[i].Service = service;
      r[i].AbsAddress = address + piece[i].Offset;
      r[i].Length = piece[i].Length;
    }
    const TStatus result = Exchange(Link, r, n);
    Tick();
    for (int i = 0; i < n; ++i) {
      // A reply of another length than asked is no answer to this request.
      if (result.Ok() && r[i].Done && r[i].ReplyLength == r[i].Length) {
        std::copy_n(r[i].Data.begin(), r[i].Length, block.begin() + piece[i].Offset);
        continue;
      }
      // A datagram without any reply already had the link's repeats.
      if (!result.Ok() || piece[i].Repeats == kRepeats) {
        keepInOrder(FirstMissing(again, piece[i].Offset));
        if (!result.Ok()) return result.Failure();
        return LinkNoAnswer("a reply failed its check " + std::to_string(kRepeats + 1) + " times");
      }
      ++piece[i].Repeats;
      again.push_back(piece[i]);
    }
  }
  keepInOrder(length);
  return {};
}

TStatus TPLCCommThread::ReadFlash(uint32_t address, uint32_t length, std::vector<uint8_t>& stream) {
  if (!IsConnectedState(FCommState)) return LinkNotConnected();
  return ReadBlocks(plcservice::ReadFileStore, address, length, stream);
}

TStatus TPLCCommThread::ReadMemory(uint8_t service, uint32_t address, uint32_t length, std::vector<uint8_t>& stream) {
  if (!IsConnectedState(FCommState)) return LinkNotConnected();
  TCommAccess access(*this);
  if (!access.Granted()) return access.Failure();
  return ReadBlocks(service, address, length, stream);
}

TStatus TPLCCommThread::WriteMemory(uint8_t service, uint32_t address, uint32_t length, const uint8_t* data) {
  if (!IsConnectedState(FCommState)) return LinkNotConnected();
  if (length != 0 && data == nullptr) return LinkTransferFailed("no bytes to write");
  TCommAccess access(*this);
  if (!access.Granted()) return access.Failure();
  // Acknowledgements carry nothing, so each datagram ends in a short read of the system area
  // whose length is the datagram's tag: a reply lines up only with the datagram it answers.
  std::deque<TPiece> again;
  uint32_t next = 0;
  while (next < length || !again.empty()) {
    TPlcRequest r[kPerDatagram];
    TPiece piece[kWritesPerDatagram];
    int n = 0;
    for (; n < kWritesPerDatagram && !again.empty(); ++n) {
      piece[n] = again.front();
      again.pop_front();
    }
    for (; n < kWritesPerDatagram && next < length; ++n) {
      const uint32_t count = std::min(length - next, kWriteBytes);
      piece[n] = TPiece{next, static_cast<uint8_t>(count), 0};
      next += count;
    }
    for (int i = 0; i < n; ++i) {
      r[i].Service = service;
      r[i].AbsAddress = address + piece[i].Offset;
      r[i].Length = piece[i].Length;
      r[i].WriteData = data + piece[i].Offset;
    }
    const uint8_t tag = NextBlockTag();
    r[n] = AreaReadRequest(paS, 0, tag);
    const TStatus result = Exchange(Link, r, n + 1);
    Tick();
    const bool answered = result.Ok() && r[n].Done && r[n].ReplyLength == tag;
    for (int i = 0; i < n; ++i) {
      if (answered && r[i].Done) continue;
      if (!result.Ok()) return result.Failure();
      if (piece[i].Repeats == kRepeats)
        return LinkNoAnswer("a write was not acknowledged " + std::to_string(kRepeats + 1) + " times");
      ++piece[i].Repeats;
      again.push_back(piece[i]);
    }
  }
  return {};
}

TStatus WriteToFlash(TPLCCommThread* thread, uint32_t address, const uint8_t* data, uint32_t length) {
  if (thread == nullptr) return LinkNotConnected();
  if (data == nullptr || length == 0) return LinkTransferFailed("no bytes to write");
  TProfiler profiler("WriteToFlash");
  return thread->WriteMemory(plcservice::SpecialWrite, address, length, data);
}

bool TPLCCommThread::ReadPages(uint8_t area, uint32_t from, uint32_t to, int32_t* cursor) {
  if (!IsConnectedState(FCommState)) return false;
  const std::size_t base = area == paX ? IMAGE_PAGES : 0;
  const uint32_t first = std::min<uint32_t>(from / IMAGE_PAGE_BYTES, kLastPage);
  const uint32_t last = std::min<uint32_t>(to / IMAGE_PAGE_BYTES, kLastPage);
  if (cursor != nullptr) {
    int32_t c = *cursor;
    if (c < static_cast<int32_t>(first) || c > static_cast<int32_t>(last)) c = static_cast<int32_t>(first);
    TPlcRequest* page = &ImageRequests[base + static_cast<std::size_t>(c)];
    ExchangePages(Link, {page});
    *cursor = c + 1;
    return true;
  }
  for (uint32_t page = first; page <= last; page += kPagesPerDatagram) {
    std::vector<TPlcRequest*> pages;
    for (uint32_t i = 0; i < kPagesPerDatagram && page + i <= last; ++i) pages.push_back(&ImageRequests[base + page + i]);
    ExchangePages(Link, pages);
  }
  return true;
}

bool TPLCCommThread::ReadInputImage(uint32_t from, uint32_t to, int32_t* cursor) {
  return ReadPages(paX, from, to, cursor);
}

bool TPLCCommThread::ReadOutputImage(uint32_t from, uint32_t to, int32_t* cursor) {
  return ReadPages(paY, from, to, cursor);
}

bool TPLCCommThread::ReadNextImageBlocks(uint32_t inputFrom, uint32_t inputTo, uint32_t outputFrom, uint32_t outputTo,
                                         int32_t& inputCursor, int32_t& outputCursor) {
  if (!IsConnectedState(FCommState)) return false;
  auto next = [](uint32_t from, uint32_t to, int32_t& cursor) {
    const int32_t first = static_cast<int32_t>(std::min<uint32_t>(from / IMAGE_PAGE_BYTES, kLastPage));
    const int32_t last = static_cast<int32_t>(std::min<uint32_t>(to / IMAGE_PAGE_BYTES, kLastPage));
    int32_t c = cursor;
    if (c < first || c > last) c = first;
    cursor = c + 1;
    return static_cast<std::size_t>(c);
  };
  std::size_t in = next(inputFrom, inputTo, inputCursor);
  std::size_t out = next(outputFrom, outputTo, outputCursor);
  ExchangePages(Link, {&ImageRequests[IMAGE_PAGES + in], &ImageRequests[out]});
  return true;
}

TStatus TPLCCommThread::ResetPLC(bool waitForRestart) {
  TCommAccess access(*this);
  if (!access.Granted()) return access.Failure();
  // The controller may restart before it acknowledges the keyword; the identification after it tells.
  Link.WriteSpecial(PLC_RESET_ADDRESS, static_cast<uint8_t>(PLC_RESET_KEYWORD.size()), PLC_RESET_KEYWORD.data())
      .Ignore();
  if (!waitForRestart) return {};
  const uint32_t start = GetTickCount();
  bool back = false;
  {
    // The identification's own repeats against a silent controller take longer than a pause
    // between tries: the bound covers them too.
    TWaitLimit limit(Link, RestartTimeoutMs);
    SleepWithMessages(std::min<uint32_t>(1000, RestartTimeoutMs), nullptr, FPump);
    TPlcIdentification id;
    while (true) {
      back = Link.Identify(id).Ok();
      if (back) break;
      uint32_t passed = TicksSince(start, GetTickCount());
      if (passed >= RestartTimeoutMs) break;
      SleepWithMessages(std::min<uint32_t>(5000, RestartTimeoutMs - passed), nullptr, FPump);
    }
  }
  if (!back) {
    const std::string why =
        "the controller did not answer after the reset within " + std::to_string(RestartTimeoutMs / 1000) + " s";
    return Failed(LinkNoAnswer(why));
  }
  if (Link.Init(ConfigAccess)) SizeImagePages();
  ReadControllerMap();
  return {};
}
