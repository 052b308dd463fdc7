/*
 * Writes time programs as an HTML page, a CSV file or an XML file with its stylesheet. Export
 * settles whether one program or all are meant, picks the writer by filter index and then offers
 * to open the result. The writers take their programs from Written, which applies Selected, and
 * read the switch points through PointTime and PointLevel, which choose the slot fields by program
 * kind. LevelText, LevelColorName, LevelModeCode and LevelColor each map the same level numbers,
 * so a new level has to be added to all of them.
 */
#include "deploy/exports/ExportTimeProg.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "common/CalendarNames.h"
#include "deploy/DeployFiles.h"
#include "deploy/exports/ExportHtml.h"
#include "deploy/exports/ExportIOLog.h"
#include "platform/DebugOut.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"
#include "platform/Resources.h"

namespace {

std::string F1(float v) { return FormatFixed(static_cast<double>(v), 1); }

// Takes minutes since midnight: 390 gives 390 / 60 = 6 and 390 % 60 = 30, so "06:30". The largest
// uint16_t gives "1092:15", which still fits the buffer.
std::string Time(uint16_t minutes) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02i:%02i", minutes / 60, minutes % 60);
  return buf;
}

// Nothing is checked here: callers keep day within 0 to 6 and j below TimeProgPointsPerDay of the
// program's kind.
const TSwitchSlot& Slot(const TCasovyProgram& p, int day, int j) {
  return p.Days[static_cast<size_t>(day)][static_cast<size_t>(j)];
}
// A slot has separate fields for switching and for temperature programs. Any kind but tpOnOff
// reads the temperature fields, so the writers test the kind before they ask.
uint16_t PointTime(const TCasovyProgram& p, int day, int j) {
  return p.Kind == tpOnOff ? Slot(p, day, j).OnOffTime : Slot(p, day, j).TempTime;
}
uint16_t PointLevel(const TCasovyProgram& p, int day, int j) {
  return p.Kind == tpOnOff ? Slot(p, day, j).OnOffValue : Slot(p, day, j).TempLevel;
}

// Set points in the order the documents list them: cooling minimum up to comfort, then heating
// comfort down to minimum. SetPoints holds heating minimum..comfort, then cooling comfort..minimum.
struct TSetPointLine {
  const char* HtmlKey;
  const char* CsvKey;
  const char* XmlName;
  // Place in SetPoints, so the order of the lines is free of the order of storage: the first line
  // reads SetPoints[7], the fifth SetPoints[3].
  int Index;
};
// The XML export has a padding array that runs parallel to these rows; a change of their order
// must be made there too.
constexpr TSetPointLine kSetPoints[8] = {
    {"glbKlimMinimum", "glbKlimMinimum", "KLIM_MIN", 7}, {"glbKlimUtlum", "glbKlimUtlum", "KLIM_UTL", 6},
    {"glbKlimNormal", "glbKlimNormal", "KLIM_NORM", 5},   {"glbKlimKomfort", "glbKlimKomfort", "KLIM_COM", 4},
    {"glbKomfort", "glbHeatKomfort", "HEAT_COM", 3},      {"glbNormal", "glbHeatNormal", "HEAT_NORM", 2},
    {"glbUtlum", "glbHeatUtlum", "HEAT_UTL", 1},          {"glbMinimum", "glbHeatMinimum", "HEAT_MIN", 0}};

// Logs how long a scope took: the constructor notes the start and the destructor writes the
// seconds, whichever return ends the scope. The name is kept as a pointer, so it has to live as
// long as the object, as a string literal does.
class TProfile {
 public:
  explicit TProfile(const char* name) : FName(name), FStart(std::chrono::steady_clock::now()) {
    DebugOut(std::string("{OXR} [PROFILER] START     ") + FName);
  }
  ~TProfile() {
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
    char buf[160];
    std::snprintf(buf, sizeof buf, "{OXR} [PROFILER] endtime   %s   %f", FName, s);
    DebugOut(buf);
  }

 private:
  const char* FName;
  std::chrono::steady_clock::time_point FStart;
};

}  // namespace

// Bounds the point index in the writers' loops, and so the number of columns in a day's line.
int TimeProgPointsPerDay(uint32_t kind) { return kind == tpOnOff ? 16 : 8; }

