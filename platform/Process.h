#pragma once
// A program this one starts: a full path, an argument vector and a working folder, never a shell.
// The object keeps the child's id and ends only that child, and only while it has not been reaped.
#include <string>
#include <sys/types.h>
#include <vector>

class TChildProcess {
 public:
  TChildProcess() = default;
  // Ends the child (see End) unless it was released.
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  // Starts `program` with `arguments` (argv[1..]) in `workingDir` (empty: this one's). False with
  // `error` saying why when the program is missing, not executable or could not be started.
  bool Start(const std::string& program, const std::vector<std::string>& arguments, const std::string& workingDir,
             std::string& error);
  // True while the child started here has not ended.
  bool Running();
  pid_t Pid() const { return FPid; }
  // Asks the child to end (SIGTERM), waits up to `graceMs`, then kills it; reaps it either way.
  void End(unsigned graceMs = 2000);
  // Lets the child run on by itself: it is no longer ended with this object, and reaped when it ends.
  void Release();

 private:
  pid_t FPid = -1;
};
