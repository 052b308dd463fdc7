// One STRUCT per unit and direction; the members follow the groups in slot order, sized as the bus
// table lays them into the image.
#include "generator/run/HardwareDeclarations.h"

#include <array>
#include <cstdio>

#include "generator/program/TextFormat.h"
#include "generator/program/WorkFolderFile.h"
#include "platform/CodePage.h"
#include "platform/FileIO.h"

namespace {

// Both ends belong to the range. A module outside it gets no STRUCT and takes no position number.
constexpr int kFirstUnitType = 1001;
constexpr int kLastUnitType = 3998;

// The member lines of one direction and their size in bytes. The two are added up separately, so a
// change to a member's type must be made in both.
struct TMembers {
  std::string Text;
  int Size = 0;
};

// One module while its STRUCTs are built. Analog and Thermo run on across the module's groups, so
// that a second group of the same kind does not repeat a member name.
struct TUnit {
  const THardware_Module& Module;
  bool Named;
  TMembers In;
  TMembers Out;
  int Analog = 0;
  int Thermo = 0;
};

// Bytes needed for count bits, rounded up: 0 gives 0, 8 gives 1, 9 gives 2.
int Bytes(int count) { return (count + 7) / 8; }

bool IsTamperModule(int type) { return type == 3109 || type == 3110 || type == 3149 || type == 3150; }
// For these types ByKind takes output names from the point's Caption and builds the thermometer's
// name from the group's ImageName, in unnamed units too.
bool NamesOwnPoints(int type) { return type == 3157 || type == 3209; }

// The name of digital point n of an ikDI or ikSTAT group.
std::string DigitalName(const TUnit& unit, const TZarizeni& group, int n) {
  // n must be below the number of the group's points. An ikDI group is done after the ImageName
  // choice; the type-specific names further down are for ikSTAT groups.
  const TIOZarizeni& point = group.Points[static_cast<std::size_t>(n)];
  std::string name = Fmt("DI%i", n);
  if (unit.Named && !point.ImageName.empty()) name = point.ImageName;
  if (group.Kind != ikSTAT) return name;
  const int type = unit.Module.TypeCode;
  if (type == 3317 || type == 3316) return point.ImageName;
  if (type == 3148 && n < 8) {
    // The same status bits under two numberings: plain units count the channels from 1, named ones
    // from 0. Bit 2 is OUF2 in a plain unit and OUF1 in a named one.
    static const char* const kPlain[] = {"OUF1", "VLD1", "OUF2", "VLD2", "OUF3", "VLD3", "OUF4", "VLD4"};
    static const char* const kNamed[] = {"OUF0", "VLD0", "OUF1", "VLD1", "OUF2", "VLD2", "OUF3", "VLD3"};
    return unit.Named ? kNamed[n] : kPlain[n];
  }
  if (type == 3691 && n < 4) {
    static const char* const kNames[] = {"OH", "OL", "UT", "BC"};
    return kNames[n];
  }
  if (type == 3129 && n < 3) {
    static const char* const kNames[] = {"OUF", "VLD", "OH"};
    return kNames[n];
  }
  return name;
}

// Declares the group bit by bit up to a whole byte. With 5 points an unnamed unit gets 5 members
// and the hidden dummies 5, 6 and 7; a named unit gets no dummies, yet Size grows by the full byte
// in both cases.
void Digital(TUnit& unit, const TZarizeni& group) {
  const int c = group.Count;
  for (int n = 0; n < 8 * Bytes(c); ++n) {
    if (n < c) {
      // An AlwaysUsed group ignores the points' own names and is numbered as BI or SW.
      if (group.AlwaysUsed)
        unit.In.Text += Fmt(unit.Named ? "\n    BI%i : BOOL;" : "\n    SW%i : BOOL;", n);
      else
        unit.In.Text += Fmt("\n    %s : BOOL;", DigitalName(unit, group, n).c_str());
    } else if (!unit.Named) {
      unit.In.Text += Fmt(group.AlwaysUsed ? "\n    SW_dummy%i {HIDDEN} : BOOL;" : "\n    DI_dummy%i {HIDDEN} : BOOL;", n);
    }
  }
  unit.In.Size += Bytes(c);
  // Tamper modules carry one more byte behind the digital points: eight single bits in a named
  // unit, one USINT otherwise. Size grows by 1 either way.
  if (!IsTamperModule(unit.Module.TypeCode)) return;
  if (unit.Named) {
    for (int t = 0; t < 8; ++t) unit.In.Text += Fmt("\n    TAMP%i : bool;", t);
  } else {
    unit.In.Text += "\n    TAMPER : USINT;";
  }
  unit.In.Size += 1;
}

// Eight BOOLs fill one byte and the UINT two more, which makes the 3 bytes that ByKind counts for
// one infrared code. The hidden dummies hold the places of the first five bits, so removing one
// would shift ACOut and the bits after it.
const char* const kIRNamed =
    "\n    IRdummy0 {HIDDEN} : BOOL;\n    IRdummy1 {HIDDEN} : BOOL;\n    IRdummy2 {HIDDEN} : BOOL;"
    "\n    IRdummy3 {HIDDEN} : BOOL;\n    IRdummy4 {HIDDEN} : BOOL;\n    ACOut             : BOOL;"
    "\n    TC1               : BOOL;\n    TC2               : BOOL;\n    IRCode            : UINT;";

// Adds the members and size of one group, with named choosing between speaking names and plain
// arrays or numbers. Sizes follow the declared types: REAL 4 bytes, INT and UINT 2, USINT 1.
// AsOneMember repeats these sizes by kind, so a change here usually needs its twin there.
void ByKind(TUnit& unit, const TZarizeni& group) {
  const int c = group.Count;
  const bool named = unit.Named;
  const int type = unit.Module.TypeCode;
  switch (group.Kind) {
    case ikSTAT:
      if (type == 3157 || type == 3209) {
        unit.In.Text += "\n    Counter : sint;";
        return;
      }
      Digital(unit, group);
      return;
    case ikDI: Digital(unit, group); return;
    case ikAI:
    case ikAI2:
      // Only points without a name of their own use up an AI number. In a named unit whose first
      // point is named, the second one becomes AI0.
      for (int n = 0; n < c; ++n) {
        const std::string& decl = group.Points[static_cast<std::size_t>(n)].ImageName;
        if (named && !decl.empty())
          unit.In.Text += Fmt("\n    %s : REAL;", decl.c_str());
        else
          unit.In.Text += Fmt("\n    AI%i : REAL;", unit.Analog++);
      }
      unit.In.Size += 4 * c;
      return;
    // The first thermometer is THERMO and the next THERMO2. The counter also rises for named ones,
    // so an unnamed thermometer after a named one is THERMO2 as well.
    case ikTHERM:
      if (named && !group.ImageName.empty())
        unit.In.Text += Fmt("\n    %s : REAL;", group.ImageName.c_str());
      else if (NamesOwnPoints(type))
        unit.In.Text += Fmt("\n    %sO : REAL;", group.ImageName.c_str());
      else if (unit.Thermo == 0)
        unit.In.Text += "\n    THERMO : REAL;";
      else
        unit.In.Text += Fmt("\n    THERMO%i : REAL;", unit.Thermo + 1);
      ++unit.Thermo;
      unit.In.Size += 4;
      return;
    case ikKEY:
      unit.In.Text += "\n    KEY : USINT;";
      unit.In.Size += 1;
      return;
    case ikCARD:
      unit.In.Text += Fmt("\n    CARD : Array[0..%i] of USINT;", c - 1);
      unit.In.Size += c;
      return;
    case ikLIN:
      unit.In.Text += "\n    LIN  : USINT;";
      unit.In.Size += 1;
      return;
    case ikIRIN:
      // The upper bound is inclusive: one code gives Array[0..2], 3 bytes.
      unit.In.Text += named ? std::string(kIRNamed) : Fmt("\n    IRIN : Array[0..%i] of USINT;", 3 * c - 1);
      unit.In.Size += 3 * c;
      return;
    case ikVOICEIN:
      // The named form is eight BOOLs in one byte and the MsgCode byte, the 2 bytes counted for
      // one voice unit.
      unit.In.Text += named ? std::string("\n    BUSY             : BOOL;\n    LISTEN           : BOOL;"
                                          "\n    Vdummy2 {HIDDEN} : BOOL;\n    Vdummy3 {HIDDEN} : BOOL;"
                                          "\n    Vdummy4 {HIDDEN} : BOOL;\n    ERR              : BOOL;"
                                          "\n    OK               : BOOL;\n    MSG              : BOOL;"
                                          "\n    MsgCode          : USINT;")
                            : Fmt("\n    VOICEIN : ARRAY [0..%i] of USINT;", 2 * c - 1);
      unit.In.Size += 2 * c;
      return;
    case ikDataIN:
      // Data groups are sized by InputSize, not by Count; the inclusive bound is therefore
      // InputSize - 1.
      unit.In.Text += Fmt("\n    %s : array [0..%i] of usint;", group.ImageName.c_str(), group.InputSize - 1);
      unit.In.Size += group.InputSize;
      return;
    case ikPTV:
      // INT and USINT together make the 3 bytes, whatever the group's Count is.
      unit.Out.Text += "\n    Value       : INT;\n    ValueError  : USINT;";
      unit.Out.Size += 3;
      return;
    case ikDO: {
      int outputs = 0;
      int unsupported = 0;
      for (int n = 0; n < c; ++n) {
        const TIOZarizeni& point = group.Points[static_cast<std::size_t>(n)];
        // An absent output keeps its bit through a hidden member but takes no DO number. Three
        // outputs with the middle one absent give DO0, UnSupported0, DO1; leaving the hidden
        // member out would move DO1 to the wrong bit.
        if (point.Absent) {
          unit.Out.Text += Fmt("\n    UnSupported%i {HIDDEN} : BOOL;", unsupported++);
          continue;
        }
        if (NamesOwnPoints(type))
          unit.Out.Text += Fmt("\n    %s : BOOL;", point.Caption.c_str());
        else if (named && !point.ImageName.empty())
          unit.Out.Text += Fmt("\n    %s : BOOL;", point.ImageName.c_str());
        else
          unit.Out.Text += Fmt("\n    DO%i : BOOL;", outputs);
        ++outputs;
      }
      unit.Out.Size += Bytes(c);
      return;
    }
    case ikAO:
      for (int n = 0; n < c; ++n) {
        const std::string& decl = group.Points[static_cast<std::size_t>(n)].ImageName;
        // Unlike AI, the number is the point's index in its group, so a named point still uses up
        // its number.
        unit.Out.Text += named && !decl.empty() ? Fmt("\n    %s : REAL;", decl.c_str()) : Fmt("\n    AO%i : REAL;", n);
      }
      unit.Out.Size += 4 * c;
      return;
    case ikDISP:
      // The named form splits off the first byte: for c = 4 it is DISP and DATA [0..2], otherwise
      // DISP [0..3]. Both take c bytes.
      unit.Out.Text += named ? "\n    DISP : USINT;" + Fmt("\n    DATA : ARRAY [0..%i] of USINT;", c - 2)
                             : Fmt("\n    DISP : ARRAY [0..%i] of USINT;", c - 1);
      unit.Out.Size += c;
      return;
    case ikIROUT:
      unit.Out.Text += named ? std::string(kIRNamed) : Fmt("\n    IROUT : ARRAY [0..%i] of USINT;", 3 * c - 1);
      unit.Out.Size += 3 * c;
      return;
    case ikVOICEOUT:
      unit.Out.Text += named ? std::string("\n    CmdCode : USINT;\n    MsgCode : USINT;")
                             : Fmt("\n    VOICEOUT : ARRAY [0..%i] of USINT;", 2 * c - 1);
      unit.Out.Size += 2 * c;
      return;
    case ikDataOUT:
      unit.Out.Text += Fmt("\n    %s : array [0..%i] of usint;", group.ImageName.c_str(), group.OutputSize - 1);
      unit.Out.Size += group.OutputSize;
      return;
    default: return;
  }
}

// The sizes a group declared as one member adds.
void AsOneMember(TUnit& unit, const TZarizeni& group) {
  // ImageType names the whole group's type, so one member replaces the single points. It goes into
  // each direction whose size is not zero, while the byte count comes from the kind and Count
  // below.
  const std::string member = "\n    " + group.ImageName + " : " + group.ImageType + ";";
  if (group.InputSize != 0) unit.In.Text += member;
  if (group.OutputSize != 0) unit.Out.Text += member;
  const int c = group.Count;
  switch (group.Kind) {
    case ikDI:
    case ikSTAT: unit.In.Size += Bytes(c); break;
    case ikAI:
    case ikAI2: unit.In.Size += 4 * c; break;
    case ikTHERM: unit.In.Size += 4; break;
    case ikKEY:
    case ikLIN: unit.In.Size += 1; break;
    case ikCARD: unit.In.Size += c; break;
    case ikIRIN: unit.In.Size += 3 * c; break;
    case ikVOICEIN: unit.In.Size += 2 * c; break;
    case ikPTV: unit.Out.Size += 3; break;
    case ikDO: unit.Out.Size += Bytes(c); break;
    case ikAO: unit.Out.Size += 4 * c; break;
    case ikDISP: unit.Out.Size += c; break;
    case ikIROUT: unit.Out.Size += 3 * c; break;
    case ikVOICEOUT: unit.Out.Size += 2 * c; break;
    default: break;
  }
}

// A group whose use follows another group's counts only when that group is in use too.
bool Declared(const THardware_Module& module, const TZarizeni& group) {
  if (!group.Used) return false;
  // A LinkedGroup outside the slots, such as -1, means no link. An empty slot in the leader's
  // place does not hold the group back either.
  if (group.LinkedGroup < 0 || group.LinkedGroup >= kModuleGroupSlots) return true;
  const TZarizeni* leader = module.Groups[static_cast<std::size_t>(group.LinkedGroup)].get();
  return !leader || leader->Used;
}

std::string UnitName(int master, int line, int position) {
  static const char* const kWired[] = {"MI", "MI0", "MI2"};
  static const char* const kRadio[] = {"RFI", "RF0", "RF2"};
  char buf[64];
  if (line == 2)
    std::snprintf(buf, sizeof buf, "%s_ID%i", kRadio[master], position);
  else
    std::snprintf(buf, sizeof buf, "%s_RWB%i_ID%i", kWired[master], line + 1, position);
  return buf;
}

void AppendType(std::string& text, const std::string& name, const char* direction, const std::string& caption,
                const TMembers& members) {
  // The caption stands behind "//" and must stay on one line, or its rest would be read as
  // declarations. The size is written as a comment only.
  text += "  T" + name + direction + " : STRUCT\t//" + caption + "\n    // struct size " +
          std::to_string(members.Size) + " " + members.Text + "\n  END_STRUCT;\n\n";
}

}  // namespace