// Day and month names are read once, so they stay in the language given here. The leading :: calls
// the free function; without it the name would mean the member being initialised.
TExportTimeProg::TExportTimeProg(TGlobalTextProvider* language, TLabelTexts labels)
    : Language(language), Labels(std::move(labels)), MonthNames(::MonthNames(language)) {
  // Monday comes first because the writers use one index for DayNames and for the program's Days.
  const char* keys[7] = {GlobalKey("glbMonday"), GlobalKey("glbTuesday"), GlobalKey("glbWednesday"),
                         GlobalKey("glbThuersday"), GlobalKey("glbFriday"), GlobalKey("glbSaturday"),
                         GlobalKey("glbSunday")};
  for (size_t d = 0; d < 7; ++d) DayNames[d] = Global(keys[d]);
}

// The order of the pairs fixes the filter index, 1 for bmp up to 5 for xml. The extension table
// and the switch in Export follow the same order.
std::string TExportTimeProg::GetFilter() const {
  return Global(GlobalKey("extBitmap"), "bmp obrazek") + "|*.bmp|" + Global(GlobalKey("extHTML"), "html soubor") +
         "|*.html|" + Global(GlobalKey("extODS"), "Sešit OpenDocument") + "|*.ods|" +
         Global(GlobalKey("extCSV"), "formatovaný text") + "|*.csv|" + Global(GlobalKey("extXML"), "XML/XSL soubor") +
         "|*.xml";
}

// A temperature level counts only when it is exactly one of the four numbers; 60, for example,
// gives an empty text. For a switching program anything but 100 is off.
std::string TExportTimeProg::LevelText(uint32_t kind, uint16_t level) const {
  if (kind == tpTeplota) {
    switch (level) {
      case 100: return Global(GlobalKey("glbKomfort"));
      case 75: return Global(GlobalKey("glbNormal"));
      case 50: return Global(GlobalKey("glbUtlum"));
      case 25: return Global(GlobalKey("glbMinimum"));
      default: return {};
    }
  }
  if (kind == tpOnOff) return level == 100 ? Global(GlobalKey("lbON"), "zap") : Global(GlobalKey("lbOFF"), "vyp");
  return {};
}

// Colours of the words in the HTML table. They are not those of LevelColor: level 100 is red here
// and dark green there.
const char* TExportTimeProg::LevelColorName(uint32_t kind, uint16_t level) {
  if (kind == tpTeplota) return level == 100 ? "red" : level == 75 ? "green" : level == 50 ? "blue" : "black";
  if (kind == tpOnOff) return level == 100 ? "red" : "black";
  return "black";
}

// The codes match the MODE_ names that ExportToXML lists in its LANG block, where each gets its
// text; a code changed here must change there as well.
const char* TExportTimeProg::LevelModeCode(uint32_t kind, uint16_t level) {
  if (kind == tpTeplota)
    return level == 100 ? "MODE_COM" : level == 75 ? "MODE_NORM" : level == 50 ? "MODE_UTL" : level == 25 ? "MODE_MIN" : "";
  if (kind == tpOnOff) return level == 100 ? "MODE_ON" : "MODE_OFF";
  return "";
}

// On shares its colour with level 100 and off with level 25; a temperature level outside the four
// is black.
QColor TExportTimeProg::LevelColor(uint32_t kind, uint16_t level) {
  if (kind == tpTeplota) {
    switch (level) {
      case 25: return QColor(255, 170, 170);
      case 50: return QColor(0, 255, 255);
      case 75: return QColor(0, 255, 0);
      case 100: return QColor(0, 128, 0);
      default: return Qt::black;
    }
  }
  if (kind == tpOnOff) return level == 100 ? QColor(0, 128, 0) : QColor(255, 170, 170);
  return Qt::black;
}

// The pointers belong to the items of Programs and hold only while those objects live. With
// Selected null all programs with an object are returned; with a Selected that is not in the list
// the result is empty.
std::vector<const TCasovyProgram*> TExportTimeProg::Written() const {
  std::vector<const TCasovyProgram*> out;
  if (!Programs) return out;
  for (const TTimeProgItem& item : *Programs)
    if (item.Object && (!Selected || Selected == item.Object.get())) out.push_back(item.Object.get());
  return out;
}

