#pragma once
// Small fixtures shared by the deploy tests: project folders, archives listed by name, folder
// listings.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "platform/Archive.h"

inline std::vector<std::string> EntryNames(const std::string& zip) {
  std::vector<TZipEntryInfo> entries;
  std::vector<std::string> names;
  if (!ZipList(zip, entries)) return {"<not an archive>"};
  for (const TZipEntryInfo& e : entries) names.push_back(e.Name);
  return names;
}

// Every file below the folder as "relative/path=content", sorted.
inline std::vector<std::string> TreeContents(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return out;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file())
      out.push_back(std::filesystem::relative(it->path(), folder).generic_string() + "=" + GetFile(it->path().string()));
  std::sort(out.begin(), out.end());
  return out;
}

// Sets an environment variable for the life of the object.
class TScopedEnv {
 public:
  TScopedEnv(const char* name, const char* value) : FName(name) {
    const char* old = std::getenv(name);
    FHad = old != nullptr;
    if (old) FOld = old;
    setenv(name, value, 1);
  }
  ~TScopedEnv() {
    if (FHad)
      setenv(FName.c_str(), FOld.c_str(), 1);
    else
      unsetenv(FName.c_str());
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  std::string FName, FOld;
  bool FHad = false;
};

// Points the three OXR folders into a fresh folder of this test, so tests do not see each other's work.
class TScopedFolders {
 public:
  explicit TScopedFolders(const std::string& name)
      : Root(MakeTestDir(name)),
        FAppData("OXR_COMMON_APPDATA", (Root + "/appdata").c_str()),
        FDocuments("OXR_COMMON_DOCUMENTS", (Root + "/documents").c_str()),
        FMyDocuments("OXR_MY_DOCUMENTS", (Root + "/mydocuments").c_str()) {}
  std::string Root;
  std::string Backup() const { return Root + "/appdata/OXR/BACKUP/"; }
  std::string Projects() const { return Root + "/documents/OXR/Projects/"; }

 private:
  TScopedEnv FAppData, FDocuments, FMyDocuments;
};
