#pragma once
// The virtual controller program run as a child process on a free port, for outside tests and the
// link benchmark.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// The program beside the calling executable's folder (build/virtual-controller for build/tests/...
// and build/bench/...); the environment variable OXR_VIRTUAL_CONTROLLER names another one.
std::string VcProgramPath();

class TVcProcess {
 public:
  TVcProcess() = default;
  ~TVcProcess();
  TVcProcess(const TVcProcess&) = delete;
  TVcProcess& operator=(const TVcProcess&) = delete;

  // Starts `program` with "--port 0" and `arguments` and waits up to 10 s for the port it prints.
  bool Start(const std::string& program, const std::vector<std::string>& arguments, std::string& error);
  // Ends the program (SIGTERM) and waits for it.
  void Stop();
  uint16_t Port() const { return FPort; }
  pid_t Pid() const { return FPid; }

 private:
  pid_t FPid = -1;
  uint16_t FPort = 0;
};
