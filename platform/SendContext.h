#pragma once
// Which thread's Send the calling thread is serving right now: a handler that a target runs on its
// own thread for a Send from another thread runs inside a TSendScope naming the sender.
#include <thread>

// The sending thread of the innermost Send being handled on this thread; a default id when none.
std::thread::id SendingThread();

class TSendScope {
 public:
  explicit TSendScope(std::thread::id sender);
  ~TSendScope();
  TSendScope(const TSendScope&) = delete;
  TSendScope& operator=(const TSendScope&) = delete;

 private:
  std::thread::id FPrevious;
};
