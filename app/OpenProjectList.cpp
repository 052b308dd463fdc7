/*
 * Keeps the sorted list of stored projects and the current selection for the project picker. Setup
 * searches the projects folder and chooses a selection; Select is the one place that changes it,
 * so index, caption and file stay in step. FilesToDelete and DeleteSelected both work on the
 * selected project's folder, and only if it lies below the projects folder.
 */
#include "app/OpenProjectList.h"

#include <algorithm>
#include <filesystem>

#include "app/ProjectName.h"
#include "common/FileOperations.h"
#include "common/SpecialFolders.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/TextUtils.h"

namespace {
// Changes only a to z; other bytes are compared as they are.
unsigned char UpperAsciiChar(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// The folder below root that holds the file, or empty when it is root itself or not inside it.
std::string FolderInside(const std::string& file, const std::string& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(fs::path(file).parent_path(), ec);
  if (ec) return {};
  const fs::path base = fs::weakly_canonical(fs::path(root), ec);
  if (ec) return {};
  // With root /p, the file /p/a/x.oxrm gives "a" and is accepted. /p/x.oxrm gives "." and
  // /q/x.oxrm gives "../q", so both return empty.
  const auto rel = folder.lexically_relative(base);
  if (rel.empty() || rel == "." || *rel.begin() == "..") return {};
  return folder.string();
}

// A file in a hidden folder below root ("." first): the staging folder of a restore, never a project.
bool InHiddenFolder(const std::string& file, const std::string& root) {
  // The file name is dropped first, so only folders are tested for a leading dot.
  const std::filesystem::path rel = std::filesystem::path(file).lexically_relative(root).parent_path();
  for (const auto& part : rel)
    if (!part.empty() && part.string()[0] == '.' && part != "." && part != "..") return true;
  return false;
}
}  // namespace

void TOpenProjectList::Setup(const std::string& lastProject) {
  FLastProject = lastProject;
  FEntries.clear();
  std::vector<std::string> files;
  const std::string root = EnsureProjectsFolder();
  if (!root.empty()) FindFilesRecursive(root, "*.oxrm", &files, "");
  for (auto& f : files) {
    if (!FileExists(f) || InHiddenFolder(f, root)) continue;  // a folder named *.oxrm, a restore's staging
    FEntries.push_back({f, ReadProjectName(f, ExtractFileName(f))});
  }
  std::stable_sort(FEntries.begin(), FEntries.end(),
                   [](const TProjectEntry& a, const TProjectEntry& b) { return CompareText(a.Caption, b.Caption) < 0; });
  // The first entry is the fallback when the last project is not found; with an empty list this
  // clears the selection.
  Select(0);
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (CompareText(FEntries[i].File, FLastProject) == 0) {
      Select(int(i));
      break;
    }
  LogFileOnly("TfrmOpenProject::Setup", "OK");
}

void TOpenProjectList::Select(int index) {
  if (index < 0 || index >= int(FEntries.size())) {
    FSelected = -1;
    FSelectedCaption.clear();
    FSelectedFile.clear();
    return;
  }
  FSelected = index;
  FSelectedCaption = FEntries[index].Caption;
  FSelectedFile = FEntries[index].File;
}

int TOpenProjectList::SelectByKey(char key) {
  const unsigned char k = UpperAsciiChar(static_cast<unsigned char>(key));
  for (size_t i = 0; i < FEntries.size(); ++i) {
    const std::string& c = FEntries[i].Caption;
    // The search starts at the top each time, so pressing the same key again stays on the first
    // match.
    if (!c.empty() && UpperAsciiChar(static_cast<unsigned char>(c[0])) == k) {
      Select(int(i));
      return int(i);
    }
  }
  return -1;
}

std::vector<std::string> TOpenProjectList::FilesToDelete() const {
  if (FSelectedFile.empty()) return {};
  const std::string folder = FolderInside(FSelectedFile, ProjectsFolder());
  if (folder.empty()) return {};
  std::vector<std::string> files;
  // Lists the known projects directly in the selected one's folder, the selected one included.
  for (const auto& e : FEntries)
    if (ExtractFilePath(e.File) == ExtractFilePath(FSelectedFile)) files.push_back(e.File);
  return files;
}

bool TOpenProjectList::DeleteSelected() {
  if (FSelectedFile.empty()) return false;
  const std::string folder = FolderInside(FSelectedFile, ProjectsFolder());
  bool done = false;
  if (!folder.empty()) done = mini_DeleteFile(folder + "/*.*", true);
  // Runs after a failure too, since some files may be gone. It replaces the selection, so read
  // anything about the deleted project beforehand.
  Setup(FLastProject);
  return done;
}