std::string HardwareDeclarationsText(const THardwareList& modules, bool named) {
  std::array<int, 9> positions;
  positions.fill(1);
  std::string text;
  for (const auto& module : modules) {
    if (!module || module->TypeCode < kFirstUnitType || module->TypeCode > kLastUnitType) continue;
    const int master = module->MasterIndex;
    const int line = module->Line;
    if (master > 2 || line > 2) continue;
    // The number is taken before the groups are looked at, so a module that ends up without
    // members still uses one and later names do not move.
    const std::string name = UnitName(master, line, positions[static_cast<std::size_t>(3 * master + line)]++);
    // A module can ask for the named form by itself, even when the caller passes named as false.
    TUnit unit{*module, named || module->DeclareByGroupType, {}, {}};
    for (const auto& group : module->Groups) {
      if (!group || !Declared(*module, *group)) continue;
      if (unit.Named && group->ImageTyped)
        AsOneMember(unit, *group);
      else
        ByKind(unit, *group);
    }
    // A direction without members gets no STRUCT at all.
    if (!unit.In.Text.empty()) AppendType(text, name, "_IN", module->Caption, unit.In);
    if (!unit.Out.Text.empty()) AppendType(text, name, "_OUT", module->Caption, unit.Out);
  }
  return text;
}

// Returns false for a null list, an empty folder or any exception, so that the caller can log a
// warning and let the run go on.
bool WriteHardwareDeclarations(const THardwareList* modules, bool named, const std::string& folder) {
  if (!modules || folder.empty()) return false;
  try {
    // The text is converted to the ANSI code page first; the loop then puts a CR before each LF.
    std::string text = Utf8ToAnsi(HardwareDeclarationsText(*modules, named)).Text;
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    return WriteWorkFolderFile(folder + "/konfig_debug.st", crlf);
  } catch (...) {
    return false;
  }
}
