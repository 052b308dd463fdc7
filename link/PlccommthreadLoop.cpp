// The polling loop: one cycle after the other, pausing between cycles for the holder of exclusive
// access.
#include <cstdio>
#include <cstring>

#include "link/Plccommthread.h"
#include "link/SubscriptionRegistry.h"
#include "platform/ByteOrder.h"
#include "platform/Log.h"
#include "platform/Tick.h"

namespace {
constexpr uint32_t kSimulationRecordSize = 228;
constexpr int kSimulationRecords = 8;
constexpr int kQueuedPerDatagram = 4;
}  // namespace

void TPLCCommThread::Execute() {
  FLastCycleTime = 0.0;
  while ((!FTerminated || FLinkHeld) && !FDestroying) {
    if (eventPauseRequest.IsSet()) {
      std::lock_guard<std::mutex> g(FHandOver);
      if (eventPauseRequest.IsSet()) {
        eventRun.Reset();
        eventPauseRequest.Reset();
        eventYouCanCommunicate.Set();
      }
      continue;
    }
    if (!eventRun.Wait(50)) continue;
    if (FDestroying || (FTerminated && !FLinkHeld)) break;
    Cycle();
  }
  DebugOut("{OXR} TPLCCommThread::Execute terminate WHILE");
  SetCommState(csNoComm);
  // Read before the event: once it is set the owner may destroy this object.
  const bool destroying = FDestroying;
  eventFinished.Set();
  // The owner learns of an end it did not wait for (an error in the loop, a thread it let go). Only
  // the pointer's value travels: the handler compares it with the threads it holds.
  if (!destroying && FMainWnd != nullptr) FMainWnd->Post(WM_COMM_THREAD_END, reinterpret_cast<uintptr_t>(this), 0);
}

void TPLCCommThread::Cycle() {
  const double start = HighResSeconds();
  FLinkHeld = false;
  if (FResetSimulation) ReleaseSimulation();
  try {
    DrainQueue();
  } catch (...) {
  }
  try {
    NotifyWindows();
  } catch (...) {
  }
  if (FTerminated) return;
  if (IsConnectedState(FCommState)) {
    Poll();
  } else {
    DebugOut("{OXR} TPLCCommThread::Execute CommState == csCommErr");
    // Tried again every cycle; the state it sets is what the windows show.
    if (!FTerminated) RefreshState().Ignore();
  }
  const double seconds = HighResSeconds() - start;
  FLastCycleTime = seconds;
  if (seconds > 0.5) {
    char text[96];
    std::snprintf(text, sizeof text, "{OXR} [WAR] communication loop is too long == %0.3f", seconds);
    DebugOut(text);
  }
}

void TPLCCommThread::ReleaseSimulation() {
  const uint8_t mode = Link.GetWriteCheck();
  Link.SetWriteCheck(2);
  try {
    const uint32_t base = Link.GetMemoryMap().SimulationBase;
    const uint8_t zero[2] = {0, 0};
    auto release = [&](uint32_t address) {
      if (TStatus written = Link.WriteMemory(address, 2, zero); !written)
        DebugOut("{OXR} [WAR] TPLCCommThread::ReleaseSimulation " + written.Failure().LogText());
    };
    release(base);
    for (int i = 0; i < kSimulationRecords; ++i) release(base + 4 + kSimulationRecordSize * i);
    FResetSimulation = false;
  } catch (...) {
  }
  Link.SetWriteCheck(mode);
}

void TPLCCommThread::DrainQueue() {
  if (!IsConnectedState(FCommState)) {
    std::lock_guard<std::mutex> g(FListLock);
    FRequestQueue.clear();
    return;
  }
  // Queued reads of one size follow each other, so each datagram carries a tag beside four of them.
  while (!FTerminated) {
    TPlcRequest taken[kQueuedPerDatagram];
    int n = 0;
    {
      std::lock_guard<std::mutex> g(FListLock);
      while (n < kQueuedPerDatagram && !FRequestQueue.empty()) {
        taken[n++] = FRequestQueue.front();
        FRequestQueue.pop_front();
      }
    }
    if (n == 0) return;
    TPlcRequest* p[kQueuedPerDatagram] = {};
    for (int i = 0; i < n; ++i) p[i] = &taken[i];
    if (!Link.CommunicTaggedETH(p[0], p[1], p[2], p[3], true)) continue;
    std::lock_guard<std::mutex> g(FDataLock);
    for (int i = 0; i < n; ++i) {
      const TPlcRequest& r = taken[i];
      if (!r.Done || r.Area != paR || r.ReplyLength != r.Length) continue;
      if (r.Address > REGISTER_MIRROR_SIZE || r.Length > REGISTER_MIRROR_SIZE - r.Address) continue;
      std::memcpy(RegisterMirror.data() + r.Address, r.Data.data(), r.Length);
    }
  }
}

void TPLCCommThread::NotifyWindows() {
  if (!IsConnectedState(FCommState)) return;
  FSubscriptions->NotifyAll(FTerminated);
  FLinkHeld = false;
}

void TPLCCommThread::Poll() {
  // Every poll asks the same, so a poll's reply carries a tag of its own.
  TStatus result = Link.CommunicTaggedETH(&FStatusRequest, &FSystemRequest, &FMapPointerRequest, nullptr, true);
  if (!result || !FStatusRequest.Done || FStatusRequest.ReplyLength != 2) {
    SetCommState(csCommErr);
  } else {
    const uint16_t status = static_cast<uint16_t>((FStatusRequest.Data[0] << 8) | FStatusRequest.Data[1]);
    if (FSystemRequest.Done && FSystemRequest.ReplyLength == SYSTEM_BLOCK_SIZE) {
      std::lock_guard<std::mutex> g(FDataLock);
      std::memcpy(SystemBlock.data(), FSystemRequest.Data.data(), SYSTEM_BLOCK_SIZE);
      FSystemBlockValid = true;
    }
    // The map is read only at a pointer that arrived in this poll.
    if (FCommState != csRun && (status & 0x0080) && FMapPointerRequest.Done && FMapPointerRequest.ReplyLength == 2)
      ReadMapAt(LittleWord(FMapPointerRequest.Data.data()));
    SetCommState((status & 0x0001) ? csErr : (status & 0x0080) ? csRun : csHalt);
  }
  NotifyState();
}