bool TExportTimeProg::Export(const std::string& fileName, int filterIndex) {
  FError.clear();
  // A preview skips the question, the extension and the offer to open: the name is used as given.
  if (Preview) return ExportToBMP(fileName);
  const std::string caption = Label(FormName);
  const TExportChoice choice =
      AskAll ? AskAll(Global(GlobalKey("textMSG_ComfirmOnSaveAllTimePrograms")), caption) : TExportChoice::Cancel;
  if (choice == TExportChoice::Cancel) return false;
  // Clearing Selected makes Written return the whole list. The member stays cleared after the
  // call; another answer than Yes or Cancel keeps the selection.
  if (choice == TExportChoice::Yes) Selected = nullptr;
  static constexpr const char* kExtensions[] = {".bmp", ".html", ".ods", ".csv", ".xml"};
  // Has to come before the table is read, as index 1 takes entry 0 and index 5 the last one.
  if (filterIndex < 1 || filterIndex > 5) return false;
  const std::string file = ChangeFileExt(fileName, kExtensions[filterIndex - 1]);
  bool ok = false;
  switch (filterIndex) {
    case 1: ok = ExportToBMP(file); break;
    case 2: ok = ExportToHTML(file); break;
    case 3: ok = ExportToODS(file); break;
    case 4: ok = ExportToCSV(file); break;
    case 5: ok = ExportToXML(file); break;
  }
  if (ok && filterIndex == 5)
    OfferToOpenExport(AskOpen, Language, [this, &file] { return XmlView(file); });
  else if (ok)
    OfferToOpenExport(AskOpen, Language, file);
  return ok;
}

std::string TExportTimeProg::XmlView(const std::string& xmlFile) {
  // A browser refuses the stylesheet beside a file it opened from disk and shows a blank page:
  // the open offer shows the same programs as the HTML export, in a work folder of its own.
  const std::string folder = WorkFolder("VIEW");
  // Without a work folder, or when the page cannot be written, the XML file itself is opened.
  if (folder.empty()) return xmlFile;
  const std::string view = folder + ChangeFileExt(ExtractFileName(xmlFile), ".html");
  // The export has succeeded by now; a failed view must not leave its own reason in FError, so the
  // earlier text is put back.
  const std::string error = FError;
  if (ExportToHTML(view)) return view;
  FError = error;
  return xmlFile;
}

bool TExportTimeProg::ExportToHTML(const std::string& fileName) {
  if (!Ini || !Programs) return false;
  TProfile profile("TExportTimeProg::ExportToHTML");
  auto H = [](std::string_view s) { return EscapeHtmlText(s); };
  std::string out = ExportHtmlHead(Ini, TExportCellAlign::Centre);
  auto line = [&](const std::string& l) { out += l + "\r\n"; };
  for (const TCasovyProgram* p : Written()) {
    line("  <H2>" + H(p->Caption) + "</H2>");
    if (p->Kind == tpTeplota) {
      for (const TSetPointLine& s : kSetPoints)
        line("    " + H(Global(s.HtmlKey)) + " : " + F1(p->SetPoints[static_cast<size_t>(s.Index)]) + "°C<br>");
      line("    <br>");
    }
    if (p->Kind == tpTeplota || p->Kind == tpOnOff) {
      line("    <table border='1'>");
      for (int d = 0; d < 7; ++d) {
        line("    <tr><td><b>" + H(DayNames[static_cast<size_t>(d)]) + "</b></td>");
        // A row has 8 cells for a temperature program and 16 for a switching one, each with the
        // time above the coloured level text.
        for (int j = 0; j < TimeProgPointsPerDay(p->Kind); ++j) {
          const uint16_t level = PointLevel(*p, d, j);
          line("    <td>" + Time(PointTime(*p, d, j)) + "<BR><font color=\"" + LevelColorName(p->Kind, level) +
               "\"><strong>" + H(LevelText(p->Kind, level)) + "</strong></font></td>");
        }
        line("    </tr>");
      }
      line("    </table>");
    }
    if (p->Kind == tpSector) {
      // Months count from 1 and the names from 0, so 4 reads MonthNames[3]. A value of 0 or above
      // 12 gives an empty name instead of a read outside the array.
      auto month = [&](uint8_t m) { return m >= 1 && m <= 12 ? MonthNames[m - 1u] : std::string(); };
      // Entries 1 and 2 are the day and month of the beginning, 3 and 4 those of the end.
      out += H(Label("lblBegin")) + " : " + std::to_string(p->TimeSector[1]) + "." + H(month(p->TimeSector[2])) + "<br>";
      out += H(Label("lblEnd")) + " : " + std::to_string(p->TimeSector[3]) + "." + H(month(p->TimeSector[4])) + "<br>";
    }
  }
  out += ExportHtmlTail();
  return WriteExportFile(fileName, out, &FError);
}

