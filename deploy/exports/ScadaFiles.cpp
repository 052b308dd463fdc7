/*
 * Checks the export path and writes the two copies of an export. WriteScadaFiles turns the lines
 * into one text, writes it to the work folder and goes on to the export path only when that
 * succeeded. ScadaExportPathProblem answers beforehand whether the export path would do. Both use
 * Inside and OutsideHome, so they judge and word a path outside the home folder alike.
 */
#include "deploy/exports/ScadaFiles.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "common/TextProvider.h"
#include "deploy/DeployFiles.h"
#include "platform/CodePage.h"
#include "platform/FileIO.h"

namespace fs = std::filesystem;

namespace {
// Compares whole path components after links and ".." are resolved, so /home/user2/a is not inside
// /home/user, though a plain prefix test would accept it. The path need not exist yet.
bool Inside(const std::string& path, const std::string& folder) {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  const fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) return false;
  auto bi = base.begin(), pi = p.begin();
  for (; bi != base.end(); ++bi, ++pi) {
    if (bi->empty()) continue;  // the trailing "/" of a folder
    if (pi == p.end() || *pi != *bi) return false;
  }
  return true;
}

// Creates missing folders first, then writes. Ok is only ever lowered here, so an earlier failure
// stays recorded.
void WriteOne(TScadaWriteResult& result, const std::string& path, const std::string& text, TGlobalTextProvider* texts,
              bool flush) {
  std::string error;
  if (!ForceDirectories(ExtractFilePath(path))) {
    result.Ok = false;
    result.Failures.push_back(path + ": " + GlobalTextOr(texts, "textMSG_ScadaFolderNotMade", "the folder cannot be created"));
  } else if (!(flush ? WriteFileAtomic(path, text, &error) : WriteFileUnflushed(path, text, &error))) {
    result.Ok = false;
    result.Failures.push_back(path + ": " + GlobalTextOr(texts, "textMSG_ScadaFileNotWritten", "cannot be written") +
                              (error.empty() ? "" : " (" + error + ")"));
  } else {
    result.Written.push_back(path);
  }
}
}  // namespace

std::string ScadaFileText(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets its CR LF too, and an empty list gives an empty text.
  for (const std::string& line : lines) text += Utf8ToAnsi(line).Text + "\r\n";
  return text;
}

std::string ScadaHomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? std::string(home) : std::string();
}

namespace {
std::string OutsideHome(const std::string& copy, const std::string& homeFolder, TGlobalTextProvider* texts) {
  return copy + ": " +
         GlobalTextOr(texts, "textMSG_ScadaOutsideHome", "the export path lies outside the home folder") + " " +
         homeFolder;
}
}  // namespace

std::string ScadaExportPathProblem(const std::string& exportPath, const std::string& homeFolder,
                                   TGlobalTextProvider* texts) {
  if (exportPath.empty()) return {};
  // For plant.txt the copies checked are plant.exp and plant.pub; the first problem found is
  // returned.
  for (const char* extension : {".exp", ".pub"}) {
    const std::string copy = ChangeFileExt(exportPath, extension);
    if (!homeFolder.empty() && !Inside(copy, homeFolder))
      return OutsideHome(copy, homeFolder, texts);
    std::error_code ec;
    if (fs::is_directory(copy, ec)) return copy + ": " + GlobalTextOr(texts, "textMSG_ScadaIsAFolder", "is a folder");
    // The nearest folder that is there must take the file (and the folders still missing).
    fs::path folder = fs::absolute(copy, ec).parent_path();
    while (!folder.empty() && !fs::exists(folder, ec) && folder != folder.parent_path()) folder = folder.parent_path();
    // The walk up stops at the first thing that exists, which may be a plain file in the middle of
    // the path.
    if (!fs::is_directory(folder, ec))
      return copy + ": " + GlobalTextOr(texts, "textMSG_ScadaIsNoFolder", "this is no folder:") + " " + folder.string();
    // Making a file in a folder takes both rights: write to add the entry, search to reach it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
      return copy + ": " + GlobalTextOr(texts, "textMSG_ScadaFolderNotWritable", "this folder cannot be written:") + " " +
             folder.string();
  }
  return {};
}

TScadaWriteResult WriteScadaFiles(const std::vector<std::string>& lines, const std::string& workFolder,
                                  const std::string& fileName, const std::string& exportPath,
                                  const std::string& extension, const std::string& homeFolder,
                                  TGlobalTextProvider* texts) {
  TScadaWriteResult result;
  const std::string text = ScadaFileText(lines);
  if (workFolder.empty()) {
    result.Ok = false;
    result.Failures.push_back(fileName + ": " + GlobalTextOr(texts, "textMSG_ScadaNoWorkFolder", "the work folder is unknown"));
    return result;
  }
  std::string work = workFolder;
  if (work.back() != '/') work += '/';
  // The work folder's copy is remade by every export and read at once (its checksum, the web set's
  // copy, which is flushed there), so it goes without a flush of its own; the user's copy is flushed.
  WriteOne(result, work + fileName, text, texts, false);
  // A failed work copy ends the export before the user's copy is touched.
  if (!result.Ok || exportPath.empty()) return result;
  const std::string copy = ChangeFileExt(exportPath, extension);
  // This test has to come before WriteOne, which would already create folders on the way. On
  // refusal Ok is false while Written still names the work copy, so a false Ok does not mean that
  // nothing was written.
  if (!homeFolder.empty() && !Inside(copy, homeFolder)) {
    result.Ok = false;
    result.Failures.push_back(OutsideHome(copy, homeFolder, texts));
    return result;
  }
  WriteOne(result, copy, text, texts, true);
  return result;
}
