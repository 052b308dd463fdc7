/*
 * Joins folder, key and extension to the path of a plan's file, refusing a key that is no plain
 * file name. projectDir is put in front as it stands, so it must end with a separator.
 */
#include "plans/PlanPaths.h"

#include "common/FileNames.h"
#include "platform/FileIO.h"

std::string FindPlanFile(const std::string& projectDir, std::string_view key, std::string_view extension) {
  if (!IsPlainFileName(key)) return {};
  const std::string name = std::string(key) + std::string(extension);
  // Tested again because the extension is part of the name too.
  if (!IsPlainFileName(name)) return {};
  const std::string exact = projectDir + name;
  if (FileExists(exact)) return exact;
  for (const std::string& path : FindPathsWithoutCase(projectDir, name))
    if (FileExists(path)) return path;
  return {};
}

std::string PlanFilePath(const std::string& projectDir, std::string_view key, std::string_view extension) {
  if (!IsPlainFileName(key)) return {};
  std::string found = FindPlanFile(projectDir, key, extension);
  return found.empty() ? projectDir + std::string(key) + std::string(extension) : found;
}
