#pragma once
// The project's week time programs as a picture, an HTML page, a spreadsheet, a CSV text or an XML
// file with its stylesheet; and one program's chart for the editor's preview.
#include <QColor>
#include <QImage>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "automation/Timeprograms.h"
#include "deploy/exports/ExportHWList.h"
#include "deploy/exports/ExportOpenQuestion.h"

class TMemIniFile;

enum class TExportChoice { Yes, No, Cancel };

class TExportTimeProg {
 public:
  explicit TExportTimeProg(TGlobalTextProvider* language, TLabelTexts labels = {});

  TGlobalTextProvider* Language;
  TLabelTexts Labels;  // the calling window's section texts (caption, lblBegin, lblEnd)
  std::array<std::string, 7> DayNames;     // Monday first
  std::array<std::string, 12> MonthNames;  // the language's names (not the locale's), January first
  const TTimeProgList* Programs = nullptr;
  const TCasovyProgram* Selected = nullptr;  // null: every program
  const TMemIniFile* Ini = nullptr;          // the global settings
  std::string FormName = "frmTimePrograms";
  bool Preview = false;
  // "Export all time programs?" with Yes, No and Cancel; empty: Cancel.
  std::function<TExportChoice(const std::string& question, const std::string& caption)> AskAll;
  TExportAsker AskOpen;
  // Shows the preview picture (the editor opens its image preview); empty: nothing is shown.
  std::function<void(const QImage&)> ShowPreview;

  std::string GetFilter() const;
  // 1 picture, 2 HTML, 3 spreadsheet, 4 CSV, 5 XML; true when a file was written.
  bool Export(const std::string& fileName, int filterIndex);
  bool ExportToHTML(const std::string& fileName);
  bool ExportToCSV(const std::string& fileName);
  bool ExportToXML(const std::string& fileName);
  bool ExportToBMP(const std::string& fileName);
  bool ExportToODS(const std::string& fileName);
  const std::string& LastError() const { return FError; }

  std::string LevelText(uint32_t kind, uint16_t level) const;
  static const char* LevelColorName(uint32_t kind, uint16_t level);
  static const char* LevelModeCode(uint32_t kind, uint16_t level);
  static QColor LevelColor(uint32_t kind, uint16_t level);

  // One program's chart; a null image for a null program.
  QImage DrawChart(const TCasovyProgram* program) const;
  // The charts of the programs written, stacked into one picture; null with the reason in *error
  // when it would be too high to draw.
  QImage StackedCharts(std::string* error) const;

 private:
  std::vector<const TCasovyProgram*> Written() const;
  // What the open offer of an XML export opens: the programs as a page (xmlFile when it fails).
  std::string XmlView(const std::string& xmlFile);
  std::string Global(const char* key, const char* def = "") const { return GlobalTextOr(Language, key, def); }
  std::string Label(std::string_view key) const { return Labels ? Labels(FormName, key) : std::string(); }
  mutable std::string FError;
};

// A spreadsheet cell of one text (escaped), with the style when one is named.
std::string OdsTextCell(std::string_view text, std::string_view style);
// The number formatted by the pattern, as a text cell.
std::string OdsFormattedCell(const char* pattern, std::string_view style, double number);
// A sheet name the format accepts, unique among those given: []*?:/\ become "_", a repeated name
// gets " (2)", " (3)", ...
std::string OdsSheetName(const std::string& caption, std::vector<std::string>& taken);

// Points a day uses: 8 for a temperature program, 16 for an on/off program.
int TimeProgPointsPerDay(uint32_t kind);
