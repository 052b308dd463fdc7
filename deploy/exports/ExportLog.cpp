#include "deploy/exports/ExportLog.h"

#include "platform/CodePage.h"
#include "platform/FileIO.h"

std::string TExportLog::GetFilter() const {
  return GlobalTextOr(Language, GlobalKey("extTXT"), "text soubor") + "|*.txt";
}

bool TExportLog::Export(const std::string& fileName, int filterIndex) {
  FError.clear();
  bool ok = false;
  if (filterIndex == 1) ok = ExportToTXT(ChangeFileExt(fileName, ".txt"));
  if (ok) OfferToOpenExport(Ask, Language, FWritten);
  return ok;
}

bool TExportLog::ExportToTXT(const std::string& fileName) {
  if (!Lines) return false;
  std::string content;
  for (const std::string& line : *Lines) {
    content += Utf8ToAnsi(line).Text;
    content += "\r\n";
  }
  if (!WriteExportFile(fileName, content, &FError)) return false;
  FWritten = fileName;
  return true;
}
