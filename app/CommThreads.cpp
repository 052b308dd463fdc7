#include "app/CommThreads.h"

#include <algorithm>

void DropCommThread(TWorkspace& ws) {
  if (!ws.CommThread) return;
  std::unique_ptr<TPLCCommThread> thread = std::move(ws.CommThread);
  if (!thread->Started() || thread->eventFinished.IsSet()) return;  // destroyed here: nothing runs
  thread->Terminate();
  ws.DroppedThreads.push_back(std::move(thread));
}

bool EndCommThread(TWorkspace& ws, uint32_t timeoutMs) {
  if (!ws.CommThread) return true;
  // Out of the workspace first: the wait turns the loop, and the thread's end notice must not free
  // the thread this wait is still using.
  std::unique_ptr<TPLCCommThread> thread = std::move(ws.CommThread);
  if (thread->End(timeoutMs)) return true;
  ws.DroppedThreads.push_back(std::move(thread));
  return false;
}

TThreadEnd TakeEndedThread(TWorkspace& ws, uintptr_t thread) {
  // An address alone may name a newer thread made where an ended one was: only an ended loop counts.
  if (ws.CommThread && reinterpret_cast<uintptr_t>(ws.CommThread.get()) == thread) {
    if (!ws.CommThread->eventFinished.IsSet()) return TThreadEnd::Foreign;
    ws.CommThread.reset();
    return TThreadEnd::Held;
  }
  auto it = std::find_if(ws.DroppedThreads.begin(), ws.DroppedThreads.end(),
                         [&](const auto& t) { return reinterpret_cast<uintptr_t>(t.get()) == thread; });
  if (it == ws.DroppedThreads.end() || !(*it)->eventFinished.IsSet()) return TThreadEnd::Foreign;
  ws.DroppedThreads.erase(it);
  return TThreadEnd::Dropped;
}
