/*
 * Derives the projects folder from the common documents folder, with its creation as a separate
 * step on top.
 */
#include "deploy/ProjectsFolder.h"

#include "common/SpecialFolders.h"
#include "platform/FileIO.h"

std::string ProjectsFolder() {
  std::string docs = GetSpecialDir(CSIDL_COMMON_DOCUMENTS);
  // A relative documents path counts as unknown too.
  if (docs.empty() || docs.front() != '/') return {};
  while (docs.size() > 1 && docs.back() == '/') docs.pop_back();
  return docs + "/OXR/Projects/";
}

std::string EnsureProjectsFolder() {
  const std::string folder = ProjectsFolder();
  if (folder.empty() || !ForceDirectories(folder)) return {};
  return folder;
}
