/*
 * Gives the test process one temporary root folder and points the environment variables at its
 * subfolders. TestRoot sets it up on first use, MakeTestDir adds numbered folders below it, and a
 * static object removes the tree at exit unless OXR_KEEP_TEST_DIR is set.
 */
#include "TestEnvironment.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace {
std::string gRoot;

// Defined after gRoot, so it is destroyed first and can still read the path.
struct TRemoveRoot {
  ~TRemoveRoot() {
    if (!gRoot.empty() && !std::getenv("OXR_KEEP_TEST_DIR")) {
      std::error_code ec;
      std::filesystem::remove_all(gRoot, ec);
    }
  }
} gRemoveRoot;
}  // namespace

void InitTestEnvironment() {
  if (!gRoot.empty()) return;
  std::string tmpl = (std::filesystem::temp_directory_path() / "oxr-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so tmpl then holds the real path.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create the test folder");
  gRoot = tmpl;
  for (const char* sub : {"appdata", "documents", "mydocuments", "config", "data", "runtime"})
    std::filesystem::create_directories(gRoot + "/" + sub);
  setenv("OXR_COMMON_APPDATA", (gRoot + "/appdata").c_str(), 1);
  setenv("OXR_COMMON_DOCUMENTS", (gRoot + "/documents").c_str(), 1);
  setenv("OXR_MY_DOCUMENTS", (gRoot + "/mydocuments").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (gRoot + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (gRoot + "/data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (gRoot + "/runtime").c_str(), 1);
  // Before anything starts fontconfig; a caller's own choice stands (the font tests set one for a child).
  const char* fonts = std::getenv("FONTCONFIG_FILE");
  if (!fonts || !*fonts) setenv("FONTCONFIG_FILE", OXR_TEST_FONTCONFIG, 1);
}

const std::string& TestRoot() {
  InitTestEnvironment();
  return gRoot;
}

std::string MakeTestDir(const std::string& name) {
  // The number keeps repeated names apart: two first calls with "appdata" give t0-appdata and
  // t1-appdata.
  static std::atomic<int> counter{0};
  std::string dir = TestRoot() + "/t" + std::to_string(counter++) + "-" + name;
  std::filesystem::create_directories(dir);
  return dir;
}
