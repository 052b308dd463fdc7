/*
 * Turns the object sections of a plan file into page markup and refresh script. WritePlanObjects
 * reads a section into a TObjectRecord, works out its styles and looks up its hardware group.
 * WriteWebValueName then gives the variable name that is registered with the maker. The index that
 * comes back ties the templated markup, chosen by @INDEX, to the script that later reads the INPUT
 * at the same position. Objects without such an index go mainly to the plain part, where heating
 * programs and function block bits may still supply a command or a state text.
 */
#include "deploy/web/WebObjects.h"

#include <charconv>
#include <vector>

#include "common/Functions.h"
#include "deploy/web/HeatingStateScripts.h"
#include "deploy/web/WebColor.h"
#include "deploy/web/WebMaker.h"
#include "deploy/web/WebProject.h"
#include "deploy/web/WebText.h"
#include "model/FBType.h"
#include "model/Hardware.h"
#include "plans/HeatStates.h"
#include "plans/PlanObjectType.h"
#include "plans/PlanRender.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"

namespace {
std::string Str(int v) { return std::to_string(v); }

// Kinds whose objects get a click handler and the hidden INPUT with the value to send. For other
// kinds the page just displays the value.
bool IsWritableKind(int kind) { return kind == ikDI || kind == ikDO || kind == ikAO; }

std::string AreaPrefix(int area) {
  switch (area) {
    case paX: return "__X";
    case paY: return "__Y";
    case paS: return "__S";
    case paR: return "__R";
    default: return {};
  }
}

// An element id made of the section name: letters, digits and "_" only, so that it is safe in an
// attribute and in a script string.
std::string ElementId(std::string_view section) {
  // The prefix keeps an id from starting with a digit. Replacement goes byte by byte, so a
  // two-byte character becomes two underscores.
  std::string id = "ID_";
  for (char c : section) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    id += plain ? c : '_';
  }
  return id;
}

// Parses up to ten numbers separated by semicolons. A field that is empty or not wholly a number
// keeps its default, which is 15 at position 4 and 0 elsewhere. For example "1;;x;2" gives 1, 0,
// 0, 2, 15 and then five zeros. The result has ten entries for any input, so callers index 0 to 9
// without checking.
std::vector<int> FontPositions(std::string_view font) {
  std::vector<int> values = {0, 0, 0, 0, 15, 0, 0, 0, 0, 0};
  size_t i = 0, start = 0;
  while (i < values.size() && start <= font.size()) {
    size_t end = font.find(';', start);
    if (end == std::string_view::npos) end = font.size();
    std::string_view part = font.substr(start, end - start);
    int v = 0;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (ec == std::errc() && p == part.data() + part.size() && !part.empty()) values[i] = v;
    ++i;
    start = end + 1;
  }
  return values;
}

// Gives the middle part of the picture file name for types that have an off and an on picture. An
// empty result tells the caller that there is no such pair.
std::string_view PictureWord(int type) {
  switch (type) {
    case otBulb: return "LAMP";
    case otFan: return "FAN";
    case otFlourtube: return "FLTB";
    case otPIR: return "PIR";
    case otOutput: return "OUT";
    case otSwitch: return "SWCH";
    case otDoor: return "DOOR";
    default: return {};
  }
}

// Null means that the project has no programs, the object names none, or none matches. The callers
// then write the object without its program's variable.
const TCasovyProgram* FindProgram(const TWebProject& project, const std::string& guid) {
  if (!project.TimePrograms || guid.empty()) return nullptr;
  return TimeProg_FindByGUID(project.TimePrograms, guid);
}

// The state lies 195 above the program's first position, so position 1000 gives "__R1195". Callers
// first check that the position is not -1.
std::string HeatStateVariable(const TCasovyProgram& program) { return "__R" + Str(program.Position[0] + 195); }

// One object section with defaults filled in. Font is empty until ReadRecord sets it to ten
// entries, and WritePlanObjects later shifts Top and Height when a value is shown.
struct TObjectRecord {
  int Type = 1;
  bool ShowValue = false;
  bool UserPosValue = false;
  int EventActionType = 0;
  std::vector<int> Font;
  std::string TxtOn, TxtOff, Guid, Http, Caption;
  bool Enabled = true;
  int Top = 50, Left = 50, Width = 32, Height = 32;
  TIOAddress Address;
  bool NegLogic = false;
};

