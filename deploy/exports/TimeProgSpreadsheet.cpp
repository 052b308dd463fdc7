// The time programs as an OpenDocument spreadsheet, a sheet per program, packed in memory from the
// program's own minimal template.
#include <algorithm>
#include <cstdio>

#include "deploy/exports/ExportHtml.h"
#include "deploy/exports/ExportTimeProg.h"
#include "model/ValueFormat.h"
#include "platform/Archive.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Resources.h"

namespace {

constexpr const char* kDocumentStart =
    "<office:document-content"
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\""
    " xmlns:dr3d=\"urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0\""
    " xmlns:math=\"http://www.w3.org/1998/Math/MathML\""
    " xmlns:form=\"urn:oasis:names:tc:opendocument:xmlns:form:1.0\""
    " xmlns:script=\"urn:oasis:names:tc:opendocument:xmlns:script:1.0\""
    " xmlns:ooo=\"http://openoffice.org/2004/office\""
    " xmlns:ooow=\"http://openoffice.org/2004/writer\""
    " xmlns:oooc=\"http://openoffice.org/2004/calc\""
    " xmlns:dom=\"http://www.w3.org/2001/xml-events\""
    " xmlns:xforms=\"http://www.w3.org/2002/xforms\""
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " office:version=\"1.0\">";

// The last block, automatic-styles, is left open on purpose: ExportToODS adds the optional cell
// styles and then closes it.
constexpr const char* kHead[] = {
    "  <office:scripts/>",
    "  <office:font-face-decls>",
    "    <style:font-face style:name=\"Arial\" svg:font-family=\"Arial\" style:font-family-generic=\"swiss\" style:font-pitch=\"variable\"/>",
    "    <style:font-face style:name=\"Lucida Sans Unicode\" svg:font-family=\"&apos;Lucida Sans Unicode&apos;\" style:font-family-generic=\"system\" style:font-pitch=\"variable\"/>",
    "    <style:font-face style:name=\"Courier New\" svg:font-family=\"&apos;Courier New&apos;\" style:font-family-generic=\"modern\" style:font-pitch=\"fixed\"/>",
    "    <style:font-face style:name=\"Tahoma\" svg:font-family=\"Tahoma\" style:font-family-generic=\"system\" style:font-pitch=\"variable\"/>",
    "  </office:font-face-decls>",
    "  <office:automatic-styles>",
    "    <style:style style:name=\"co1\" style:family=\"table-column\">",
    "      <style:table-column-properties fo:break-before=\"auto\" style:column-width=\"2.267cm\"/>",
    "    </style:style>",
    "    <style:style style:name=\"ro1\" style:family=\"table-row\">",
    "      <style:table-row-properties style:row-height=\"0.453cm\" fo:break-before=\"auto\" style:use-optimal-row-height=\"true\"/>",
    "    </style:style>",
    "    <style:style style:name=\"ta1\" style:family=\"table\" style:master-page-name=\"Default\">",
    "      <style:table-properties table:display=\"true\" style:writing-mode=\"lr-tb\"/>",
    "    </style:style>"};

// The style names must match the ones ExportToODS gives to its cells; both are used only when the
// default format is on.
constexpr const char* kCellStyles[] = {
    "    <style:style style:name=\"cell_BOLD\" style:family=\"table-cell\" style:parent-style-name=\"Default\">",
    "      <style:text-properties fo:font-weight=\"bold\"/>",
    "    </style:style>",
    "    <style:style style:name=\"cell_CENTER\" style:family=\"table-cell\" style:parent-style-name=\"Default\">",
    "      <style:table-cell-properties style:text-align-source=\"fix\" style:repeat-content=\"false\"/>",
    "      <style:paragraph-properties fo:text-align=\"center\" fo:margin-left=\"0cm\"/>",
    "    </style:style>"};

// Pairs the name under which a template part is looked up in the program with its path inside the
// package.
struct TTemplateEntry {
  const char* Resource;
  const char* Name;
};
// Only the parts copied unchanged. "mimetype" is added separately because it has to come first,
// and content.xml because it is generated.
constexpr TTemplateEntry kTemplate[] = {{"templates/ods/manifest", "META-INF/manifest.xml"},
                                        {"templates/ods/styles", "styles.xml"},
                                        {"templates/ods/meta", "meta.xml"}};

}  // namespace

// The text is escaped but the style is inserted as it is, so it must be a plain style name. An
// empty style leaves the attribute out, and the cell takes the default look.
std::string OdsTextCell(std::string_view text, std::string_view style) {
  std::string cell = "<table:table-cell";
  if (!style.empty()) cell += " table:style-name=\"" + std::string(style) + "\"";
  return cell + " office:value-type=\"string\"><text:p>" + EscapeHtmlText(text) + "</text:p></table:table-cell>";
}

// The number is stored as formatted text, unit included, so the spreadsheet cannot calculate with
// it.
std::string OdsFormattedCell(const char* pattern, std::string_view style, double number) {
  return OdsTextCell(FormatFloat(pattern, number), style);
}

std::string OdsSheetName(const std::string& caption, std::vector<std::string>& taken) {
  std::string base = caption.empty() ? std::string("?") : caption;
  for (char& c : base)
    if (std::string_view("[]*?:/\\").find(c) != std::string_view::npos) c = '_';
  std::string name = base;
  // The number is added to the base, not to the previous attempt, so a third sheet gets "(3)"
  // rather than "(2) (3)".
  for (int n = 2; std::find(taken.begin(), taken.end(), name) != taken.end(); ++n)
    name = base + " (" + std::to_string(n) + ")";
  // The caller must pass the same list for all sheets of a document, or repeated names go
  // unnoticed.
  taken.push_back(name);
  return name;
}

