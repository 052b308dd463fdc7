/*
 * Passes a line to the installed sink or, without one, to standard error if the environment asks
 * for it; one mutex guards both the sink's replacement and its calls.
 */
#include "platform/DebugOut.h"

#include <cstdlib>
#include <iostream>
#include <mutex>

namespace {
std::mutex& SinkLock() {
  static std::mutex m;
  return m;
}
TDebugSink& Sink() {
  static TDebugSink sink;
  return sink;
}
}  // namespace

void SetDebugSink(TDebugSink sink) {
  std::lock_guard<std::mutex> g(SinkLock());
  Sink() = std::move(sink);
}

void DebugOut(std::string_view line) {
  std::lock_guard<std::mutex> g(SinkLock());
  if (Sink()) {
    // The lock is still held and is not recursive, so a sink must not call DebugOut or
    // SetDebugSink.
    Sink()(line);
    return;
  }
  static const bool enabled = [] {
    const char* v = std::getenv("OXR_DEBUG_OUTPUT");
    return v && std::string_view(v) == "1";
  }();
  if (enabled) std::cerr << line << '\n';
}
