/*
 * Opens a target through the installed handler or, without one, by spawning xdg-open. True then
 * means only that the process started, not that the target opened.
 */
#include "platform/Shell.h"

#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>


extern char** environ;

namespace {
std::mutex& HandlerLock() {
  static std::mutex m;
  return m;
}
TShellOpenHandler& Handler() {
  static TShellOpenHandler h;
  return h;
}

bool XdgOpen(const std::string& target) {
  // A target that starts with "-" would read as an option of the handler.
  std::string arg = !target.empty() && target.front() == '-' ? "./" + target : target;
  char program[] = "xdg-open";
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  // Waits for the child in the background so that it does not stay a zombie, while the caller
  // returns at once.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}
}  // namespace

void SetShellOpenHandler(TShellOpenHandler handler) {
  std::lock_guard<std::mutex> g(HandlerLock());
  Handler() = std::move(handler);
}

bool ShellOpen(const std::string& target) {
  if (target.empty()) return false;
  // Calling a copy outside the lock lets the handler call SetShellOpenHandler without deadlock.
  TShellOpenHandler h;
  {
    std::lock_guard<std::mutex> g(HandlerLock());
    h = Handler();
  }
  return h ? h(target) : XdgOpen(target);
}
