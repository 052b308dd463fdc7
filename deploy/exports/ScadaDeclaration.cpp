/*
 * Turns the project's hardware, time programs, time actions and events into the lines of one
 * global variable declaration. MakeScadaDeclarationLines fills a single TDeclaration in that fixed
 * order, so the four sources share one set of names. An item's identifier is first settled with
 * Names.Base, and Var passes it through Names.Line when the line is written. Type blocks and
 * variables grow in separate lists joined at the end, which puts a structure above the variables
 * that use it.
 */
#include "deploy/exports/ScadaDeclaration.h"

#include <set>

#include "common/Functions.h"
#include "model/FBType.h"
#include "model/Hardware.h"

namespace {
std::string Str(int v) { return std::to_string(v); }

const std::vector<std::string> kTCNTR = {"TYPE TCNTR : ", "STRUCT", "  UP    : BOOL;", "  DOWN  : BOOL;",
                                         "  RESET : BOOL;", "  VALUE : UINT;", "END_STRUCT", "END_TYPE"};
const std::vector<std::string> kTTIM = {"TYPE TTIM : ", "STRUCT", "  START : BOOL;", "  STOP  : BOOL;",
                                        "  RESET : BOOL;", "  VALUE : UINT;", "END_STRUCT", "END_TYPE"};
const std::vector<std::string> kTDMR = {
    "TYPE TDMR: ",         "STRUCT",           "  in    : BOOL;",   "  ON    : BOOL;",    "  OFF   : BOOL;",
    "  RON   : BOOL;",     "  ROFF  : BOOL;",  "  UP    : BOOL;",   "  DOWN  : BOOL;",    "  STOP  : BOOL;",
    "  LEVEL : BOOL;",     "  RLEVEL: BOOL;",  "  AOFF  : BOOL;",   "  TOFF  : BOOL;",    "  TRIG  : BOOL;",
    "  STEP  : BOOL;",     "  RSTEP : BOOL;",  "  MinOut   : REAL;", "  MaxOut   : REAL;", "  tmRON    : TIME;",
    "  tmROFF   : TIME;",  "  tmBRG    : TIME;", "  tmAOFF   : TIME;", "  tmTOFF   : TIME;", "  UOut     : REAL;",
    "  disabled : BOOL;",  "  dState   : REAL;", "END_STRUCT",       "END_TYPE"};
const std::vector<std::string> kTSA = {"TYPE TSA: ",       "STRUCT",          "  ON    : BOOL;",   "  OFF   : BOOL;",
                                       "  TRIG  : BOOL;",  "  PULS  : BOOL;", "  DON   : BOOL;",   "  DOFF  : BOOL;",
                                       "  DTRIG : BOOL;",  "  DPULS : BOOL;", "  PULS_TIME : TIME;", "  DELAY_TIME : TIME;",
                                       "  DISABLED : BOOL;", "  STATE    : BOOL;", "END_STRUCT",   "END_TYPE"};
const std::vector<std::string> kTTAY = {"TYPE TTAY : ", "STRUCT", " START_TIME   : TIME;", " VARIABILITY  : TIME;",
                                        " ACTIVE       : BOOL;", " MONTHS       : USINT;", "END_STRUCT", "END_TYPE"};
const std::vector<std::string> kTTAW = {"TYPE TTAW : ", "STRUCT", " START_TIME   : TIME;", " VARIABILITY  : TIME;",
                                        " ACTIVE       : BOOL;", " DAYS         : UINT;", "END_STRUCT", "END_TYPE"};
const std::vector<std::string> kTTAM = {"TYPE TTAM : ", "STRUCT", " START_TIME   : TIME;", " VARIABILITY  : TIME;",
                                        " ACTIVE       : BOOL;", " DAY_OF_MONTH : UDINT;", "END_STRUCT", "END_TYPE"};

struct TDeclaration {
  std::vector<std::string> Vars{"VAR_GLOBAL", "(*SCADA*)"};
  std::vector<std::string> Types;
  std::set<const std::vector<std::string>*> Declared;
  // Blocks are told apart by address, not by content, so the argument has to be one of the
  // constants above. A second counter finds kTCNTR already in the set and adds nothing.
  void Declare(const std::vector<std::string>& block) {
    if (Declared.insert(&block).second) Types.insert(Types.end(), block.begin(), block.end());
  }
  void Add(std::string line) { Vars.push_back(std::move(line)); }
  // A variable line: its name, unique in the file, and the rest.
  void Var(const std::string& name, const std::string& rest) { Add(" " + Names.Line(name) + rest); }
  TScadaNames Names;
};

void ModuleLines(TDeclaration& d, const THardware_Module& module, const TScadaSources& src) {
  for (const auto& groupPtr : module.Groups) {
    if (!groupPtr) continue;
    const TZarizeni& g = *groupPtr;
    // A bit group gets one line for the whole group, a 32-bit value at its address; its points are
    // not looked at.
    if (g.Kind == ikBit) {
      if (g.Address >= 0) d.Var("UserBits", " AT %MB" + Str(g.Address) + ": UDINT;");
      continue;
    }
    std::string prefix = "%IB";
    if (g.Area == paS) {
      if (g.Kind != ikDI) continue;
      prefix = "%SB";
    }
    if (!g.Used || IsScadaExcludedKind(g.Kind)) continue;
    const int step = ScadaPointStep(g.Kind);
    const std::string type(ScadaPointType(g.Kind));
    for (int i = 0; i < static_cast<int>(g.Points.size()); ++i) {
      const TIOZarizeni& p = g.Points[static_cast<size_t>(i)];
      // An empty point marked Absent is a gap and the scan goes on, while an empty point without
      // that mark ends the group. The index still counts the gaps, so later points keep their own
      // address: with Address 10 and step 2, point 3 lies at 16 whether or not point 1 is absent.
      if (!p.Data.HasData()) {
        if (p.Absent) continue;
        break;
      }
      if (p.Absent) continue;
      // Names are taken for every point the publication file names too, so both number alike.
      if (!(p.Scada || src.AllPoints || g.Kind == ikAG)) continue;
      std::string name = TrimSpaces(p.ScadaName.view());
      if (name.empty() && (g.Kind == ikCNTR || g.Kind == ikTIM)) name = p.Caption;
      if (name.empty()) name = module.Caption + " ~ " + p.Caption;
      const std::string id = d.Names.Base(ScadaIdentifier(name));
      // Without AllPoints a line needs both the Scada mark and a function block type. An unmarked
      // point of an ikAG group gets this far, so it takes a name but yields no line. The FBType 0
      // case below is therefore reached only with AllPoints.
      if (!((p.Scada || src.AllPoints) && (p.FBType != 0 || src.AllPoints))) continue;
      if (id.empty()) continue;
      const std::string comment = " (* " + ScadaComment(name) + " *)";
      const bool block = p.FBAddress >= 0;
      if (g.Kind == ikCNTR && block) {
        d.Declare(kTCNTR);
        d.Var(id, " AT %MB" + Str(p.FBAddress) + ": TCNTR;" + comment);
      }
      if (g.Kind == ikTIM && block) {
        d.Declare(kTTIM);
        d.Var(id, " AT %MB" + Str(p.FBAddress) + ": TTIM;" + comment);
      }
      const std::string bit = (g.Kind == ikDI || g.Kind == ikDO) ? "." + Str(i) : std::string();
      if ((g.Area == paX || g.Area == paS) && g.Kind >= 17 && g.Kind <= 255 && g.Address >= 0)
        d.Var(id, " AT " + prefix + Str(g.Address + i * step) + bit + ": " + type + ";" + comment);
      if (p.FBType == fbIM && src.ExtendedInputs && block)
        d.Var(id + "_Counter", " AT %MB" + Str(p.FBAddress + 7) + ": USINT;" + comment);
      // An output without a function block is declared at its own output byte. The continue stands
      // outside the address test, so such a point does not reach the block cases even when its
      // address is negative.
      if (p.FBType == 0 && g.Area == paY && g.Kind >= 257 && g.Kind <= 511) {
        if (g.Address >= 0)
          d.Var(id, " AT %QB" + Str(g.Address + i * step) + bit + ": " + type + ";" + comment);
        continue;
      }
      if (!block) continue;
      // The plain name goes to the block's single value, and the whole structure takes the suffix
      // _Control. With FBAddress 200 a TDMR lies at %MB200 and its REAL at %MB239; a TSA's BOOL
      // would be at %MB210.0.
      if (p.FBType == fbDMR) {
        d.Declare(kTDMR);
        d.Var(id + "_Control", " AT %MB" + Str(p.FBAddress) + ": TDMR;" + comment);
        d.Var(id, " AT %MB" + Str(p.FBAddress + 39) + ": REAL;" + comment);
      } else if (p.FBType == fbSA) {
        d.Declare(kTSA);
        d.Var(id + "_Control", " AT %MB" + Str(p.FBAddress) + ": TSA;" + comment);
        d.Var(id, " AT %MB" + Str(p.FBAddress + 10) + ".0: BOOL;" + comment);
      }
    }
  }
}

// Adds a program's lines at fixed offsets from its first position, which the caller has checked is
// not -1. Kinds 0 and 1 are laid out differently, so an offset from one branch does not hold in
// the other.
void ProgramLines(TDeclaration& d, const TCasovyProgram& tp) {
  const int A = tp.Position[0];
  auto line = [&](const std::string& name, int address, const std::string& rest) {
    const std::string id = d.Names.Base(ScadaIdentifier(name));
    if (!id.empty()) d.Var(id, " AT %MB" + Str(address) + rest);
  };
  const auto& c = tp.ScadaControlNames;  // RES, VM, VU, VN, VK, PRE, KOM
  const auto& s = tp.ScadaStatusNames;   // VMode, K, N, U, M, TC, TH, KOM, PRE
  if (tp.Kind == 0) {
    if (tp.ScadaSetup) line(tp.ScadaSetupName, A + 3, "   : __TTP4__;");
    if (tp.ScadaControl) {
      // The bits do not follow the order of the name array: bit 0 takes c[5] and bit 6 takes c[0].
      // A name that leaves no identifier drops only its own line.
      line(c[5], A, ".0 : BOOL;");
      line(c[6], A, ".1 : BOOL;");
      line(c[1], A, ".2 : BOOL;");
      line(c[2], A, ".3 : BOOL;");
      line(c[3], A, ".4 : BOOL;");
      line(c[4], A, ".5 : BOOL;");
      line(c[0], A, ".6 : BOOL;");
    }
    if (tp.ScadaStatus) {
      // Two REALs of four bytes fill A + 187 to A + 194, and the flags follow in byte A + 195,
      // where bit 4 gets no line. With A = 1000, s[0] is declared at %MB1195.5.
      line(s[6], A + 187, "   : REAL;");
      line(s[5], A + 191, "   : REAL;");
      line(s[4], A + 195, ".0 : BOOL;");
      line(s[3], A + 195, ".1 : BOOL;");
      line(s[2], A + 195, ".2 : BOOL;");
      line(s[1], A + 195, ".3 : BOOL;");
      line(s[0], A + 195, ".5 : BOOL;");
      line(s[8], A + 195, ".6 : BOOL;");
      line(s[7], A + 195, ".7 : BOOL;");
    }
  } else {
    if (tp.ScadaSetup) line(tp.ScadaSetupName, A + 2, "   : __TTP2__;");
    if (tp.ScadaControl) {
      line(c[1], A, ".0 : BOOL;");
      line(c[2], A, ".1 : BOOL;");
      line(c[0], A, ".2 : BOOL;");
    }
    if (tp.ScadaStatus) line(s[0], A + 339, ".5 : BOOL;");
  }
}
}  // namespace

