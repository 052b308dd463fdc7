#pragma once
// The IO archive window's rows as a tab-separated text or a CSV file, in UTF-8.
#include <string>
#include <vector>

#include "deploy/exports/ExportOpenQuestion.h"

class TMemIniFile;

// A list row: its caption (date and time) and sub-items (the point's caption, the value).
struct TExportRow {
  std::string Caption;
  std::vector<std::string> SubItems;
};

class TExportIOLog {
 public:
  TExportIOLog(TGlobalTextProvider* language, const std::vector<TExportRow>* items, const TMemIniFile* globalIni,
               TExportAsker ask = {})
      : Language(language), Items(items), GlobalIni(globalIni), Ask(std::move(ask)) {}

  std::string GetFilter() const;
  // Index 1 text with tabs (".txt"), 2 CSV with the settings' separator (".csv").
  bool Export(const std::string& fileName, int filterIndex);
  bool ExportToTXT(const std::string& fileName);
  bool ExportToCSV(const std::string& fileName);
  const std::string& LastError() const { return FError; }
  const std::string& WrittenFile() const { return FWritten; }

  TGlobalTextProvider* Language;
  const std::vector<TExportRow>* Items;
  const TMemIniFile* GlobalIni;
  TExportAsker Ask;

 private:
  bool Write(const std::string& fileName, const std::string& separator, bool quote);
  std::string FError, FWritten;
};

// A CSV field as written: quoted, its quotes doubled, when it holds the separator, a quote or a
// line end; as it stands otherwise.
std::string CsvField(const std::string& text, const std::string& separator);
