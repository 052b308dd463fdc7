#pragma once
// Holds the communication thread's exclusive access for one operation and gives it back on every
// way out; nested inside held access it holds nothing of its own.
#include "link/Plccommthread.h"

class TCommAccess {
 public:
  explicit TCommAccess(TPLCCommThread& thread) : FThread(thread) {
    const TStatus started = thread.StartCommunicate(FOpened);
    FGranted = started.Ok();
    FFailure = started.Failure();
  }
  ~TCommAccess() {
    if (FGranted) FThread.FinishCommunicate(FOpened);
  }
  TCommAccess(const TCommAccess&) = delete;
  TCommAccess& operator=(const TCommAccess&) = delete;
  bool Granted() const { return FGranted; }
  // Why it was refused: the link busy, or not connected when the thread is ending; empty if granted.
  const TFailure& Failure() const { return FFailure; }
  // Whether this operation took the access itself.
  bool Opened() const { return FOpened; }

 private:
  TPLCCommThread& FThread;
  bool FOpened = false;
  bool FGranted = false;
  TFailure FFailure;
};
