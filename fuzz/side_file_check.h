#pragma once
// What the side-file fuzz targets share: a folder of their own for the project's files, and a stop
// that a sanitizer-free build still reports as a crash.
#include <cstdlib>
#include <string>

#include "platform/FileIO.h"

inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// A project file name in a folder made once per process; the side files go beside it.
inline const std::string& FuzzProject() {
  static const std::string project = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/oxr_fuzz_XXXXXX";
    if (!mkdtemp(folder.data())) std::abort();
    return folder + "/project.oxr";
  }();
  return project;
}

inline std::string FileText(const std::string& path) {
  std::string text;
  ReadWholeFile(path, text);
  return text;
}
