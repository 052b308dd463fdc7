/*
 * Turns a heating-state byte into words in three places: a shared script function, a script
 * function for one object, and an XSLT template that renders the state without script. The words
 * come from the project's texts through ReadHeatingStateWords, except in WriteHeatingStateScript,
 * which takes its texts from the object's own setup. Both script functions start from the same
 * bit-splitting lines, while the template repeats the split in XPath arithmetic, so a change to a
 * bit has to be made in both.
 */
#include "deploy/web/HeatingStateScripts.h"

#include "deploy/web/WebMaker.h"
#include "deploy/web/WebProject.h"
#include "deploy/web/WebText.h"

namespace {
// The names are assigned without var, which makes them globals in the browser. Both script
// builders paste this text right after the function's opening line and depend on its parameter
// being called value.
const char* const kBitLines =
    "  bitMIN  =  value %  2;\n"
    "  bitUTL  = (value &  2)==  2;\n"
    "  bitNORM = (value &  4)==  4;\n"
    "  bitKOMF = (value &  8)==  8;\n"
    "  bit4    = (value & 16)== 16;\n"
    "  bitVNUC = (value & 32)== 32;\n"
    "  bitPREZ = (value & 64)== 64;\n"
    "  bitKOM1 = (value &128)==128;\n";

std::string Quoted(std::string_view text) { return "'" + ScriptHtmlString(text) + "'"; }
}  // namespace

THeatingStateWords ReadHeatingStateWords(const TWebProject& project) {
  THeatingStateWords w;
  w.Force = WebGlobalText(project, "web_Force", "");
  w.Minimum = WebGlobalText(project, "glbMinimum", "");
  w.Utlum = WebGlobalText(project, "glbUtlum", "");
  w.Normal = WebGlobalText(project, "glbNormal", "");
  w.Komfort = WebGlobalText(project, "glbKomfort", "");
  w.Presence = WebGlobalText(project, "glbPRE", "");
  w.Komfort1h = WebGlobalText(project, "glbKOM1", "");
  return w;
}

std::string MakeHeatingStateSharedScript(const THeatingStateWords& w) {
  std::string s = "function GetTP4Value(value) {\n  stav = '';\n";
  s += kBitLines;
  // Words add up here: 36 is 32 + 4, so the result is the Force word followed by the Normal word,
  // each with a leading space.
  s += "  if (bitVNUC) stav = stav + ' " + ScriptHtmlString(w.Force) + "';\n";
  s += "  if (bitMIN)  stav = stav + ' " + ScriptHtmlString(w.Minimum) + "';\n";
  s += "  if (bitUTL)  stav = stav + ' " + ScriptHtmlString(w.Utlum) + "';\n";
  s += "  if (bitNORM) stav = stav + ' " + ScriptHtmlString(w.Normal) + "';\n";
  s += "  if (bitKOMF) stav = stav + ' " + ScriptHtmlString(w.Komfort) + "';\n";
  // These two assign instead of appending, so they drop the words gathered so far, and bitKOM1
  // wins when both bits are set.
  s += "  if (bitPREZ) stav = " + Quoted(w.Presence) + ";\n";
  s += "  if (bitKOM1) stav = " + Quoted(w.Komfort1h) + ";\n";
  s += "  if (value==0) stav = 'OFF';\n  return(stav);\n}\n";
  return s;
}

std::string WriteHeatingStateScript(std::string_view name, const TTP4StateSetup& states) {
  // Texts in the order OFF, MIN, UTL, NORM, KOMF, VMIN, VUTL, VNORM, VKOMF, PRE, KOM1.
  const auto& t = states.Texts;
  std::string s = "function " + std::string(name) + "(value) {\n";
  std::string bits = kBitLines;
  // Joining the lines works because each statement ends in a semicolon; a // comment in kBitLines
  // would swallow the rest of the function.
  for (size_t p; (p = bits.find('\n')) != std::string::npos;) bits.erase(p, 1);
  s += bits;
  s += "  stav = " + Quoted(t[0]) + ";";
  // Later tests overwrite earlier ones, so 12 (8 + 4) gives t[4] and 44 (32 + 8 + 4) gives t[8].
  // With 32 alone no inner test holds and t[0] stays.
  s += "  if (bitVNUC) {";
  s += "    if (bitMIN)  stav = " + Quoted(t[5]) + ";";
  s += "    if (bitUTL)  stav = " + Quoted(t[6]) + ";";
  s += "    if (bitNORM) stav = " + Quoted(t[7]) + ";";
  s += "    if (bitKOMF) stav = " + Quoted(t[8]) + ";";
  s += "  } else {";
  s += "    if (bitMIN)  stav = " + Quoted(t[1]) + ";";
  s += "    if (bitUTL)  stav = " + Quoted(t[2]) + ";";
  s += "    if (bitNORM) stav = " + Quoted(t[3]) + ";";
  s += "    if (bitKOMF) stav = " + Quoted(t[4]) + ";";
  s += "  }";
  s += "  if (bitPREZ) stav = " + Quoted(t[9]) + ";";
  s += "  if (bitKOM1) stav = " + Quoted(t[10]) + ";";
  s += "  return(stav);\n}\n";
  return s;
}

void WriteHeatingStateTemplate(TWebMaker& maker, TWebPage& page, const THeatingStateWords& w) {
  // The flag is set while the body is built, so this has to run after the body callback.
  if (!page.UsesHeadingTemplate) return;
  std::string& s = maker.Style();
  s += "<xsl:template name=\"heading\">\n"
       " <xsl:param name=\"VALUE\" select=\"0\" />\n"
       "       <xsl:variable name=\"bitMIN\"  select=\"@VALUE mod 2\"/>\n"
       "        <xsl:variable name=\"bitUTL\"  select=\"floor(@VALUE div   2) mod 2\"/>\n"
       "        <xsl:variable name=\"bitNORM\" select=\"floor(@VALUE div   4) mod 2\"/>\n"
       "        <xsl:variable name=\"bitKOMF\" select=\"floor(@VALUE div   8) mod 2\"/>\n"
       "        <xsl:variable name=\"bit4\"    select=\"floor(@VALUE div  16) mod 2\"/>\n"
       "        <xsl:variable name=\"bitVNUC\" select=\"floor(@VALUE div  32) mod 2\"/>\n"
       "        <xsl:variable name=\"bitPREZ\" select=\"floor(@VALUE div  64) mod 2\"/>\n"
       "        <xsl:variable name=\"bitKOM1\" select=\"floor(@VALUE div 128) mod 2\"/>\n"
       "        <xsl:if test=\"$bitVNUC=1\">\n"
       "          " + EscapeHtml(w.Force) + "\n"
       "        </xsl:if>\n"
       "        <xsl:choose>\n";
  // In xsl:choose the first true test wins, so bitPREZ beats bitKOM1 here, the reverse of the
  // script functions: 192 shows the Presence word. The Force word stands before the choose and
  // appears beside whichever word is chosen.
  const std::pair<const char*, const std::string*> order[] = {{"bitPREZ", &w.Presence}, {"bitKOM1", &w.Komfort1h},
                                                             {"bitMIN", &w.Minimum},   {"bitUTL", &w.Utlum},
                                                             {"bitNORM", &w.Normal},   {"bitKOMF", &w.Komfort}};
  for (const auto& [bit, text] : order)
    s += std::string("          <xsl:when test=\"$") + bit + "=1\">\n            " + EscapeHtml(*text) +
         "\n          </xsl:when>\n";
  s += "        </xsl:choose>\n</xsl:template>\n";
}
