/*
 * Holds the closing steps of an export: writing the file and offering to open it.
 */
#include "deploy/exports/ExportOpenQuestion.h"

#include "platform/FileIO.h"
#include "platform/Shell.h"

void OfferToOpenExport(const TExportAsker& ask, TGlobalTextProvider* language, const std::string& file) {
  // Capturing by reference is enough, since the callback runs before this call returns.
  OfferToOpenExport(ask, language, [&file] { return file; });
}

void OfferToOpenExport(const TExportAsker& ask, TGlobalTextProvider* language,
                       const std::function<std::string()>& makeTarget) {
  if (!ask) return;
  // The target is made only after a Yes. The result of opening is dropped, because the export
  // itself has already succeeded.
  if (ask(GlobalTextOr(language, GlobalKey("textMSG_ComfirmOnOpenFile"), "Přejete si otevřít exportovaný soubor?")))
    if (const std::string target = makeTarget(); !target.empty()) (void)ShellOpen(target);
}

bool WriteExportFile(const std::string& file, const std::string& content, std::string* error) {
  const std::string folder = ExtractFilePath(file);
  // A bare file name has no folder part, so nothing is created for it.
  if (!folder.empty() && !ForceDirectories(folder)) {
    if (error) *error = folder + ": the folder cannot be created";
    return false;
  }
  return WriteFileAtomic(file, content, error);
}
