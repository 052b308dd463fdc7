/*
 * Writes the main cell of the three pages that are not drawn from a plan. The alarm and heating
 * pages register a variable per row with the maker and then describe one row inside a for-each
 * over the INPUT elements; a test on @INDEX picks the caption that belongs to the current one. The
 * events page registers nothing and writes a finished form per event. On the heating page the
 * script additionally replaces the state text at each refresh.
 */
#include "deploy/web/WebFixedPages.h"

#include "automation/Timeprograms.h"
#include "automation/Udalosti.h"
#include "automation/Vytapeni.h"
#include "deploy/web/WebMaker.h"
#include "deploy/web/WebObjects.h"
#include "deploy/web/WebProject.h"
#include "deploy/web/WebText.h"
#include "model/Hardware.h"

namespace {
std::string Str(int v) { return std::to_string(v); }
}  // namespace

void WriteUserEventsContent(TWebMaker& maker, const TWebProject& project) {
  std::string& s = maker.Style();
  const std::string button = EscapeHtmlAttribute(WebGlobalText(project, "web_Event_SUBMIT", "run"));
  // Without a project file the list is empty and the page shows an empty table.
  const TEventList events =
      project.ProjectFile.empty() ? TEventList() : MasterEvent_LoadAllFromFile(project.ProjectFile, false);
  s += "      <table>\n";
  for (const auto& event : events) {
    // A negative byte or bit means the event has no place in the controller's memory, so there is
    // no variable to post to.
    if (!event || !event->CanUseOnWWW || event->PosByte < 0 || event->PosBit < 0) continue;
    // Byte 12, bit 3 gives __R12.3, and the field below is then named __R12.3_BOOL_i, the same
    // name, type and format pattern that AddInput uses.
    const std::string v = "__R" + Str(event->PosByte) + "." + Str(event->PosBit);
    const std::string caption = EscapeHtml(event->Caption);
    s += "  <tr><td><FORM method=\"POST\">\n";
    s += "    <input type=\"hidden\" name=\"" + v + "_BOOL_i\" value=\"1\" />";
    // Exactly one of the two tests holds for a numeric level, so the row has one button: enabled
    // above level 0, disabled at 0 or below. The comparison signs are written as entities because
    // they stand in an XML document.
    s += "  <xsl:if test=\"0 &lt; /PLC/ACCESS/@USER_LEVEL\">\n";
    s += "    <td style=\"width:100px\"><input type=\"submit\" value=\"" + button + "\" /></td><td>" + caption +
         "</td>";
    s += "  </xsl:if>\n";
    s += "  <xsl:if test=\"0 &gt;= /PLC/ACCESS/@USER_LEVEL\">\n";
    s += "    <td style=\"width:100px\"><input type=\"submit\" value=\"" + button +
         "\" disabled=\"disabled\" /></td><td>" + caption + "</td>";
    s += "  </xsl:if>\n  </FORM></td></tr>\n";
  }
  s += "      </table>\n";
}

void WriteAlarmsContent(TWebMaker& maker, const TWebProject& project) {
  std::string& s = maker.Style();
  const std::string a1 = EscapeHtml(WebGlobalText(project, "web_ALARM", "alarm"));
  const std::string a2 = EscapeHtml(WebGlobalText(project, "web_LOCK", "lock"));
  const std::string a3 = EscapeHtml(WebGlobalText(project, "web_LOCKING", "locking"));
  const std::string a4 = EscapeHtml(WebGlobalText(project, "web_UNLOCK", "unlock"));
  s += "      <table>\n        <tr><td width=\"300px\">" + EscapeHtml(WebFormText(project, "frmIOSetup", "lvAlarmGroup0")) +
       "</td><td>" + EscapeHtml(WebFormText(project, "frmIOSetup", "lvAlarmGroup1")) + "</td></tr>\n";
  s += "        <tr><td colspan=\"2\"><hr/></td></tr>\n        <xsl:for-each select='PLC/INPUT'>\n"
       "    <tr style=\" \">\n      <td>\n";
  const THardware_Module* system = HW_FindModuleByType(project.Hardware, mtSystemModule);
  const TZarizeni* group = system ? system->Groups[4].get() : nullptr;
  // The group is found by its fixed place in the module, so its kind is checked before its points
  // are read as alarm groups.
  if (group && group->Kind == ikAG) {
    for (int i = 0; i < static_cast<int>(group->Points.size()); ++i) {
      const TIOZarizeni& point = group->Points[static_cast<size_t>(i)];
      // An absent point that has data is passed over and the search goes on, while the first point
      // without data ends the list. The order of the two tests matters only for their different
      // outcomes, skip and stop.
      if (point.Absent && point.Data.HasData()) continue;
      if (!point.Data.HasData()) break;
      TStructAdress own;
      if (!WriteWebValueName(group, i, &own, nullptr)) continue;
      const int n = maker.AddInput(own.VarName, own.TypeName, own.Format);
      // The test uses the index from AddInput, not i, because skipped points make them differ: if
      // point 0 is absent, point 1 gets index 0. Past the page's limit n is -1 and no caption is
      // written.
      if (n >= 0)
        s += "  <xsl:if test=\"@INDEX = '" + Str(n) + "'\">    " + EscapeHtml(point.Caption) + "  </xsl:if>\n";
    }
  }
  // The lowest set bit decides: 3 shows the alarm text, 6 the lock text, 4 the locking text and 0
  // the unlock text.
  s += "      </td><td>\n"
       "        <xsl:variable name=\"bit0\" select=\"@VALUE mod 2\"/>\n"
       "        <xsl:variable name=\"bit1\" select=\"floor(@VALUE div 2) mod 2\"/>\n"
       "        <xsl:variable name=\"bit2\" select=\"floor(@VALUE div 4) mod 2\"/>\n"
       "        <xsl:choose>\n"
       "          <xsl:when test=\"$bit0=1\">\n"
       "            <font style=\"color:red;font-weight: bold\">" + a1 + "</font>\n"
       "          </xsl:when>\n"
       "          <xsl:when test=\"$bit1=1\">\n"
       "            " + a2 + "\n"
       "          </xsl:when>\n"
       "          <xsl:when test=\"$bit2=1\">\n"
       "            " + a3 + "\n"
       "          </xsl:when>\n"
       "          <xsl:otherwise>\n"
       "            " + a4 + "\n"
       "          </xsl:otherwise>\n"
       "        </xsl:choose>\n"
       "      </td>\n    </tr>\n    </xsl:for-each>\n      </table>\n";
}

