#pragma once
// A virtual X server of the benchmark's own (Xvfb), so that windows start as on a desktop: the
// connection to the server, its screens, the desktop's icon theme. The server picks a free display
// number and says it once it takes clients; it goes with the benchmark, also when the benchmark dies.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

class TVirtualDisplay {
 public:
  // The server started and answering, else nothing (no Xvfb on the machine, or it did not start in
  // ten seconds).
  static std::optional<TVirtualDisplay> Start() {
    int ready[2];
    if (::pipe(ready) != 0) return std::nullopt;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(ready[0]);
      ::close(ready[1]);
      return std::nullopt;
    }
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(127);
      ::close(ready[0]);
      const int quiet = ::open("/dev/null", O_RDWR);
      if (quiet >= 0) {
        ::dup2(quiet, STDIN_FILENO);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
      }
      const std::string fd = std::to_string(ready[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    TVirtualDisplay display(pid);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos) {
      const int polled = ::poll(&wait, 1, 10000);
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) break;
      char buf[16];
      const ssize_t n = ::read(ready[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      number.append(buf, static_cast<std::size_t>(n));
    }
    ::close(ready[0]);
    const std::size_t end = number.find('\n');
    if (end == std::string::npos) return std::nullopt;
    display.FName = ":" + number.substr(0, end);
    return display;
  }

  TVirtualDisplay(TVirtualDisplay&& other) noexcept : FPid(other.FPid), FName(std::move(other.FName)) {
    other.FPid = -1;
  }
  TVirtualDisplay& operator=(TVirtualDisplay&&) = delete;
  TVirtualDisplay(const TVirtualDisplay&) = delete;
  ~TVirtualDisplay() {
    if (FPid <= 0) return;
    ::kill(FPid, SIGTERM);
    int status = 0;
    while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
    }
  }

  // ":n", as DISPLAY names it.
  const std::string& Name() const { return FName; }

 private:
  explicit TVirtualDisplay(pid_t pid) : FPid(pid) {}
  pid_t FPid;
  std::string FName;
};
