#pragma once
// The program's named mutex: an exclusive flock on "<name>.lock" in $XDG_RUNTIME_DIR (or /tmp), held
// while the object lives. A second holder, in this process or another, is refused.
#include <string>

class TSingleInstanceLock {
 public:
  TSingleInstanceLock() = default;
  TSingleInstanceLock(const TSingleInstanceLock&) = delete;
  TSingleInstanceLock& operator=(const TSingleInstanceLock&) = delete;
  ~TSingleInstanceLock();

  // True when this object now holds the lock of that name ("SW_OXR_Mutex").
  bool Acquire(const std::string& name);
  void Release();
  bool Held() const { return FFd >= 0; }
  static std::string LockFileName(const std::string& name);

 private:
  int FFd = -1;
};
