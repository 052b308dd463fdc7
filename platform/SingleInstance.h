#pragma once
// The program's named mutex: an exclusive flock on "<name>.lock" in $XDG_RUNTIME_DIR, or without it
// in the user's own folder /tmp/oxr-<uid> (0700), held while the object lives. A second holder, in
// this process or another, is refused. Beside the lock, "<name>.raise" is the file a refused copy
// writes so that the running one comes forward.
#include <string>

class TSingleInstanceLock {
 public:
  TSingleInstanceLock() = default;
  TSingleInstanceLock(const TSingleInstanceLock&) = delete;
  TSingleInstanceLock& operator=(const TSingleInstanceLock&) = delete;
  ~TSingleInstanceLock();

  // True when this object now holds the lock of that name ("SW_OXR_Mutex"). When false,
  // HeldElsewhere() tells a running holder from a lock that could not be made (Error() says why).
  bool Acquire(const std::string& name);
  void Release();
  bool Held() const { return FFd >= 0; }
  bool HeldElsewhere() const { return FHeldElsewhere; }
  const std::string& Error() const { return FError; }
  // Empty when the folder cannot be had (another user's, a link, not ours alone).
  static std::string LockFileName(const std::string& name);
  static std::string RaiseFileName(const std::string& name);
  // The refused copy's call: touches the raise file the holder watches; false when it cannot.
  static bool AskHolderToComeForward(const std::string& name);

 private:
  int FFd = -1;
  bool FHeldElsewhere = false;
  std::string FError;
};
