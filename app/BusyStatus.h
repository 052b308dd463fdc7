#pragma once
// Long work on the window's thread (a backup, a restore): a busy cursor and a status line for as
// long as the scope lives, painted before the work begins.
#include <functional>
#include <string>

class TBusyStatus {
 public:
  // status shows a text; it is called with an empty one when the scope ends.
  TBusyStatus(std::function<void(const std::string&)> status, const std::string& text);
  ~TBusyStatus();
  TBusyStatus(const TBusyStatus&) = delete;
  TBusyStatus& operator=(const TBusyStatus&) = delete;
  // A later step of the same work.
  void Show(const std::string& text);

 private:
  std::function<void(const std::string&)> FStatus;
};
