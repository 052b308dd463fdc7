#pragma once
// The program's logging: "{OXR} ..." lines to the debugger-output sink and, while the log file is
// open, dated lines to messages.log, flushed at once.
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/DebugOut.h"

class TLogFile {
 public:
  TLogFile() = default;
  TLogFile(const TLogFile&) = delete;
  TLogFile& operator=(const TLogFile&) = delete;
  ~TLogFile();
  bool Open(const std::string& path);  // for appending
  void Close();
  bool IsOpen() const;
  void WriteLine(std::string_view line);  // writes as given and flushes

 private:
  mutable std::mutex FLock;
  std::FILE* FFile = nullptr;
};

// The program's one log file (opened at start-up, closed when the message loop ends).
TLogFile& LogFile();

void LogMessage(std::string_view function, std::string_view message);
// The same line in the log file only, without the debugger output.
void LogFileOnly(std::string_view function, std::string_view message);
void LogError(std::string_view function, std::string_view message, int code);
// "{OXR} [DEBUG INFO] %s %s", debugger output only.
void LogDebugInfo(std::string_view function, std::string_view text);

// Profiler lines go to the debugger output only; the end line gives seconds since the start.
class TProfiler {
 public:
  explicit TProfiler(std::string name);
  ~TProfiler();
  TProfiler(const TProfiler&) = delete;
  TProfiler& operator=(const TProfiler&) = delete;

 private:
  std::string FName;
  double FStart;
};

std::string NowLogText();  // date and time of a log line, "dd.mm.yyyy hh:nn:ss"