// Builds the whole content.xml in memory, collects the template parts and writes the package last.
// A missing Ini or program list returns false with FError empty; the later failures in this method
// set a text.
bool TExportTimeProg::ExportToODS(const std::string& fileName) {
  FError.clear();
  if (!Ini || !Programs) return false;
  // The default format applies unless the setting is 0. Switched off, the style names are empty,
  // so the cells carry no reference to styles that the document does not define.
  const bool styled = Ini->ReadInteger("ODS", "UseDefaultFormat", 1) != 0;
  const std::string labelStyle = styled ? "cell_BOLD" : "", valueStyle = styled ? "cell_CENTER" : "";
  std::string doc;
  auto line = [&](std::string_view l) {
    doc += l;
    doc += "\r\n";
  };
  // Expects finished cell markup, as made by OdsTextCell; a plain string would go into the XML
  // unescaped.
  auto row = [&](const std::vector<std::string>& cells) {
    line("  <table:table-row table:style-name=\"ro1\">");
    for (const std::string& c : cells) line("    " + c);
    line("  </table:table-row>");
  };
  line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  line(kDocumentStart);
  for (const char* l : kHead) line(l);
  if (styled)
    for (const char* l : kCellStyles) line(l);
  line("  </office:automatic-styles>");
  line("  <office:body>");
  line("    <office:spreadsheet>");
  // Label key and index into SetPoints. The rows run from index 7 down to 0, so the position in
  // this table sets the order on the sheet, not the order in the program.
  static constexpr std::pair<const char*, int> kSetPoints[8] = {
      {"glbKlimMinimum", 7}, {"glbKlimUtlum", 6},  {"glbKlimNormal", 5}, {"glbKlimKomfort", 4},
      {"glbHeatKomfort", 3}, {"glbHeatNormal", 2}, {"glbHeatUtlum", 1},  {"glbHeatMinimum", 0}};
  std::vector<std::string> sheetNames;
  for (const TCasovyProgram* p : Written()) {
    // The name is made unique first and escaped afterwards, so names are compared as a user sees
    // them and the entities do not pass through the character replacement.
    line("<table:table table:name=\"" + EscapeHtmlText(OdsSheetName(p->Caption, sheetNames)) +
         "\" table:style-name=\"ta1\" table:print=\"false\">");
    if (p->Kind == tpTeplota) {
      for (const auto& [key, index] : kSetPoints)
        row({OdsTextCell(Global(key), labelStyle),
             OdsFormattedCell("%0.1f°C", valueStyle, p->SetPoints[static_cast<size_t>(index)])});
      // Two rows without cells separate the set points from the week table.
      for (int i = 0; i < 2; ++i) {
        line("  <table:table-row table:style-name=\"ro1\">");
        line("  </table:table-row>");
      }
    }
    // One row per weekday: the day's name, then the time of each switching point. The levels are
    // not written.
    if (p->Kind == tpTeplota || p->Kind == tpOnOff)
      for (int d = 0; d < 7; ++d) {
        std::vector<std::string> cells{OdsTextCell(DayNames[static_cast<size_t>(d)], labelStyle)};
        for (int j = 0; j < TimeProgPointsPerDay(p->Kind); ++j) {
          const TSwitchSlot& s = p->Days[static_cast<size_t>(d)][static_cast<size_t>(j)];
          // The two kinds keep their times in different fields of the same slot, so the kind has
          // to pick the field.
          const uint16_t t = p->Kind == tpOnOff ? s.OnOffTime : s.TempTime;
          char time[16];
          // Minute 390 gives "06:30". Even the largest 16-bit value, 65535, gives "1092:15", which
          // fits the buffer.
          std::snprintf(time, sizeof time, "%02i:%02i", t / 60, t % 60);
          cells.push_back(OdsTextCell(time, valueStyle));
        }
        row(cells);
      }
    if (p->Kind == tpSector) {
      // A month outside 1 to 12 gives an empty name, so the cell shows just the day and the dot;
      // the check also keeps the index inside MonthNames.
      auto month = [&](uint8_t m) { return m >= 1 && m <= 12 ? MonthNames[m - 1u] : std::string(); };
      row({OdsTextCell(Label("lblBegin"), ""),
           OdsTextCell(std::to_string(p->TimeSector[1]) + "." + month(p->TimeSector[2]), "")});
      row({OdsTextCell(Label("lblEnd"), ""),
           OdsTextCell(std::to_string(p->TimeSector[3]) + "." + month(p->TimeSector[4]), "")});
    }
    line("</table:table>");
  }
  line("    </office:spreadsheet>");
  line("  </office:body>");
  line("</office:document-content>");

  std::vector<TZipSource> entries;
  // All template parts are fetched before anything is created on disk, so a missing one leaves
  // neither a folder nor a partial package.
  const std::optional<std::string_view> mimetype = GetResource("templates/ods/mimetype");
  if (!mimetype) {
    FError = "the spreadsheet template is missing from the program";
    return false;
  }
  // "mimetype" first and uncompressed, so that readers can tell the package by its first bytes.
  entries.push_back({"mimetype", "", std::string(*mimetype), true});
  // The text is moved into the entry, so doc must not be used after this.
  entries.push_back({"content.xml", "", std::move(doc), false});
  for (const TTemplateEntry& t : kTemplate) {
    const std::optional<std::string_view> data = GetResource(t.Resource);
    if (!data) {
      FError = "the spreadsheet template is missing from the program";
      return false;
    }
    entries.push_back({t.Name, "", std::string(*data), false});
  }
  // A bare file name has no folder part, and then there is nothing to create.
  const std::string folder = ExtractFilePath(fileName);
  if (!folder.empty() && !ForceDirectories(folder)) {
    FError = folder + ": the folder cannot be created";
    return false;
  }
  return ZipCreate(fileName, entries, &FError);
}
