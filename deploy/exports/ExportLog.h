#pragma once
// The event-log viewer's lines as a text file in UTF-8 (as every export), one line each, or as a CSV
// file of dates and texts in UTF-8.
#include <string>
#include <vector>

#include "deploy/exports/ExportOpenQuestion.h"

class TExportLog {
 public:
  TExportLog(TGlobalTextProvider* language, const std::vector<std::string>* lines, TExportAsker ask = {})
      : Language(language), Lines(lines), Ask(std::move(ask)) {}

  std::string GetFilter() const;
  // Index 1: the text file (extension ".txt"). On success the open question follows.
  bool Export(const std::string& fileName, int filterIndex);
  bool ExportToTXT(const std::string& fileName);
  // The lines as two fields, the date and the text (split at the four blanks between them), in
  // UTF-8; the open question follows as for the text file.
  bool ExportToCSV(const std::string& fileName, const std::string& separator);
  const std::string& LastError() const { return FError; }
  const std::string& WrittenFile() const { return FWritten; }

  TGlobalTextProvider* Language;
  const std::vector<std::string>* Lines;
  TExportAsker Ask;

 private:
  std::string FError, FWritten;
};