std::string ScadaComment(std::string_view text) {
  std::string out(text);
  // Searching again from the start comes to an end because the replacement holds no "*)" itself:
  // "a*)b" becomes "a* )b". Line breaks become spaces below, so a comment cannot split its
  // declaration line.
  for (size_t p; (p = out.find("*)")) != std::string::npos;) out.replace(p, 2, "* )");
  for (char& ch : out)
    if (ch == '\r' || ch == '\n') ch = ' ';
  return out;
}

std::vector<std::string> MakeScadaDeclarationLines(const TScadaSources& src) {
  TDeclaration d;
  if (src.Hardware)
    for (const auto& module : *src.Hardware)
      if (module && module->TypeCode > 1000) ModuleLines(d, *module, src);
  if (src.TimePrograms)
    for (const auto& item : *src.TimePrograms)
      if (item.Object && item.Object->Position[0] != -1 && item.Object->Kind <= 1) ProgramLines(d, *item.Object);
  if (src.TimeActions) {
    for (const auto& item : *src.TimeActions) {
      const TTimeAction* a = item.Object.get();
      if (!a || a->Address == -1 || !a->Scada) continue;
      std::string id = ScadaIdentifier(TrimSpaces(a->ScadaName));
      if (id.empty()) id = ScadaIdentifier(a->Caption);
      const std::vector<std::string>* block = a->Kind == takYearly    ? &kTTAY
                                              : a->Kind == takWeekly  ? &kTTAW
                                              : a->Kind == takMonthly ? &kTTAM
                                                                      : nullptr;
      // Leaving before Base keeps a skipped action from taking a name.
      if (id.empty() || !block) continue;
      id = d.Names.Base(id);
      d.Declare(*block);
      // The type name is cut from the block's first line: in "TYPE TTAY : " the four characters
      // from index 5 are TTAY. A block added for another kind must keep that spelling and a
      // four-letter name.
      d.Var(id, " AT %MB" + Str(a->Address) + ": " + block->front().substr(5, 4) + "; (* " +
            ScadaComment(a->Caption) + " *)");
    }
  }
  if (src.Events) {
    for (const auto& e : *src.Events) {
      if (!e || !(e->CanUseOnWWW || e->UseForScada) || e->PosByte < 0 || e->PosBit < 0) continue;
      const std::string id = d.Names.Base(ScadaIdentifier(e->Caption));
      if (id.empty()) continue;
      d.Var(id, " AT %MB" + Str(e->PosByte) + "." + Str(e->PosBit) + " : BOOL; (* " + ScadaComment(e->Caption) +
            " *)");
    }
  }
  d.Add("(*END_SCADA*)");
  d.Add("END_VAR");
  // The separating empty line is added even when no type was needed, so the file then starts with
  // it.
  std::vector<std::string> lines = std::move(d.Types);
  lines.emplace_back();
  lines.insert(lines.end(), d.Vars.begin(), d.Vars.end());
  return lines;
}

TScadaWriteResult ExportForReli_WAGO(const TScadaSources& sources, const std::string& workFolder,
                                     const std::string& exportPath, const std::string& homeFolder) {
  return WriteScadaFiles(MakeScadaDeclarationLines(sources), workFolder, "oxr.exp", exportPath, ".exp", homeFolder,
                         sources.Texts);
}
