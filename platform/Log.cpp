/*
 * Builds the log lines and sends them to the debugger output, the log file or both. The file sits
 * behind one mutex in a single shared object, so lines from several threads do not mix. Writing to
 * a file that is not open does nothing, so logging may be called before Open and after Close.
 */
#include "platform/Log.h"

#include <chrono>

#include "platform/LocalTime.h"
#include "platform/Numbers.h"

namespace {
double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Passes exactly three strings, so fmt must hold three %s; callers with fewer parts give "" for
// the last. The copies supply the terminating zero that a string_view need not have.
std::string Format(const char* fmt, std::string_view a, std::string_view b, std::string_view c) {
  std::string sa(a), sb(b), sc(c);
  // The first call only measures; the second fills the string, its terminating zero landing on the
  // string's own. A formatting error gives an empty text.
  int n = std::snprintf(nullptr, 0, fmt, sa.c_str(), sb.c_str(), sc.c_str());
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(out.data(), out.size() + 1, fmt, sa.c_str(), sb.c_str(), sc.c_str());
  return out;
}
}  // namespace

TLogFile::~TLogFile() { Close(); }

bool TLogFile::Open(const std::string& path) {
  std::lock_guard<std::mutex> g(FLock);
  if (FFile) std::fclose(FFile);
  FFile = std::fopen(path.c_str(), "ab");
  return FFile != nullptr;
}

void TLogFile::Close() {
  std::lock_guard<std::mutex> g(FLock);
  if (FFile) std::fclose(FFile);
  FFile = nullptr;
}

bool TLogFile::IsOpen() const {
  std::lock_guard<std::mutex> g(FLock);
  return FFile != nullptr;
}

void TLogFile::WriteLine(std::string_view line) {
  std::lock_guard<std::mutex> g(FLock);
  if (!FFile) return;
  // Flushed under the same lock, so the line has left the program's buffer before another thread
  // can write or close.
  std::fwrite(line.data(), 1, line.size(), FFile);
  std::fflush(FFile);
}

TLogFile& LogFile() {
  static TLogFile file;
  return file;
}

std::string NowLogText() { return DateTimeText(LocalNow()); }

void LogFileOnly(std::string_view function, std::string_view message) {
  // IsOpen only saves the formatting when there is no file. Its lock is released before WriteLine
  // takes it, so WriteLine tests the file again.
  if (LogFile().IsOpen()) LogFile().WriteLine(Format("%-20s %-50s %s\n", NowLogText(), function, message));
}

void LogMessage(std::string_view function, std::string_view message) {
  DebugOut(Format("{OXR} %s %s%s", function, message, ""));
  if (LogFile().IsOpen()) LogFile().WriteLine(Format("%-20s %-50s %s\n", NowLogText(), function, message));
}

void LogError(std::string_view function, std::string_view message, int code) {
  std::string codeText = std::to_string(code);
  DebugOut(Format("{OXR} [ERR] %s %s %s", function, message, codeText));
  if (LogFile().IsOpen())
    LogFile().WriteLine(Format("%-20s %-50s [ERR] %s", NowLogText(), function, message) + " " + codeText + "\n");
}

void LogDebugInfo(std::string_view function, std::string_view text) {
  DebugOut(Format("{OXR} [DEBUG INFO] %s %s%s", function, text, ""));
}

TProfiler::TProfiler(std::string name) : FName(std::move(name)), FStart(Seconds()) {
  DebugOut("{OXR} [PROFILER] START     " + FName);
}

TProfiler::~TProfiler() {
  DebugOut("{OXR} [PROFILER] endtime   " + FName + "   " + FormatFixed(Seconds() - FStart, 6));
}