void WriteHeatingContent(TWebMaker& maker, TWebPage& page, const TWebProject& project) {
  // WriteHeatingStateTemplate reads this later in the same page; without it the call to the
  // template "heading" below would have no target.
  page.UsesHeadingTemplate = true;
  std::string& s = maker.Style();
  TOkruhVytapeniList zones;
  if (project.ProjectIni) OkruhVytapeni_LoadAllCaption(project.ProjectIni, &zones);
  s += "      <table>\n        <tr><td width=\"300px\">" +
       EscapeHtml(WebFormText(project, "frmIOSetup", "lvOkruhyVytapeni0")) + "</td><td>" +
       EscapeHtml(WebFormText(project, "frmIOSetup", "lvOkruhyVytapeni1")) + "</td></tr>\n";
  s += "        <tr><td colspan=\"2\"><hr/></td></tr>\n        <xsl:for-each select='PLC/INPUT' >\n"
       "    <tr style=\"  \">\n      <td>\n";
  std::vector<int> indexes;
  std::vector<std::string> unbuilt;
  for (const auto& item : zones) {
    // A zone without an object or without a matching time program gets no row at all, unlike one
    // whose program merely has no position yet.
    if (!item.Object || !project.TimePrograms) continue;
    const TCasovyProgram* program = TimeProg_FindByGUID(project.TimePrograms, item.Object->TimeProgram);
    if (!program) continue;
    if (program->Position[0] < 0) {
      // Not built into the program yet: a row without a live state, not register 194.
      unbuilt.push_back(item.Object->Caption);
      continue;
    }
    // The state lies 195 bytes past the program's start: position 10 gives __R205, listed as
    // __R205_USINT_i.
    const int n = maker.AddInput("__R" + Str(program->Position[0] + 195), "USINT", "i");
    if (n >= 0) {
      indexes.push_back(n);
      s += "  <xsl:if test=\"@INDEX = '" + Str(n) + "'\">" + EscapeHtml(item.Object->Caption) + "</xsl:if>\n";
    }
  }
  // The template fills the cell for the first view. The braces insert the index into the id, so
  // input 3 becomes TP43_A, the id under which the script below finds it.
  s += "      </td><td>\n"
       "        <DIV id=\"TP4{@INDEX}_A\" class=\"TP4_style\">"
       "        <xsl:call-template name=\"heading\">"
       "        <xsl:with-param name=\"Caption\" select=\"@VALUE\" />"
       "        </xsl:call-template>"
       "        </DIV>\n";
  for (int i : indexes) {
    // This lands inside ScriptOnReadyStateChange, which is still open while callbacks run, and
    // uses its xmldoc. item() counts from 0 in document order, which matches the indexes AddInput
    // hands out.
    maker.Script() += "\n      varInput = xmldoc.getElementsByTagName('INPUT').item(" + Str(i) + ");\n"
                      "      varInputValue = varInput.getAttribute(\"VALUE\");\n"
                      "      text = GetTP4Value(varInputValue);\n"
                      "      document.getElementById('TP4" + Str(i) + "_A').innerHTML = text;\n";
  }
  s += "      </td>\n    </tr>\n    </xsl:for-each>\n";
  // These rows have no INPUT behind them, so they stand after the for-each; inside it they would
  // be repeated for each input.
  for (const std::string& caption : unbuilt) s += "    <tr><td>" + EscapeHtml(caption) + "</td><td></td></tr>\n";
  s += "    </table>\n";
}
