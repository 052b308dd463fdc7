// Exclusive access to the link, and the waits of the GUI thread that keep its messages flowing.
#include <algorithm>

#include "link/Plccommthread.h"
#include "link/LinkFailure.h"
#include "platform/Log.h"
#include "platform/SendContext.h"
#include "platform/Tick.h"

namespace {
constexpr uint32_t kAccessTimeoutMs = 5000;
constexpr uint32_t kSliceMs = 2;
}  // namespace

bool WaitWithMessages(TManualResetEvent& event, uint32_t timeoutMs, TMessagePump* pump) {
  const uint32_t start = GetTickCount();
  while (true) {
    if (event.Wait(pump != nullptr ? kSliceMs : std::min<uint32_t>(timeoutMs, 50))) return true;
    if (pump != nullptr) pump->Pump(kSliceMs);
    if (event.IsSet()) return true;
    if (TicksSince(start, GetTickCount()) > timeoutMs) return false;
  }
}

void SleepWithMessages(uint32_t ms, TMessageTarget* progress, TMessagePump* pump) {
  const uint32_t start = GetTickCount();
  while (true) {
    uint32_t passed = TicksSince(start, GetTickCount());
    if (passed >= ms) return;
    if (progress != nullptr) progress->Post(WM_TIMECHANGE, 0, 0);
    uint32_t slice = std::min<uint32_t>(ms - passed, 10);
    if (pump != nullptr)
      pump->Pump(slice);
    else
      SleepMs(slice);
  }
}

TStatus TPLCCommThread::StartCommunicate(bool& opened) {
  auto ending = [] {
    TFailure f = LinkNotConnected();
    f.Detail = "the communication thread is ending";
    return f;
  };
  opened = false;
  if (FTerminated) return ending();
  if (FLinkHeld) return {};
  // Called while handling one of the loop's own messages: the loop waits for the handler and is
  // not using the link, and it could not pause before the handler returns.
  const std::thread::id loop = FLoopId;
  if (loop != std::thread::id() && (std::this_thread::get_id() == loop || SendingThread() == loop)) return {};
  eventYouCanCommunicate.Reset();
  eventPauseRequest.Set();
  if (!WaitWithMessages(eventYouCanCommunicate, kAccessTimeoutMs, FPump)) {
    {
      // Withdraw the request; a pause granted just now is handed back at once.
      std::lock_guard<std::mutex> g(FHandOver);
      if (eventYouCanCommunicate.IsSet()) {
        eventYouCanCommunicate.Reset();
        eventRun.Set();
      } else {
        eventPauseRequest.Reset();
      }
    }
    DebugOut("{OXR} TPLCCommThread::StartCommunicate FALSE eventYouCanCommunicate");
    return LinkBusy();
  }
  if (FTerminated) {
    DebugOut("{OXR} TPLCCommThread::StartCommunicate terminated");
    return ending();
  }
  FLinkHeld = true;
  opened = true;
  return {};
}

void TPLCCommThread::FinishCommunicate(bool opened) {
  if (!opened) return;
  FLinkHeld = false;
  eventYouCanCommunicate.Reset();
  eventPauseRequest.Reset();
  DebugOut("{OXR} TPLCCommThread::FinishCommunicate reset");
  eventRun.Set();
}