bool TExportTimeProg::ExportToCSV(const std::string& fileName) {
  if (!Ini || !Programs) return false;
  TProfile profile("TExportTimeProg::ExportToCSV");
  const std::string s = Ini->ReadString("CSV", "Separator", ",");
  auto C = [&](const std::string& t) { return CsvField(t, s); };
  // Cooling runs as in kSetPoints, but heating goes from minimum up to comfort. The two arrays are
  // read with the same index: entry 4, the heating minimum, takes SetPoints[0].
  static constexpr const char* kCsvOrder[8] = {"glbKlimMinimum", "glbKlimUtlum", "glbKlimNormal", "glbKlimKomfort",
                                               "glbHeatMinimum", "glbHeatUtlum", "glbHeatNormal", "glbHeatKomfort"};
  static constexpr int kCsvIndex[8] = {7, 6, 5, 4, 0, 1, 2, 3};
  std::string out;
  for (const TCasovyProgram* p : Written()) {
    out += C(p->Caption) + "\r\n";
    if (p->Kind == tpTeplota)
      for (int i = 0; i < 8; ++i)
        out += C(Global(kCsvOrder[i])) + s + F1(p->SetPoints[static_cast<size_t>(kCsvIndex[i])]) + "°C\r\n";
    if (p->Kind == tpTeplota || p->Kind == tpOnOff)
      for (int d = 0; d < 7; ++d) {
        out += C(DayNames[static_cast<size_t>(d)]);
        // Each point adds two fields, so a day's line has 1 + 2 * 8 = 17 fields for a temperature
        // program and 1 + 2 * 16 = 33 for a switching one.
        for (int j = 0; j < TimeProgPointsPerDay(p->Kind); ++j)
          out += s + Time(PointTime(*p, d, j)) + s + C(LevelText(p->Kind, PointLevel(*p, d, j)));
        out += "\r\n";
      }
    if (p->Kind == tpSector) {
      auto month = [&](uint8_t m) { return m >= 1 && m <= 12 ? MonthNames[m - 1u] : std::string(); };
      out += C(std::to_string(p->TimeSector[1]) + "." + month(p->TimeSector[2])) + s +
             C(std::to_string(p->TimeSector[3]) + "." + month(p->TimeSector[4]));
    }
    // The sector line has no line end of its own and gets it here; what is left over sets the
    // programs apart by blank lines.
    out += "\r\n\r\n";
  }
  return WriteExportFile(fileName, out, &FError);
}