TObjectRecord ReadRecord(const TMemIniFile& plan, const std::string& s) {
  TObjectRecord r;
  r.Type = plan.ReadInteger(s, "Type", 1);
  // The default of ShowValue depends on the type, so Type has to be read first. An explicit
  // ShowValue in the plan still wins.
  const bool valueByDefault = r.Type == otBulb || r.Type == otThermo || r.Type == otFlourtube || r.Type == otFan;
  r.ShowValue = plan.ReadInteger(s, "ShowValue", valueByDefault ? 1 : 0) != 0;
  r.UserPosValue = plan.ReadInteger(s, "UserPosValue", 0) != 0;
  r.EventActionType = plan.ReadInteger(s, "EventActionType", 0);
  // The default text has six fields, which leaves positions 6 to 9, the bold, italic, line-through
  // and underline switches, at 0.
  r.Font = FontPositions(plan.ReadString(s, "FONT", "0;0;0;0;15;0"));
  r.TxtOn = plan.ReadString(s, "TXT_ON", "");
  r.TxtOff = plan.ReadString(s, "TXT_OFF", "");
  r.Enabled = plan.ReadInteger(s, "ENABLED", 1) != 0;
  r.Top = plan.ReadInteger(s, "Top", 50);
  r.Left = plan.ReadInteger(s, "Left", 50);
  r.Width = plan.ReadInteger(s, "Width", 32);
  r.Height = plan.ReadInteger(s, "Height", 32);
  // The plan file keeps these two in the code page, the pages are UTF-8.
  r.Guid = AnsiToUtf8(plan.ReadString(s, "GUID", "")).Text;
  r.Http = AnsiToUtf8(plan.ReadString(s, "HTTP", "")).Text;
  r.Caption = plan.ReadString(s, "Caption", "");
  r.Address = TIOAddress::FromFileValue(plan.ReadInteger(s, "Address", -1));
  // Inverted logic is taken from the plan for these two types alone; for other types the key is
  // ignored.
  r.NegLogic = (r.Type == otPIR || r.Type == otDoor) && plan.ReadInteger(s, "NEGLOGIC", 0) != 0;
  return r;
}

// The click text goes in as a complete attribute, and the "_IMG" ending must match the id that the
// refresh script looks up to change the picture.
std::string ImgLine(const std::string& click, const std::string& id, const std::string& picture, int h, int w,
                    const std::string& style) {
  return "    <img " + click + " id=\"" + id + "_IMG\" src=\"" + picture + "\" alt=\"\" border=\"0\" height=\"" +
         Str(h) + "\" width=\"" + Str(w) + "\" style=\"" + style + "\" />\n";
}
}  // namespace

// The name's form follows the group's kind. With FBAddress 100 in area paR an ikAG point is
// "__R126", point 3 of an ikDI group at address 10 in paX is "__X10.3", and point 2 of a REAL
// group at address 20 lies at 28, four bytes per point. On false neither output is touched.
bool WriteWebValueName(const TZarizeni* group, int i, TStructAdress* own, TStructAdress* write) {
  if (!group || i < 0 || i >= static_cast<int>(group->Points.size())) return false;
  const std::string prefix = AreaPrefix(group->Area);
  const TIOZarizeni& point = group->Points[static_cast<size_t>(i)];
  TStructAdress o;
  if (group->Kind == ikAG) {
    if (point.FBAddress < 0) return false;
    o = {prefix + Str(point.FBAddress + 26), "UINT", "i"};
  } else if (group->Kind == ikDI || group->Kind == ikDO) {
    if (group->Address < 0) return false;
    o = {prefix + Str(group->Address) + "." + Str(i), "BOOL", "i"};
  } else {
    if (group->Address < 0) return false;
    o = {prefix + Str(group->Address + 4 * i), "REAL", "0.1f"};
  }
  // Stays empty unless the block type accepts a command. fbEOC and fbIM are written through their
  // own variable, fbSA through bit 2 and fbDMR through bit 1 at the block's address. An empty name
  // is still copied out and the result is still true.
  TStructAdress w;
  if (point.FBType == fbEOC || point.FBType == fbIM)
    w = o;
  else if ((point.FBType == fbSA || point.FBType == fbDMR) && point.FBAddress >= 0)
    w = {"__R" + Str(point.FBAddress) + "." + (point.FBType == fbSA ? "2" : "1"), "BOOL", "i"};
  if (own) *own = o;
  if (write) *write = w;
  return true;
}

