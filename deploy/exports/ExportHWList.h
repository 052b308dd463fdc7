#pragma once
// The project's hardware as one HTML page for printing: a table per module with its address, its
// groups and points and each point's main parameters and events, then the heating circuits.
#include <functional>
#include <string>
#include <string_view>

#include "automation/Udalosti.h"
#include "deploy/exports/ExportOpenQuestion.h"
#include "model/HardwareServices.h"

class TMemIniFile;

// A window's label text by section and key, empty when the language has none.
using TLabelTexts = std::function<std::string(std::string_view section, std::string_view key)>;

class TExportHWList {
 public:
  TExportHWList(TGlobalTextProvider* language, const THardwareList* modules, TEventList* events)
      : Language(language), Modules(modules), Events(events) {}

  std::string GetFilter() const;
  bool Export(const std::string& fileName, int filterIndex);
  bool ExportToHTML(const std::string& fileName);
  // The page itself.
  std::string MakeHTML() const;
  const std::string& LastError() const { return FError; }

  TGlobalTextProvider* Language;
  const THardwareList* Modules;
  TEventList* Events;
  TLabelTexts Labels;                      // labels of the IO editor and the device manager
  const TMemIniFile* ProjectIni = nullptr;  // the heating circuits; its file names the time programs
  const TMemIniFile* GlobalIni = nullptr;   // HTML/Font, HTML/Size
  TExportAsker Ask;

 private:
  std::string FError;
};