bool TExportTimeProg::ExportToXML(const std::string& fileName) {
  if (!Ini || !Programs) return false;
  TProfile profile("TExportTimeProg::ExportToXML");
  const std::optional<std::string_view> xsl = GetResource("templates/TIMEPROG_XSL");
  // The stylesheet goes first, beside the XML and under the fixed name that its second line refers
  // to. If it cannot be written, no XML file is made.
  if (!xsl || !WriteExportFile(ExtractFilePath(fileName) + "timeprog.xsl", std::string(*xsl), &FError)) {
    // A failed write has left its reason already; this text is for the case without one, such as a
    // resource that was not found.
    if (FError.empty()) FError = "the stylesheet is missing from the program";
    return false;
  }
  auto X = [](std::string_view t) { return EscapeHtmlText(t); };
  std::string out;
  auto line = [&](const std::string& l) { out += l + "\r\n"; };
  line("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
  line("<?xml-stylesheet type=\"text/xsl\" href=\"timeprog.xsl\" version=\"1.0\"?>");
  line("<PROG_LIST>");
  line("  <LANG>");
  // Each name carries its own closing quote and the blanks that line up the value attributes. A
  // new entry needs both, since the loop adds neither.
  const std::pair<const char*, std::string> items[] = {
      {"KLIM_MIN\"  ", Global(GlobalKey("glbKlimMinimum"))}, {"KLIM_UTL\"  ", Global(GlobalKey("glbKlimUtlum"))},
      {"KLIM_NORM\" ", Global(GlobalKey("glbKlimNormal"))},  {"KLIM_COM\"  ", Global(GlobalKey("glbKlimKomfort"))},
      {"HEAT_COM\"  ", Global(GlobalKey("glbHeatKomfort"))}, {"HEAT_NORM\" ", Global(GlobalKey("glbHeatNormal"))},
      {"HEAT_UTL\"  ", Global(GlobalKey("glbHeatUtlum"))},   {"HEAT_MIN\"  ", Global(GlobalKey("glbHeatMinimum"))},
      {"MODE_MIN\"  ", Global(GlobalKey("glbMinimum"))},     {"MODE_UTL\"  ", Global(GlobalKey("glbUtlum"))},
      {"MODE_NORM\" ", Global(GlobalKey("glbNormal"))},      {"MODE_COM\"  ", Global(GlobalKey("glbKomfort"))},
      {"MODE_ON\"   ", Global(GlobalKey("lbON"), "zap")},    {"MODE_OFF\"  ", Global(GlobalKey("lbOFF"), "vyp")}};
  for (const auto& [name, text] : items) line(std::string("    <ITEM name=\"") + name + "value=\"" + X(text) + "\" />");
  for (int d = 0; d < 7; ++d)
    line("    <DAY  index=\"" + std::to_string(d) + "\"     value=\"" + X(DayNames[static_cast<size_t>(d)]) + "\" />");
  line("  </LANG>");
  for (const TCasovyProgram* p : Written()) {
    line("  <PRG name=\"" + X(p->Caption) + "\" prgtype=\"" + std::to_string(p->Kind) + "\">");
    if (p->Kind == tpTeplota) {
      // One entry per row of kSetPoints, in the same order: the longer _NORM names get one blank
      // and the others two.
      static constexpr const char* kPad[8] = {"  ", "  ", " ", "  ", "  ", " ", "  ", "  "};
      for (int i = 0; i < 8; ++i)
        line(std::string("    <SET type=\"") + kSetPoints[i].XmlName + "\"" + kPad[i] + "value=\"" +
             F1(p->SetPoints[static_cast<size_t>(kSetPoints[i].Index)]) + "\" />");
    }
    if (p->Kind == tpTeplota || p->Kind == tpOnOff)
      for (int d = 0; d < 7; ++d) {
        line("    <DAY index=\"" + std::to_string(d) + "\">");
        for (int j = 0; j < TimeProgPointsPerDay(p->Kind); ++j) {
          // The raw number goes into pct beside the mode code, so a temperature level that has no
          // code is still visible in the file.
          const uint16_t level = PointLevel(*p, d, j);
          line("      <ITEM time=\"" + Time(PointTime(*p, d, j)) + "\" prgtype=\"" + std::to_string(p->Kind) +
               "\" mode=\"" + LevelModeCode(p->Kind, level) + "\" pct=\"" + std::to_string(level) + "\"/>");
        }
        line("    </DAY>");
      }
    if (p->Kind == tpSector) {
      // The month is written as its number, without the range check and the name lookup of the
      // HTML and CSV exports.
      line("  <ITEM type=\"START\" day=\"" + std::to_string(p->TimeSector[1]) + "\" month=\"" +
           std::to_string(p->TimeSector[2]) + "\" />");
      line("  <ITEM type=\"END\" day=\"" + std::to_string(p->TimeSector[3]) + "\" month=\"" +
           std::to_string(p->TimeSector[4]) + "\" />");
    }
    line("  </PRG>");
  }
  line("</PROG_LIST>");
  return WriteExportFile(fileName, out, &FError);
}
