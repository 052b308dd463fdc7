#pragma once
// One side of a comparison run in a process of its own: the benchmark program starts itself again
// with a mode argument, the child does the work once, timing it itself, and writes the seconds to
// its standard output; the parent reads them and takes the child's peak resident memory from
// wait4. A fresh process pays for every page it touches and finds an empty heap, as a program that
// opens one project does; within one benchmark process the second side would inherit the first
// side's heap.
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kFreshProcessArgument = "--fresh-process";

struct TFreshRun {
  bool Ok = false;
  double Seconds = 0;
  long PeakKiB = 0;  // ru_maxrss of the child
  // Every number the child wrote, Seconds the first; a child may report parts of its work after it.
  std::vector<double> Figures;
};

// Runs this program again as `program --fresh-process <args...>`; the child's main hands such a
// command line to its own mode and exits.
inline TFreshRun RunFreshProcess(const std::vector<std::string>& args) {
  TFreshRun run;
  int out[2];
  if (::pipe(out) != 0) return run;
  std::vector<std::string> all{"/proc/self/exe", std::string(kFreshProcessArgument)};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out[0]);
    ::close(out[1]);
    return run;
  }
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buf[256];
  while (true) {
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  for (const char* at = text.c_str();;) {
    char* end = nullptr;
    const double figure = std::strtod(at, &end);
    if (end == at) break;
    run.Figures.push_back(figure);
    at = end;
  }
  run.Seconds = run.Figures.empty() ? 0 : run.Figures.front();
  run.Ok = run.Seconds > 0;
  run.PeakKiB = usage.ru_maxrss;
  return run;
}

// The child's side: times work() and writes the seconds for the parent; the exit status is 0 when
// work() returned true.
template <class Work>
int ReportFreshProcessWork(const Work& work) {
  const auto start = std::chrono::steady_clock::now();
  const bool ok = work();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.9f\n", took.count());
  return ok ? 0 : 1;
}
