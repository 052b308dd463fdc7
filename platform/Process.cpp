/*
 * Starts a program, watches it and ends it by its process id. FPid is positive only while a child
 * is held and not yet known to be reaped; Running notices the end, reaps the child and resets the
 * id. Start, End and Release therefore ask Running first, so no signal goes to an id the system
 * may have given to another process.
 */
#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

TChildProcess::~TChildProcess() { End(); }

bool TChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingDir, std::string& error) {
  if (Running()) {
    error = program + ": already running";
    return false;
  }
  struct stat st {};
  if (program.empty() || ::stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = program + ": " + std::strerror(ENOENT);
    return false;
  }
  if (::access(program.c_str(), X_OK) != 0) {
    error = program + ": " + std::strerror(EACCES);
    return false;
  }
  std::vector<std::string> args;
  args.push_back(program);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // Pointers are taken only once args is complete, since a growing vector would move its strings.
  // posix_spawn needs the closing null pointer.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The folder changes in the child alone; this process keeps its own.
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    error = program + ": " + std::strerror(rc);
    return false;
  }
  FPid = pid;
  return true;
}

bool TChildProcess::Running() {
  // waitpid would take 0 or -1 as a wait for other children as well.
  if (FPid <= 0) return false;
  int status = 0;
  const pid_t r = ::waitpid(FPid, &status, WNOHANG);
  if (r == 0) return true;
  FPid = -1;  // reaped (or not ours any more): its id may now belong to another process
  return false;
}

void TChildProcess::End(unsigned graceMs) {
  if (!Running()) return;
  ::kill(FPid, SIGTERM);
  // Polls every 10 ms, up to 200 times for the default 2000. A child that ends in time is reaped
  // by Running, so nothing is left to wait for.
  for (unsigned waited = 0; waited < graceMs; waited += 10) {
    if (!Running()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(FPid, SIGKILL);
  int status = 0;
  ::waitpid(FPid, &status, 0);
  FPid = -1;
}

void TChildProcess::Release() {
  if (!Running()) return;
  // The thread gets its own copy of the id, as this object may be gone before the child ends. With
  // FPid cleared, the destructor leaves the child alone, and the waiting thread keeps it from
  // staying a zombie.
  const pid_t pid = FPid;
  FPid = -1;
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
}
