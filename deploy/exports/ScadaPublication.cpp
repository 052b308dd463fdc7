/*
 * Builds the publication lines in a fixed order: hardware points, time programs, time actions,
 * events. Names are settled in two steps: Base reserves a source's own name, suffixes and prefixes
 * are added to it, and Line then makes the finished variable name unique. One TLines object
 * carries both name sets through the whole run, so a point's name also counts against a program or
 * event that comes later, and changing the order changes the numbering. The finished list is
 * handed to WriteScadaFiles.
 */
#include "deploy/exports/ScadaPublication.h"

#include "common/Functions.h"
#include "model/FBType.h"
#include "model/Hardware.h"

namespace {
std::string Str(int v) { return std::to_string(v); }

struct TLines {
  std::vector<std::string> Lines;
  TScadaNames Names;
  // A variable line, its name unique in the file; nothing for an empty identifier or an address of
  // a block that is not built.
  void Add(const std::string& id, const std::string& rest, int address) {
    // The '@' in rest marks where the address goes, so rest must contain one: ("Pump_UP", " R B @
    // .0 BOOL PUB_INOUT", 120) gives " Pump_UP R B 120 .0 BOOL PUB_INOUT". Skipped lines return
    // before Names.Line and so use up no name.
    if (id.empty() || address < 0) return;
    const size_t at = rest.find('@');
    Lines.push_back(" " + Names.Line(id) + rest.substr(0, at) + Str(address) + rest.substr(at + 1));
  }
};

void ModuleLines(TLines& out, const THardware_Module& module, const TScadaSources& src) {
  for (const auto& groupPtr : module.Groups) {
    if (!groupPtr) continue;
    const TZarizeni& g = *groupPtr;
    // A group not built into the program gives no line, but its points take their names as in
    // the declaration file, so that both files number a repeated name alike.
    const bool built = g.Address != -1;
    if (g.Kind == ikBit) {
      if (!built) continue;
      // One line stands for the whole group. The name bypasses Base, so a second such group
      // becomes "UserBits_2" through Line.
      out.Add("UserBits", " R B @ UDINT PUB_INOUT", g.Address);
      continue;
    }
    std::string area = "X";
    if (g.Area == paS) {
      if (g.Kind != ikDI) continue;
      area = "S";
    }
    if (!g.Used || IsScadaExcludedKind(g.Kind)) continue;
    // The step is 4 for REAL points and 0 for the others; it selects both the address form and the
    // byte offset below.
    const int step = ScadaPointStep(g.Kind);
    const std::string form = step == 4 ? "F" : "B";
    const std::string type(ScadaPointType(g.Kind));
    for (int i = 0; i < static_cast<int>(g.Points.size()); ++i) {
      const TIOZarizeni& p = g.Points[static_cast<size_t>(i)];
      // An absent point leaves a gap and the loop goes on, whereas the first point without data
      // ends the group.
      if (p.Absent) continue;
      if (!p.Data.HasData()) break;
      if (!(p.Scada || src.AllPoints || g.Kind == ikAG)) continue;
      std::string name = TrimSpaces(p.ScadaName.view());
      if (name.empty()) name = module.Caption + " ~ " + p.Caption;
      const std::string id = out.Names.Base(ScadaIdentifier(name));
      if (id.empty() || !built) continue;
      // A negative block address means no block. Each offset below is therefore guarded: -1 + 26
      // would be 25, which Add would accept as a real address.
      const int fa = p.FBAddress;
      // Bit points pack eight to a byte: with the group at 200, point 10 lies in byte 201, bit 2.
      // With step 4, point 3 starts 12 bytes into the group.
      const int byte = g.Address + i * step + i / 8;
      const std::string bit = (g.Kind == ikDI || g.Kind == ikDO) ? " ." + Str(i % 8) : std::string();
      if (g.Kind == ikAG) {
        const int a = fa < 0 ? -1 : fa + 26;
        out.Add(id + "_ALARM", " R B @ .0 BOOL PUB_INOUT", a);
        out.Add(id + "_LOCKED", " R B @ .1 BOOL PUB_INOUT", a);
        out.Add(id + "_LOCKING", " R B @ .2 BOOL PUB_INOUT", a);
      }
      // The command bits share the block's first byte and the value starts in the byte after it,
      // hence fa + 1.
      if (g.Kind == ikCNTR) {
        out.Add(id + "_UP", " R B @ .0 BOOL PUB_INOUT", fa);
        out.Add(id + "_DOWN", " R B @ .1 BOOL PUB_INOUT", fa);
        out.Add(id + "_RESET", " R B @ .2 BOOL PUB_INOUT", fa);
        out.Add(id + "_VALUE", " R B @ UINT PUB_INOUT", fa < 0 ? -1 : fa + 1);
      }
      if (g.Kind == ikTIM) {
        out.Add(id + "_START", " R B @ .0 bool PUB_INOUT", fa);
        out.Add(id + "_STOP", " R B @ .1 bool PUB_INOUT", fa);
        out.Add(id + "_RESET", " R B @ .2 bool PUB_INOUT", fa);
        out.Add(id + "_VALUE", " R B @ UINT PUB_INOUT", fa < 0 ? -1 : fa + 1);
      }
      if ((g.Area == paX || g.Area == paS) && g.Kind >= 17 && g.Kind <= 255)
        out.Add(id, " " + area + " " + form + " @" + bit + " " + type + " PUB_INOUT", byte);
      if (p.FBType == fbIM && src.ExtendedInputs) out.Add(id + "_Counter", " R B @ BYTE PUB_INOUT", fa < 0 ? -1 : fa + 7);
      // The "state_" prefix keeps the plain name free for the block variable that the fbDMR and
      // fbSA branches add under the same id.
      if (g.Area == paY && g.Kind >= 257 && g.Kind <= 511)
        out.Add("state_" + id, " Y " + form + " @" + bit + " " + type + " PUB_OUT", byte);
      if (p.FBType == 0 && g.Area == paY && g.Kind >= 257 && g.Kind <= 511) continue;
      if (p.FBType == fbDMR) {
        out.Add(id + "_ON", " R B @ .1 BOOL PUB_INOUT", fa);
        out.Add(id + "_OFF", " R B @ .2 BOOL PUB_INOUT", fa);
        out.Add(id, " R F @ REAL PUB_INOUT", fa < 0 ? -1 : fa + 39);
      } else if (p.FBType == fbSA) {
        out.Add(id + "_ON", " R B @ .0 BOOL PUB_INOUT", fa);
        out.Add(id + "_OFF", " R B @ .1 BOOL PUB_INOUT", fa);
        out.Add(id + "_TRIG", " R B @ .2 BOOL PUB_INOUT", fa);
        out.Add(id, " R B @ .0 BOOL PUB_INOUT", fa < 0 ? -1 : fa + 10);
      }
    }
  }
}

// Addresses are offsets from the program block at Position[0], which the caller has checked. Kind
// 0 and kind 1 have different layouts, so an offset from one branch means nothing in the other.
void ProgramLines(TLines& out, const TCasovyProgram& tp) {
  const int A = tp.Position[0];
  auto id = [&out](const std::string& name) { return out.Names.Base(ScadaIdentifier(name)); };
  const auto& c = tp.ScadaControlNames;  // RES, VM, VU, VN, VK, PRE, KOM
  const auto& s = tp.ScadaStatusNames;   // VMode, K, N, U, M, TC, TH, KOM, PRE
  // The caption is not reserved through Base; lines built from it rely on Line alone for
  // uniqueness.
  const std::string caption = ScadaIdentifier(tp.Caption);
  if (tp.Kind == 0) {
    if (tp.ScadaSetup) {
      const std::string setup = id(tp.ScadaSetupName);
      out.Add(setup, " R B @ __TTP4__ PUB_INOUT", A + 3);
      // This value lies in a second block with its own address. It is tested before adding 17,
      // because -1 + 17 would pass the check in Add.
      if (!setup.empty() && tp.Position[1] >= 0)
        out.Add(setup + "_THS_TC", " R F @ REAL PUB_INOUT", tp.Position[1] + 17);
    }
    if (tp.ScadaControl) {
      // Indexed by bit, giving the position in the control names: bit 0 takes c[5] (PRE), bit 2
      // takes c[1] (VM) and bit 6 takes c[0] (RES).
      const int order[7] = {5, 6, 1, 2, 3, 4, 0};
      for (int b = 0; b < 7; ++b) out.Add(id(c[static_cast<size_t>(order[b])]), " R B @ ." + Str(b) + " BOOL PUB_INOUT", A);
      if (!caption.empty()) out.Add(caption + "_TRIG", " R B @ .7 BOOL PUB_INOUT", A);
    }
    if (tp.ScadaStatus) {
      out.Add(id(s[6]), " R F @ REAL PUB_IN", A + 187);
      out.Add(id(s[5]), " R F @ REAL PUB_IN", A + 191);
      if (!caption.empty()) out.Add(caption + "_State", " R B @ BYTE PUB_INOUT", A + 195);
      // Pairs of status name index and bit in the byte at A + 195, the same byte that "_State"
      // publishes whole: {4, 0} puts U at bit 0. Bit 4 has no name and gets no line.
      const std::pair<int, int> bits[7] = {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 5}, {8, 6}, {7, 7}};
      for (const auto& [name, bit] : bits)
        out.Add(id(s[static_cast<size_t>(name)]), " R B @ ." + Str(bit) + " BOOL PUB_INOUT", A + 195);
    }
  } else {
    if (tp.ScadaSetup) out.Add(id(tp.ScadaSetupName), " R B @ __TTP2__ PUB_INOUT", A + 2);
    if (tp.ScadaControl) {
      out.Add(id(c[1]), " R B @ .0 BOOL PUB_INOUT", A);
      out.Add(id(c[2]), " R B @ .1 BOOL PUB_INOUT", A);
      out.Add(id(c[0]), " R B @ .2 BOOL PUB_INOUT", A);
    }
    if (tp.ScadaStatus) out.Add(id(s[0]), " R B @ .5 BOOL PUB_INOUT", A + 339);
  }
}
}  // namespace

