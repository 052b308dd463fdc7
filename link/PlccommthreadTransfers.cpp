// Block transfers of the thread: area reads and writes, absolute memory and file store in requests
// of 200 bytes five to a datagram, the process-image pages, RUN/HALT and the reset.
#include <algorithm>
#include <vector>

#include "common/PlcResetKeyword.h"
#include "link/CommAccess.h"
#include "link/Plccommthread.h"
#include "platform/Log.h"
#include "platform/Tick.h"

namespace {
constexpr uint32_t kRequestBytes = 200;
constexpr int kPerDatagram = 5;
constexpr uint32_t kLastPage = IMAGE_PAGES - 1;


int Exchange(TSynPlcCom& link, TPlcRequest* r, int n) {
  TPlcRequest* p[5] = {};
  for (int i = 0; i < n && i < 5; ++i) p[i] = &r[i];
  return link.CommunicMultiETH(p[0], p[1], p[2], p[3], p[4], true);
}
// Pages that lie past their area's end have length 0 and are left out; with none left, nothing is
// sent (an empty datagram would only wait for a reply that never comes).
void ExchangePages(TSynPlcCom& link, const std::vector<TPlcRequest*>& pages) {
  TPlcRequest* p[5] = {};
  int n = 0;
  for (TPlcRequest* r : pages)
    if (r->Length != 0 && n < 5) p[n++] = r;
  if (n != 0) link.CommunicMultiETH(p[0], p[1], p[2], p[3], p[4], true);
}
}  // namespace

void TPLCCommThread::Tick() {
  if (Link.NotifyWnd != nullptr) Link.NotifyWnd->Send(WM_TIMECHANGE, 0, 0);
}

bool TPLCCommThread::ReadArea(uint8_t area, uint16_t address, uint16_t length, uint8_t* buffer) {
  if (buffer == nullptr) return false;
  TCommAccess access(*this);
  if (!access.Granted()) return false;
  return Link.ReadBlock(area, address, length, buffer);
}

bool TPLCCommThread::WriteArea(uint8_t area, uint16_t address, uint16_t length, const uint8_t* data) {
  if (data == nullptr) return false;
  TCommAccess access(*this);
  if (!access.Granted()) return false;
  return Link.WriteBlock(area, address, length, data);
}

bool TPLCCommThread::ChangePLCMode(bool toRun, bool runVariant, bool haltVariant) {
  TCommAccess access(*this);
  if (!access.Granted()) return false;
  uint16_t command = toRun ? (runVariant ? 0x00A9 : 0x00B9) : (haltVariant ? 0x0041 : 0x0001);
  bool sent = Link.SendCommandWord(command);
  if (toRun) {
    if (Link.Init(ConfigAccess)) SizeImagePages();
    ReadControllerMap();
    RefreshState();
  }
  return sent;
}

bool TPLCCommThread::ReadBlocks(uint8_t service, uint32_t address, uint32_t length, std::vector<uint8_t>& stream) {
  uint32_t remaining = length;
  while (remaining > 0) {
    TPlcRequest r[kPerDatagram];
    int n = 0;
    for (; n < kPerDatagram && remaining > 0; ++n) {
      uint32_t count = std::min(remaining, kRequestBytes);
      r[n].Service = service;
      r[n].AbsAddress = address;
      r[n].Length = static_cast<uint8_t>(count);
      address += count;
      remaining -= count;
    }
    Exchange(Link, r, n);
    Tick();
    for (int i = 0; i < n; ++i) {
      // A reply of another length than asked is no answer to this request.
      if (!r[i].Done || r[i].ReplyLength != r[i].Length) return false;
      stream.insert(stream.end(), r[i].Data.begin(), r[i].Data.begin() + r[i].ReplyLength);
    }
  }
  return true;
}

bool TPLCCommThread::ReadFlash(uint32_t address, uint32_t length, std::vector<uint8_t>& stream) {
  if (!IsConnectedState(FCommState)) return false;
  return ReadBlocks(35, address, length, stream);
}

bool TPLCCommThread::ReadMemory(uint8_t service, uint32_t address, uint32_t length, std::vector<uint8_t>& stream) {
  if (!IsConnectedState(FCommState)) return false;
  TCommAccess access(*this);
  if (!access.Granted()) return false;
  return ReadBlocks(service, address, length, stream);
}

bool TPLCCommThread::WriteMemory(uint8_t service, uint32_t address, uint32_t length, const uint8_t* data) {
  if (!IsConnectedState(FCommState)) return false;
  if (length != 0 && data == nullptr) return false;
  TCommAccess access(*this);
  if (!access.Granted()) return false;
  uint32_t done = 0;
  while (done < length) {
    TPlcRequest r[kPerDatagram];
    int n = 0;
    for (; n < kPerDatagram && done < length; ++n) {
      uint32_t count = std::min(length - done, kRequestBytes);
      r[n].Service = service;
      r[n].AbsAddress = address + done;
      r[n].Length = static_cast<uint8_t>(count);
      r[n].WriteData = data + done;
      done += count;
    }
    Exchange(Link, r, n);
    Tick();
    for (int i = 0; i < n; ++i)
      if (!r[i].Done) return false;
  }
  return true;
}

bool WriteToFlash(TPLCCommThread* thread, uint32_t address, const uint8_t* data, uint32_t length) {
  if (thread == nullptr || data == nullptr || length == 0) return false;
  TProfiler profiler("WriteToFlash");
  return thread->WriteMemory(34, address, length, data);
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
  for (uint32_t page = first; page <= last; page += kPerDatagram) {
    std::vector<TPlcRequest*> pages;
    for (uint32_t i = 0; i < kPerDatagram && page + i <= last; ++i) pages.push_back(&ImageRequests[base + page + i]);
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

bool TPLCCommThread::ResetPLC(bool waitForRestart) {
  TCommAccess access(*this);
  if (!access.Granted()) return false;
  Link.WriteSpecial(PLC_RESET_ADDRESS, static_cast<uint8_t>(PLC_RESET_KEYWORD.size()), PLC_RESET_KEYWORD.data());
  if (!waitForRestart) return true;
  const uint32_t start = GetTickCount();
  bool back = false;
  {
    // The identification's own repeats against a silent controller take longer than a pause
    // between tries: the bound covers them too.
    TWaitLimit limit(Link, RestartTimeoutMs);
    SleepWithMessages(std::min<uint32_t>(1000, RestartTimeoutMs), nullptr, FPump);
    TPlcIdentification id;
    while (true) {
      back = Link.Identify(id);
      if (back) break;
      uint32_t passed = TicksSince(start, GetTickCount());
      if (passed >= RestartTimeoutMs) break;
      SleepWithMessages(std::min<uint32_t>(5000, RestartTimeoutMs - passed), nullptr, FPump);
    }
  }
  if (!back) {
    SetLastMessage("the controller did not answer after the reset within " + std::to_string(RestartTimeoutMs / 1000) +
                   " s");
    return false;
  }
  if (Link.Init(ConfigAccess)) SizeImagePages();
  ReadControllerMap();
  return true;
}
