/*
 * Launches a program as a child process, learns its port from the first line of its standard
 * output, and ends it again. Start calls Stop first and so does the destructor, so one object owns
 * at most one child. FPid above 0 marks a child still to be reaped, and FPort is set only after
 * the reported number has passed the range check.
 */
#include "VcProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Numbers.h"

extern char** environ;

std::string VcProgramPath() {
  if (const char* p = std::getenv("OXR_VIRTUAL_CONTROLLER"); p != nullptr && *p != 0) return p;
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "virtual-controller";
  // readlink adds no terminator, so the length comes from n. The two cuts turn /w/build/tests/unit
  // into /w/build/tests and then /w/build/, keeping the last slash for the name.
  std::string path(self, static_cast<std::size_t>(n));
  path.resize(path.rfind('/'));
  path.resize(path.rfind('/') + 1);
  return path + "virtual-controller";
}

TVcProcess::~TVcProcess() { Stop(); }

bool TVcProcess::Start(const std::string& program, const std::vector<std::string>& arguments, std::string& error) {
  Stop();
  int out[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy that adddup2 makes as descriptor
  // 1 does not carry the flag.
  if (pipe2(out, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  std::vector<std::string> args = {program, "--port", "0"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change until the spawn has returned.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  int spawned = posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this write end stayed open, read would not report end of file when the child exits
  // early.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    FPid = -1;
    error = program + ": " + std::strerror(spawned);
    return false;
  }
  // The first line is "port N".
  std::string line;
  while (line.find('\n') == std::string::npos) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) break;
    char b[64];
    ssize_t got = read(out[0], b, sizeof b);
    if (got <= 0) break;
    line.append(b, static_cast<std::size_t>(got));
  }
  close(out[0]);
  // For "port 5021" the newline is at index 9, so 9 - 5 = 4 digits are taken.
  auto port = line.rfind("port ", 0) == 0 ? ParseInt(line.substr(5, line.find('\n') - 5)) : std::nullopt;
  if (!port || *port <= 0 || *port > 65535) {
    error = program + " did not report its port";
    Stop();
    return false;
  }
  FPort = static_cast<uint16_t>(*port);
  return true;
}

void TVcProcess::Stop() {
  if (FPid > 0) {
    kill(FPid, SIGTERM);
    int status = 0;
    // A signal can interrupt the wait; repeating it makes sure the child is reaped.
    while (waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  FPid = -1;
  FPort = 0;
}
