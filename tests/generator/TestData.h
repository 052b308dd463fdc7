#pragma once
// The generator tests' hand-made projects, kept in tests/generator/data.
#include <filesystem>
#include <string>

#include "TestEnvironment.h"

// A copy of tests/generator/data/<data> in a fresh test folder named name.
inline std::string CopyTestData(const std::string& data, const std::string& name) {
  const std::string dir = MakeTestDir(name);
  for (const auto& e : std::filesystem::directory_iterator(std::string(OXR_TEST_DATA) + "/" + data))
    std::filesystem::copy_file(e.path(), dir + "/" + e.path().filename().string());
  return dir;
}