std::vector<std::string> MakeScadaPublicationLines(const TScadaSources& src) {
  TLines out;
  // A module with a type code of 1000 or less is passed over entirely, so its points reserve no
  // names either.
  if (src.Hardware)
    for (const auto& module : *src.Hardware)
      if (module && module->TypeCode > 1000) ModuleLines(out, *module, src);
  // Kinds above 1 must be kept out here, since ProgramLines treats every kind other than 0 as kind
  // 1.
  if (src.TimePrograms)
    for (const auto& item : *src.TimePrograms)
      if (item.Object && item.Object->Position[0] != -1 && item.Object->Kind <= 1) ProgramLines(out, *item.Object);
  if (src.TimeActions) {
    for (const auto& item : *src.TimeActions) {
      const TTimeAction* a = item.Object.get();
      if (!a || a->Address == -1 || !a->Scada) continue;
      if (a->Kind != takYearly && a->Kind != takWeekly && a->Kind != takMonthly) continue;
      std::string id = ScadaIdentifier(TrimSpaces(a->ScadaName));
      if (id.empty()) id = ScadaIdentifier(a->Caption);
      if (id.empty()) continue;
      // Reserved only after the caption fallback, so that all the variables of one action share
      // the same numbered stem.
      id = out.Names.Base(id);
      const int A = a->Address;
      out.Add(id + "_START_TIME", " R B @ TIME PUB_INOUT", A);
      out.Add(id + "_VARIABILITY", " R B @ TIME PUB_INOUT", A + 4);
      out.Add(id + "_ACTIVE", " R B @ .0 BOOL PUB_INOUT", A + 8);
      // The data at A + 9 depends on the kind, so exactly one of these three lines is written for
      // an action.
      if (a->Kind == takYearly) out.Add(id + "_MONTHS", " R B @ USINT PUB_INOUT", A + 9);
      if (a->Kind == takWeekly) out.Add(id + "_DAYS", " R B @ UINT PUB_INOUT", A + 9);
      if (a->Kind == takMonthly) out.Add(id + "_DAY_OF_MONTH", " R B @ UINT PUB_INOUT", A + 9);
    }
  }
  if (src.Events) {
    for (const auto& e : *src.Events) {
      if (!e || !(e->CanUseOnWWW || e->UseForScada) || e->PosByte < 0 || e->PosBit < 0) continue;
      const std::string id = out.Names.Base(ScadaIdentifier(e->Caption));
      if (id.empty()) continue;
      // Both parts of the address were checked above, so the line is put together without Add; the
      // name still goes through Line.
      out.Lines.push_back(" " + out.Names.Line("evnt_" + id) + " R B " + Str(e->PosByte) + " ." + Str(e->PosBit) +
                          " BOOL PUB_INOUT");
    }
  }
  return out.Lines;
}

TScadaWriteResult ExportForReli_PUB(const TScadaSources& sources, const std::string& workFolder,
                                    const std::string& exportPath, const std::string& homeFolder) {
  return WriteScadaFiles(MakeScadaPublicationLines(sources), workFolder, "oxr.pub", exportPath, ".pub", homeFolder,
                         sources.Texts);
}