TWebPlanObjects WritePlanObjects(TWebMaker& maker, TWebPage& page, const TWebProject& project,
                                 const TMemIniFile& plan) {
  TWebPlanObjects out;
  // Both names refer to the strings in the returned object. Text in T is repeated for each INPUT
  // by the surrounding loop, so each block there carries its own @INDEX test, while text in P
  // appears once.
  std::string& T = out.Templated;
  std::string& P = out.Plain;
  std::string& script = maker.Script();
  TIniList objects;
  ReadIniSectionList(&plan, "OBJECTS", objects, true, false);
  for (const TIniListItem& item : objects) {
    const std::string& section = item.Text;
    if (!plan.SectionExists(section)) continue;
    const std::string id = ElementId(section);
    TObjectRecord r = ReadRecord(plan, section);
    // A link with exactly this command as its target leaves nothing on the page.
    if (r.Type == otWEB_HREF && r.Http == "{$COMMAND:Close Application$}") continue;
    std::string C = EscapeHtml(r.Caption);
    // The caption is needed in two escapings, one for markup and one for a script string literal.
    // They are not interchangeable.
    std::string scriptCaption = ScriptHtmlString(r.Caption);

    // A shown value takes a 15 pixel strip at the top of the object. Top 50 and height 32 become
    // 65 and 17, and the offset of -15 brings a user-positioned caption back to 50. Without
    // ShowValue the offset comes from font position 1.
    int valueOffset = 0;
    if (r.ShowValue) {
      if (r.Type != otTP4 && r.Type != otWEB_HREF && r.Type != otLabel) {
        r.Top += 15;
        r.Height -= 15;
        valueOffset = -15;
      }
    } else {
      valueOffset = r.Font[1];
    }

    std::string A;
    // Position 0 selects the alignment: 1 is right and 2 is centre. The value 0 centres otTP4 and
    // otWEB_HREF and leaves other types at the browser's default.
    if (r.Font[0] == 1)
      A = "text-align: right;";
    else if (r.Font[0] == 2 || (r.Font[0] == 0 && (r.Type == otTP4 || r.Type == otWEB_HREF)))
      A = "text-align: center;";
    std::string F;
    // The page uses 2 pixels less than the plan's size, so the default of 15 is written as 13px,
    // with a text box 17px high.
    const int size = r.Font[4] - 2;
    if (r.Font[6]) F += "font-weight: bold;";
    if (r.Font[7]) F += "font-style: italic; ";
    // Both lines go into one declaration, because a second text-decoration would replace the
    // first.
    if (r.Font[8] || r.Font[9]) {
      F += "text-decoration:";
      if (r.Font[8]) F += " line-through";
      if (r.Font[9]) F += " underline";
      F += ";";
    }
    if (r.Font[3] == 0) F += "font-family: Arial, Helvetica, sans-serif;";
    if (r.Font[3] == 1) F += "font-family: Times New Roman, Times, serif;";
    if (r.Font[3] == 2) F += "font-family: Courier New, Courier, monospace;";
    F += "letter-spacing: -1px; font-size: " + Str(size) + "px;";
    F += "color : #" + HtmlColorHex(ColorToHtml(r.Font[5])) + ";";

    const std::string sObj = "cursor: pointer;position: absolute; text-decoration: none; width: " + Str(r.Width) +
                             "px; height: " + Str(r.Height) + "px; top: " + Str(r.Top) + "px; left: " + Str(r.Left) +
                             "px;";
    const std::string sImg = "cursor: pointer;position: absolute;";
    // Value texts and captions are shown whole, beyond the object's width where they need it.
    const std::string sVal = "cursor: pointer;overflow: visible;white-space: nowrap;position: relative;top: " +
                             Str(valueOffset) + "px; left: 0px; width: 100%;" + A + F + "height: " + Str(size + 4) + "px;";
    std::string sCap = "overflow: visible;white-space: nowrap;text-decoration: none; position:absolute; width: " +
                       Str(r.Width) + "px; left: " + Str(r.Left) + "px;" + A + F;
    // A user-positioned caption gets a box of text height at the offset. Otherwise the box covers
    // the object, and a line height equal to the box height centres the single line vertically.
    if (r.UserPosValue)
      sCap += "height: " + Str(size + 4) + "px; top: " + Str(r.Top + valueOffset) + "px;";
    else
      sCap += "height: " + Str(r.Height) + "px; top: " + Str(r.Top) + "px; line-height: " + Str(r.Height) + "px;";
    const std::string cls = r.Type == otTP4 ? "TP4_style" : "label_style";
    // The handler starts out empty. It is replaced by clickO further down once the object is
    // enabled and has something to write.
    std::string O = " onclick=''";
    const std::string clickO = " onclick=\"javascript:SetNewValueByID('" + id + "_ADR');\" ";

    const TZarizeni* group =
        project.Hardware && !r.Address.IsNone() ? HW_FindGroup(project.Hardware, &r.Address, true) : nullptr;
    const int pointIndex = r.Address.IO();
    TStructAdress own, wr;
    // True implies that the group exists and the index lies within its points, which is what lets
    // the branch for N >= 0 index Points directly.
    const bool named = group && WriteWebValueName(group, pointIndex, &own, &wr);
    int N = -1;
    // Types from 256 up skip registration even when their point has a name, so they take the
    // static path below with N at -1.
    if (r.Type < 256 && named) N = maker.AddInput(own.VarName, own.TypeName, own.Format);

    const std::string_view word = PictureWord(r.Type);
    std::string offPicture, onPicture;
    if (!word.empty()) {
      offPicture = "Images/" + std::string(word) + "_OFF.png";
      onPicture = "Images/" + std::string(word) + "_ON.png";
    } else if (r.Type == otThermo) {
      // One picture serves both states, so the state has no visible effect on it.
      offPicture = onPicture = "Images/THERM.png";
    }
    // A label has its value written whatever its two switches say, since the text is all it shows.
    const bool valueShown = r.ShowValue || r.UserPosValue || r.Type == otLabel;

    if (N >= 0) {
      const TIOZarizeni& point = group->Points[static_cast<size_t>(pointIndex)];
      const int FB = point.FBType, FA = point.FBAddress;
      const bool writable = IsWritableKind(group->Kind);
      if (writable && r.Enabled) O = clickO;
      // M is the value text rendered with the page, a state word or the number depending on the
      // kind. The refresh script later overwrites it through the "_VAL" element.
      std::string M = "    <xsl:if test=\"@VALUE = 0\"> OFF</xsl:if>\n    <xsl:if test=\"@VALUE &gt; 0\"> ON</xsl:if>\n";
      if (group->Kind == ikAI2 || group->Kind == ikAI || group->Kind == ikAO) M = "    <xsl:value-of select='@VALUE'/>";
      if (group->Kind == ikTHERM) M = "    <xsl:value-of select='@VALUE'/>°C";
      // W0 and X0 are the name and value to send from the off state, W1 and X1 those from the on
      // state. A name joins variable, type and format, as in "__R100.2_BOOL_i".
      std::string W0, W1, X0 = "100", X1 = "0";
      if (!wr.VarName.empty()) W0 = W1 = wr.VarName + "_" + wr.TypeName + "_" + wr.Format;
      // fbDMR replaces the write variable from WriteWebValueName by bit 4 of the next byte, so
      // block address 100 gives "__R101.4_BOOL_i". The type and format still come from that
      // variable.
      if (FB == fbDMR) W0 = W1 = FA >= 0 ? "__R" + Str(FA + 1) + ".4_" + wr.TypeName + "_" + wr.Format : std::string();
      // With a block type set, a click sends 1 from either state. With FBType 0, ikDI and ikDO
      // carry the opposite state, 1 when off and 0 when on, and other kinds carry 100 and 0.
      if (FB != 0)
        X0 = X1 = "1";
      else if (group->Kind == ikDI || group->Kind == ikDO)
        X0 = "1";
      // Everything not above 0 is the off state, so a value below zero still has its picture.
      const char* isOff = "  <xsl:if test=\"not(@VALUE &gt; 0)\">";
      const char* isOn = "  <xsl:if test=\"@VALUE &gt; 0\">";
      // Inverted logic swaps the two conditions and not the pictures, so the off picture appears
      // while the value is above 0.
      const std::string first = r.NegLogic ? isOn : isOff, second = r.NegLogic ? isOff : isOn;
      T += "<xsl:if test=\"@INDEX = '" + Str(N) + "'\">\n";
      T += "<DIV id=\"" + id + "_A\" class=\"" + cls + "\" style=\"" + sObj + "\">\n";
      T += first + "\n";
      if (!offPicture.empty()) T += ImgLine(O, id, offPicture, r.Height, r.Width, sImg);
      T += "  </xsl:if>\n";
      T += second + "\n";
      if (!onPicture.empty()) T += ImgLine(O, id, onPicture, r.Height, r.Width, sImg);
      T += "  </xsl:if>\n";
      // The hidden INPUT is rendered for a user level above 0 only. At level 0 the element is
      // absent, so script that looks for it has to test the result.
      T += "  <xsl:if test=\"0 &lt; /PLC/ACCESS/@USER_LEVEL\">\n";
      // Both states use the same id. This works because the two conditions exclude each other, so
      // one INPUT at most is rendered.
      auto input = [&](const std::string& name, const std::string& value) {
        return "    <INPUT id=\"" + id + "_ADR\" type=\"hidden\" name=\"" + name + "\" value=\"" + value + "\" />";
      };
      T += first;
      if (writable) T += input(W0, X0);
      T += "  </xsl:if>\n";
      T += second;
      if (writable) T += input(W1, X1);
      T += "  </xsl:if>\n  </xsl:if>\n";
      T += "  <xsl:if test=\"0 &gt;= /PLC/ACCESS/@USER_LEVEL\">\n  </xsl:if>\n";
      if (valueShown)
        T += "  <DIV " + O + " class=\"my_div\" id=\"" + id + "_VAL\" style=\"" + sVal + "\">" + M + "</DIV>\n";
      T += "</DIV>\n</xsl:if>\n";

      // The position in the XML document must equal the index from AddInput. Registering variables
      // in another order than they are written there would show the values on the wrong objects.
      script += "\n      varInput = xmldoc.getElementsByTagName('INPUT').item(" + Str(N) + ");\n";
      script += "      varInputValue = varInput.getAttribute(\"VALUE\");\n";
      if (valueShown) {
        // A group of kind ikTHERM counts as a temperature for any object type, an ikAI group just
        // for an otThermo object. The value with its unit then replaces the caption, and the on
        // and off texts are dropped.
        const bool thermo = group->Kind == ikTHERM || (r.Type == otThermo && group->Kind == ikAI);
        std::string capText = scriptCaption, onText = ScriptHtmlString(r.TxtOn), offText = ScriptHtmlString(r.TxtOff);
        bool digital = false;
        if (thermo) {
          capText = "{$VAL$}°C";
        } else if (capText.find("{$VAL$}") != std::string::npos && (group->Kind == ikDI || group->Kind == ikDO)) {
          // A caption with the placeholder on a digital group shows a word instead of a number.
          // The formatter receives an empty script string as the value, and ON or OFF is appended
          // after the caption.
          digital = true;
          onText = "ON";
          offText = "OFF";
        }
        // These are script expressions, not plain texts, and are joined with "+" below. An unused
        // one must therefore be the literal '' and not an empty string, or the script would not
        // parse.
        const std::string Ec = FormatObjectValueScript(capText, group, digital ? "''" : "varInputValue");
        std::string Eon = FormatObjectValueScript(onText, group, "varInputValue");
        std::string Eoff = FormatObjectValueScript(offText, group, "varInputValue");
        if (thermo) Eon = Eoff = "''";
        script += "      obj = document.getElementById('" + id + "_VAL');\n      if (obj) {\n";
        script += "        if (!(varInputValue>0)) obj.innerHTML=" + Ec + "+" + Eoff + ";\n";
        script += "        if (varInputValue>0 ) obj.innerHTML=" + Ec + "+" + Eon + ";\n";
        script += "      }\n";
      }
      if (!offPicture.empty() && !onPicture.empty()) {
        const std::string& zero = r.NegLogic ? onPicture : offPicture;
        const std::string& above = r.NegLogic ? offPicture : onPicture;
        script += "      obj = document.getElementById('" + id + "_IMG');\n      if (obj) {\n";
        script += "        if (!(varInputValue>0)) obj.src=\"" + zero + "\";\n";
        script += "        if (varInputValue>0 ) obj.src=\"" + above + "\";\n      }\n";
      }
      // Needed only where the two states differ. With equal names and values the INPUT as rendered
      // fits both states and no update is written.
      if (W0 != W1 || X0 != X1) {
        script += "      obj = document.getElementById('" + id + "_ADR');\n      if (obj) {\n";
        script += "        if (!(varInputValue>0)) {\n          obj.name=\"" + W0 + "\";\n          obj.value=\"" + X0 +
                  "\";\n        }\n";
        script += "        if (varInputValue>0 ) {\n          obj.name=\"" + W1 + "\";\n          obj.value=\"" + X1 +
                  "\";\n        }\n      }\n";
      }
      // An object with an index is complete here and must not reach the static part, which would
      // draw it a second time.
      continue;
    }

    // A static object.
    bool D = !C.empty();
    std::string W, stateId;
    if (r.Type == otWEB_LIGHT) {
      D = r.ShowValue || r.UserPosValue;
      if (group && pointIndex < static_cast<int>(group->Points.size())) {
        const TIOZarizeni& point = group->Points[static_cast<size_t>(pointIndex)];
        int FA = point.FBAddress, b = -1;
        const int code = r.EventActionType;
        // The action code is turned into a bit number counted from the block's address. fbSA
        // accepts 256 to 258 as bits 0 to 2. A code outside the accepted ranges leaves b at -1 and
        // the object without a command.
        if (point.FBType == fbSA && code >= 256 && code <= 258) b = code - 256;
        if (point.FBType == fbDMR) {
          if (code >= 514 && code <= 520) b = code - 513;
          if (code >= 523 && code <= 525) b = code - 513;
        }
        // Bits above 7 carry into the next byte. For fbDMR at address 100, code 524 gives bit 11,
        // which becomes "__R101.3_BOOL_i".
        if (b >= 0 && FA >= 0) {
          FA += b / 8;
          b %= 8;
          W = "__R" + Str(FA) + "." + Str(b) + "_BOOL_i";
        }
      }
    } else if (r.Type == otWEB_HEAT) {
      D = r.ShowValue || r.UserPosValue;
      const TCasovyProgram* program = FindProgram(project, r.Guid);
      if (program && program->Position[0] != -1) {
        const int code = r.EventActionType;
        // Codes 1536 to 1545 select bits 0 to 9 from the program's first position, and other codes
        // fall back to bit 0. With position 200, code 1545 gives bit 9, written as
        // "__R201.1_BOOL_i".
        const int b = code >= 1536 && code <= 1545 ? code - 1536 : 0;
        W = "__R" + Str(program->Position[0] + b / 8) + "." + Str(b % 8) + "_BOOL_i";
      }
    } else if (r.Type == otWEB_HEAT_STAT) {
      const TCasovyProgram* program = FindProgram(project, r.Guid);
      if (program && program->Position[0] != -1) {
        const int n = maker.AddInput(HeatStateVariable(*program), "USINT", "i");
        if (n >= 0) {
          stateId = id + "_HSTAT";
          // The refresh script writes to this element without testing that it exists, so the DIV
          // has to be written even if the caption is empty.
          D = true;
          // The function name contains the element id, so objects with different ids can have
          // their own state texts on one page.
          const std::string function = "funcTPState" + id;
          TTP4StateSetup states;
          ReadHeatingStatePresentation(plan, section, states);
          maker.PageScript += WriteHeatingStateScript(function, states);
          script += "\n      varInput = xmldoc.getElementsByTagName('INPUT').item(" + Str(n) + ");\n";
          script += "      varInputValue = varInput.getAttribute(\"VALUE\");\n";
          script += "      text = '" + scriptCaption + " ' + " + function + "(varInputValue);\n";
          script += "      document.getElementById('" + stateId + "').innerHTML = text;\n";
        }
      }
    } else if (r.Type == otTP4) {
      const TCasovyProgram* program = FindProgram(project, r.Guid);
      if (program && program->Position[0] != -1) {
        const int n = maker.AddInput(HeatStateVariable(*program), "USINT", "i");
        if (n >= 0) {
          // The markup below calls the template "heading", so the page has to be told to include
          // it.
          page.UsesHeadingTemplate = true;
          T += "  <xsl:if test=\"@INDEX = '" + Str(n) + "'\">\n";
          T += "    <A id=\"" + id + "_A\" class=\"" + cls + "\" style=\"" + sObj + F + A + " line-height: " +
               Str(r.Height) + "px; overflow: visible; white-space: nowrap;\">" + EscapeHtml(program->Caption);
          T += "      <xsl:call-template name=\"heading\">";
          T += "        <xsl:with-param name=\"Caption\" select=\"@VALUE\" />";
          T += "      </xsl:call-template>";
          T += "    </A>\n  </xsl:if>\n";
          script += "\n      varInput = xmldoc.getElementsByTagName('INPUT').item(" + Str(n) + ");\n";
          script += "      varInputValue = varInput.getAttribute(\"VALUE\");\n";
          script += "      text = '" + ScriptHtmlString(program->Caption) + " : ' + GetTP4Value(varInputValue);\n";
          script += "      document.getElementById('" + id + "_A').innerHTML = text;\n";
        }
      }
      // The templated link carries the program's own caption, so the object's caption text is
      // dropped, even when no program was found.
      C.clear();
    }
    // A command found above sends the fixed value 1. Its INPUT stands in the plain part and needs
    // no @INDEX test, but it still requires a user level above 0.
    if (!W.empty()) {
      if (r.Enabled) O = clickO;
      P += "  <xsl:if test=\"0 &lt; /PLC/ACCESS/@USER_LEVEL\">\n";
      P += "<INPUT id=\"" + id + "_ADR\" type=\"hidden\" name=\"" + W + "\" value=\"1\" />\n";
      P += "  </xsl:if>\n";
    }

    if (r.Type == otWEB_HREF) {
      const std::string lineStyle =
          sObj + F + A + " line-height: " + Str(r.Height) + "px; overflow: visible; white-space: nowrap; ";
      // A target recognised as script is not made into an href. The link then shows its caption,
      // or the escaped target when there is none, and leads nowhere.
      if (IsScriptLinkTarget(r.Http)) {
        P += "<A class=\"" + cls + "\" style=\"" + lineStyle + "\">" + (D ? C : EscapeHtml(r.Http)) + "</A>\n";
      } else {
        P += "<A class=\"" + cls + "\" href=\"" + EscapeHtmlAttribute(r.Http) + "\" style=\"" + lineStyle + "\">";
        if (D) P += C;
        P += "</A>\n";
      }
      continue;
    }
    // Without a value to follow, the on picture is drawn. No enclosing DIV positions it here, so
    // the image carries its own top and left.
    if (!onPicture.empty())
      P += "    <img src=\"" + onPicture + "\"  " + O + " alt=\"\" border=\"0\" height=\"" + Str(r.Height) +
           "\" width=\"" + Str(r.Width) + "\" style=\"" + sImg + "; top: " + Str(r.Top) + "px; left: " +
           Str(r.Left) + "px; \" />\n";
    if (D) {
      P += "<DIV";
      if (!stateId.empty()) P += " id=\"" + stateId + "\"";
      P += " class=\"" + cls + "\" style=\"" + sCap + "\">" + C + "</DIV>\n";
    }
    // An empty link of the object's size takes the click. It is written last so that it lies above
    // the picture and the caption.
    if (!W.empty())
      P += "<A " + O + " class=\"" + cls + "\" style=\"" + sObj + F + A + " line-height: " + Str(r.Height) +
           "px; overflow: hidden;\"></A>\n";
  }
  return out;
}
