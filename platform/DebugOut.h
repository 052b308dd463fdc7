#pragma once
// The debugger-output sink: "{OXR} ..." lines go to standard error when OXR_DEBUG_OUTPUT=1; tests
// install a capturing sink.
#include <functional>
#include <string_view>

using TDebugSink = std::function<void(std::string_view line)>;
void SetDebugSink(TDebugSink sink);  // empty: back to the default
void DebugOut(std::string_view line);
