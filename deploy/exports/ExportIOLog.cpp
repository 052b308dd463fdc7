/*
 * Writes archive rows as lines of three fields, the caption and the first two sub-items. The text
 * and CSV exports share Write and differ in the separator and in quoting. After a successful write
 * the name is kept in FWritten, which Export passes to the open question.
 */
#include "deploy/exports/ExportIOLog.h"

#include "platform/FileIO.h"
#include "platform/IniFile.h"

// With a comma as separator, a,"b becomes "a,""b". The empty separator is tested first because
// find would report it in any text, and every field would then be quoted.
std::string CsvField(const std::string& text, const std::string& separator) {
  const bool needs = (!separator.empty() && text.find(separator) != std::string::npos) ||
                     text.find_first_of("\"\r\n") != std::string::npos;
  if (!needs) return text;
  std::string q = "\"";
  for (char c : text) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

std::string TExportIOLog::GetFilter() const {
  return GlobalTextOr(Language, GlobalKey("extTXT"), "textový soubor") + "|*.txt|" +
         GlobalTextOr(Language, GlobalKey("extCSV"), "formatovaný text") + "|*.csv";
}

bool TExportIOLog::Export(const std::string& fileName, int filterIndex) {
  FError.clear();
  bool ok = false;
  // The extension follows the filter index and replaces the one in fileName.
  if (filterIndex == 1) ok = ExportToTXT(ChangeFileExt(fileName, ".txt"));
  if (filterIndex == 2) ok = ExportToCSV(ChangeFileExt(fileName, ".csv"));
  if (ok) OfferToOpenExport(Ask, Language, FWritten);
  return ok;
}

bool TExportIOLog::ExportToTXT(const std::string& fileName) { return Write(fileName, "\t", false); }

bool TExportIOLog::ExportToCSV(const std::string& fileName) {
  if (!GlobalIni) return false;
  return Write(fileName, GlobalIni->ReadString("CSV", "Separator", ","), true);
}

bool TExportIOLog::Write(const std::string& fileName, const std::string& separator, bool quote) {
  if (!GlobalIni || !Items) return false;
  auto field = [&](const std::string& s) { return quote ? CsvField(s, separator) : s; };
  std::string content;
  for (const TExportRow& row : *Items) {
    // A row without both sub-items ends the file there, as the list it came from ends.
    if (row.SubItems.size() < 2) break;
    content += field(row.Caption) + separator + field(row.SubItems[0]) + separator + field(row.SubItems[1]) + "\r\n";
  }
  if (!WriteExportFile(fileName, content, &FError)) return false;
  // Set only after the write succeeded; a failed one keeps the earlier name.
  FWritten = fileName;
  return true;
}
