#pragma once
// The main window's communication threads: the one it holds, the ones it let go, and what an end
// notice (WM_COMM_THREAD_END) means for them.
#include <cstdint>

#include "app/Workspace.h"

// Lets go of the held thread without waiting: one that was never started is destroyed at once, a
// running one is asked to end and kept among the dropped threads until its end notice.
void DropCommThread(TWorkspace& ws);

// Asks the held thread to end and waits up to `timeoutMs` turning its pump; the thread is gone from
// `CommThread` either way (dropped when it did not end in time). True when it ended in time.
bool EndCommThread(TWorkspace& ws, uint32_t timeoutMs);

enum class TThreadEnd {
  Foreign,  // no thread of this workspace, or one that has not ended: nothing changes
  Dropped,  // a dropped thread ended and is freed
  Held,     // the held thread ended by itself: CommThread is cleared
};
// Answers the end notice whose wParam is `thread`; only a thread whose loop has ended is freed.
TThreadEnd TakeEndedThread(TWorkspace& ws, uintptr_t thread);
