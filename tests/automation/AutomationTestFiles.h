#pragma once
// Side files of a project in a test folder, written and read as raw bytes.
#include <string>

#include "platform/FileIO.h"
#include "TestEnvironment.h"
#include <gtest/gtest.h>

inline std::string TestProject(const std::string& dirName) { return MakeTestDir(dirName) + "/project.oxr"; }

inline void PutFile(const std::string& path, const std::string& text) {
  ASSERT_TRUE(WriteFileAtomic(path, text));
}

inline std::string FileText(const std::string& path) {
  std::string out;
  ReadWholeFile(path, out);
  return out;
}

#include <vector>

#include "platform/Log.h"

// Collects the debugger-output lines written while it lives.
struct CapturedDebugLines {
  std::vector<std::string> Lines;
  CapturedDebugLines() {
    SetDebugSink([this](std::string_view line) { Lines.emplace_back(line); });
  }
  ~CapturedDebugLines() { SetDebugSink({}); }
  bool Contains(const std::string& part) const {
    for (const auto& l : Lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};
