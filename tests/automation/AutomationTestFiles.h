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
