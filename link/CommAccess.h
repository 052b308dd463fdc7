#pragma once
// Holds the communication thread's exclusive access for one operation and gives it back on every
// way out; nested inside held access it holds nothing of its own.
#include "link/Plccommthread.h"

class TCommAccess {
 public:
  explicit TCommAccess(TPLCCommThread& thread) : FThread(thread) { FGranted = thread.StartCommunicate(FOpened).Ok(); }
  ~TCommAccess() {
    if (FGranted) FThread.FinishCommunicate(FOpened);
  }
  TCommAccess(const TCommAccess&) = delete;
  TCommAccess& operator=(const TCommAccess&) = delete;
  bool Granted() const { return FGranted; }
  // Whether this operation took the access itself.
  bool Opened() const { return FOpened; }

 private:
  TPLCCommThread& FThread;
  bool FOpened = false;
  bool FGranted = false;
};
