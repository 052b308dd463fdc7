/*
 * Writes the log lines to a file, either as they stand or split into two CSV fields. Export serves
 * the text file and asks about opening it; ExportToCSV is a separate entry that sets its extension
 * and asks by itself.
 */
#include "deploy/exports/ExportLog.h"

#include "deploy/exports/ExportIOLog.h"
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
  // UTF-8 like every other export, the archive's text file too.
  for (const std::string& line : *Lines) {
    content += line;
    content += "\r\n";
  }
  if (!WriteExportFile(fileName, content, &FError)) return false;
  FWritten = fileName;
  return true;
}

bool TExportLog::ExportToCSV(const std::string& fileName, const std::string& separator) {
  FError.clear();
  if (!Lines) return false;
  constexpr std::string_view kGap = "    ";
  std::string content;
  for (const std::string& line : *Lines) {
    // The first run of four blanks divides the line: "10:00    Door    open" gives "10:00" and
    // "Door    open", as later gaps stay in the text. A line without a gap goes whole into the
    // first field and the second stays empty.
    const std::size_t gap = line.find(kGap);
    const std::string date = gap == std::string::npos ? line : line.substr(0, gap);
    const std::string text = gap == std::string::npos ? std::string() : line.substr(gap + kGap.size());
    content += CsvField(date, separator) + separator + CsvField(text, separator) + "\r\n";
  }
  const std::string file = ChangeFileExt(fileName, ".csv");
  if (!WriteExportFile(file, content, &FError)) return false;
  FWritten = file;
  OfferToOpenExport(Ask, Language, FWritten);
  return true;
}
