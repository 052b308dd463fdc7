/*
 * Turns a project's bus units into display rows, reads and formats their addresses, and edits a
 * list of units. BuildUnitRows filters the list by master and line and fills the rows with raw
 * pointers into it, so after a unit is replaced or deleted its rows have to be built anew, and
 * after the list is copied RebaseUnitRows moves them over. TDeviceList takes its units from Load
 * or CopyFrom together with the bitmap of used module IDs that AddUnit draws from, and its editing
 * methods set Changed. Save does not run CheckForClose itself, so a caller that wants the check
 * calls it beforehand.
 */
#include "model/DeviceList.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_map>

#include "common/Functions.h"
#include "model/ModuleCatalogue.h"
#include "model/ShownGroupCaption.h"
#include "platform/IniFile.h"

namespace {

// BuildUnitRows and LineUnitCount share this test, so the numbers shown in the rows agree with the
// count that AddUnit holds against kMaxLineUnits.
bool IsListedUnit(const THardware_Module* m, int master, int line) {
  return m && m->TypeCode != mtSystemModule && m->MasterIndex == master && m->Line == line;
}

// A group linked to another one and the ikDispIndex group stay hidden in either mode; hdMode only
// brings back the groups marked AlwaysUsed.
bool GroupIsListed(const TZarizeni& g, bool hdMode) {
  return g.LinkedGroup < 0 && g.Kind != ikDispIndex && (hdMode || !g.AlwaysUsed);
}

bool GroupHasIORows(int kind) {
  switch (kind) {
    case ikDI:
    case ikAI:
    case ikTHERM:
    case ikAI2:
    case ikDO:
    case ikAO:
    case 513:
      return true;
    default:
      return false;
  }
}

// The order decides: the two special names of type 3209 come before the group's own caption key,
// and the kind's name is the last choice. The kind number is the default where no text is found.
std::string GroupRowText(const TZarizeni& g, int32_t unitType, TGlobalTextProvider* texts) {
  if (!texts) return std::to_string(g.Kind);
  if (unitType == 3209 && g.Kind == ikSTAT) return texts->GetGlobalText("uVstupCOUNTER", "Counter");
  if (unitType == 3209 && g.Kind == ikDI) return texts->GetGlobalText("uVstupSTAT", "STAT");
  if (g.CaptionByKey) return texts->GetGlobalText(g.CaptionKey, g.CaptionKey);
  return texts->GetGlobalText(HW_GetTypeName(g.Kind, true), std::to_string(g.Kind));
}

// Succeeds only if the whole text was consumed. Empty text, a leading blank or plus sign and a
// value too large for T fail. On trailing characters out is already written: "12G" in base 16
// leaves 0x12 there and returns false, so a caller must not use out after a failure.
template <class T>
bool ParseWhole(std::string_view text, int base, T& out) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, out, base);
  return ec == std::errc() && ptr == last;
}

}  // namespace

std::string BusAddressText(int32_t address) {
  char buf[16];
  // The cast to unsigned makes a negative address print as eight digits, -1 as FFFFFFFF, which
  // still fits the buffer.
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(address) & 0xFFFFFFFFu);
  return buf;
}

std::string GroupAddressText(const TZarizeni& group) {
  static constexpr const char* kAreaLetters[] = {"X", "Y", "S", "R"};
  std::string text = " ";
  if (group.Area >= 0 && group.Area <= 3) text += kAreaLetters[group.Area];
  text += std::to_string(group.Address);
  if (group.Bit >= 0) text += "." + std::to_string(group.Bit);
  return text;
}

// Units are paired by their position in the two lists, so both need the same order. A row whose
// unit has no partner ends with null pointers. The units of from must still exist, since their
// groups are read here.
void RebaseUnitRows(std::vector<TUnitRow>& rows, const THardwareList& from, THardwareList& to) {
  std::unordered_map<const THardware_Module*, THardware_Module*> units;
  units.reserve(from.size());
  for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
    if (from[i]) units.emplace(from[i].get(), to[i].get());
  auto unit = [&](THardware_Module* m) -> THardware_Module* {
    const auto found = m ? units.find(m) : units.end();
    return found == units.end() ? nullptr : found->second;
  };
  for (TUnitRow& r : rows) {
    THardware_Module* owner = unit(r.Owner);
    if (r.Group) {
      TZarizeni* group = nullptr;
      // The group is found by its slot in the old owner and taken from the same slot of the new
      // one. This reads r.Owner as it was, which is why r.Owner is overwritten last.
      for (std::size_t g = 0; owner && g < r.Owner->Groups.size(); ++g)
        if (r.Owner->Groups[g].get() == r.Group) group = owner->Groups[g].get();
      r.Group = group;
    }
    r.Module = unit(r.Module);
    r.Owner = owner;
  }
}

int LineUnitCount(const THardwareList& list, int master, int line) {
  return static_cast<int>(
      std::count_if(list.begin(), list.end(), [&](const auto& m) { return IsListedUnit(m.get(), master, line); }));
}

std::vector<TUnitRow> BuildUnitRows(const THardwareList& list, const TUnitListView& view, TGlobalTextProvider* texts) {
  std::vector<TUnitRow> rows;
  const bool showAddresses = view.DebugMode || view.ShowAddresses;
  int number = 0;
  for (const auto& m : list) {
    if (!IsListedUnit(m.get(), view.Master, view.Line)) continue;
    TUnitRow unit;
    unit.Module = m.get();
    unit.Owner = m.get();
    unit.TypeCode = m->TypeCode;
    // Numbers count the listed units of this line from 1; they are not indexes into the list.
    unit.Caption = std::to_string(++number);
    if (view.DebugMode) {
      char id[16];
      std::snprintf(id, sizeof id, " : 0x%04X", static_cast<unsigned>(m->ModuleID));
      unit.Caption += id;
    }
    unit.Address = BusAddressText(m->BusAddress);
    unit.Channel = std::to_string(m->Line + 1);
    unit.TypeName = HW_GetTypeName(m->TypeCode, false);
    unit.Status = "-";
    unit.Name = m->Caption;
    unit.Edited = m->Changed;
    rows.push_back(std::move(unit));
    // Group and point rows hang on this switch, so ShowAllIO has no effect while ShowAllDevices is
    // off.
    if (!view.ShowAllDevices) continue;
    for (const auto& g : m->Groups) {
      if (!g || !GroupIsListed(*g, view.HDMode)) continue;
      TUnitRow group;
      group.Group = g.get();
      group.Owner = m.get();
      group.TypeCode = m->TypeCode;
      if (showAddresses) group.Address = GroupAddressText(*g);
      group.TypeName = "  " + GroupRowText(*g, m->TypeCode, texts);
      group.Name = ShownGroupCaption(g->Caption, texts);
      group.Edited = g->Changed;
      rows.push_back(std::move(group));
      if (!view.ShowAllIO || !GroupHasIORows(g->Kind)) continue;
      for (int p = 0; p < kGroupPoints; ++p) {
        const TIOZarizeni& point = g->Points[p];
        if (point.Absent || !point.Data.HasData()) continue;
        TUnitRow io;
        io.Group = g.get();
        io.IO = p;
        io.Owner = m.get();
        io.TypeCode = m->TypeCode;
        io.Name = point.Caption;
        io.Edited = point.Changed;
        rows.push_back(std::move(io));
      }
    }
  }
  return rows;
}

// Hexadecimal comes first, so "10" gives 16 and "0x1F" gives 31. Decimal is tried when that fails
// or yields 0, and text that is neither, such as "xyz", gives 0.
std::optional<int32_t> ParseBusAddress(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  uint32_t value = 0;
  std::string_view hex = text;
  // std::from_chars does not accept a 0x prefix, so it is cut off here; a bare "0x" is left as it
  // is and ends as 0.
  if (hex.size() > 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X')) hex.remove_prefix(2);
  if (!ParseWhole(hex, 16, value) || value == 0) {
    if (!ParseWhole(text, 10, value)) value = 0;
  }
  // 0xFFFF is kNoBusAddress, the mark of a unit without an address, and so cannot be entered as
  // one.
  if (value > 0xFFFE) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::string UnitsXmlDescription(const THardwareList& list) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";
  xml += "<IO>\r\n";
  for (const auto& m : list) {
    if (!m || m->TypeCode < 1001 || m->TypeCode > 3998) continue;
    if (auto description = HW_ModuleToXml(m.get())) xml += description->str();
  }
  xml += "\r\n</IO>";
  return xml;
}

// Types that are not named here and lie outside 3201 to 3299 count as having settings, so a new
// type without any has to be added to the list.
bool UnitHasSetup(int32_t typeCode) {
  switch (typeCode) {
    case 3111: case 3112: case 3119: case 3120: case 3121: case 3122:
    case 3128: case 3151: case 3315: case 3505: case 3691:
      return false;
    default:
      return !(typeCode >= 3201 && typeCode <= 3299);
  }
}

TOfferedTypes OfferedTypesFor(int master, int line) {
  // Master positions 1 and 2 are wired bus masters (type 3128); only master 0 has an RF line.
  if (master == 0 && line == kRFLine) return {false, true};
  return {true, false};
}

// Reads the same three keys that TDeviceList::Save writes; a missing key counts as off or 0.
TDeviceSettings ReadDeviceSettings(const TMemIniFile& ini) {
  TDeviceSettings s;
  s.UseOffset = ini.ReadInteger("SETUP", "UseOffset", 0) != 0;
  s.Offset = ini.ReadInteger("SETUP", "Offset", 0);
  s.ShowAllDevices = ini.ReadInteger("SETUP", "chkShowAllDevices", 0) != 0;
  return s;
}

// On failure Modules keeps its former units, although Notes has already been cleared.
bool TDeviceList::Load(const TMemIniFile* ini, TGlobalTextProvider* texts) {
  Notes.clear();
  auto loaded = HW_LoadAll(ini, &IDBitmap, true, &Notes, texts);
  if (!loaded) return false;
  Modules = std::move(*loaded);
  return true;
}

// The bitmap has to match the units: AddUnit looks for a free ID in it and not in the list.
void TDeviceList::CopyFrom(const THardwareList& units, const TModuleIDBitmap& ids) {
  Notes.clear();
  Modules = HW_CopyAll(units);
  IDBitmap = ids;
}

int TDeviceList::IndexOf(const THardware_Module* unit) const {
  for (size_t i = 0; i < Modules.size(); ++i)
    if (Modules[i].get() == unit) return static_cast<int>(i);
  return -1;
}

THardware_Module* TDeviceList::AddUnit(int32_t type, int master, int line, TGlobalTextProvider* texts) {
  Refusal = {};
  // Checked before an ID is taken, so a refused unit leaves the bitmap and the list untouched.
  if (LineUnitCount(Modules, master, line) >= kMaxLineUnits) {
    Refusal = {"textLineFull", "Na lince je již 32 jednotek."};
    return nullptr;
  }
  bool found = false;
  const uint16_t id = HW_FindFreeModuleID(&IDBitmap, 0xFFFF, &found);
  if (!found) {
    Refusal = {"textNoFreeModuleID", "Projekt nemá žádné volné ID jednotky."};
    return nullptr;
  }
  // Marked at once, so that the next AddUnit cannot be given the same ID.
  SetBitInBytes(IDBitmap, id, true);
  auto unit = std::make_unique<THardware_Module>(type, kNoBusAddress, id, texts);
  unit->Line = static_cast<uint8_t>(line);
  unit->MasterIndex = static_cast<uint8_t>(master);
  unit->Changed = true;
  for (auto& g : unit->Groups)
    if (g) g->Changed = true;
  Modules.push_back(std::move(unit));
  Changed = true;
  // The list owns the unit through a pointer, so this address stays valid when the vector grows,
  // until the unit is replaced or deleted.
  return Modules.back().get();
}

// The new unit has the groups of its own type; the old groups and their settings are not carried
// over.
THardware_Module* TDeviceList::ReplaceUnit(THardware_Module* old, int32_t type, TGlobalTextProvider* texts) {
  const int index = IndexOf(old);
  if (index < 0 || old->TypeCode == mtSystemModule) return nullptr;
  auto unit = std::make_unique<THardware_Module>(type, old->BusAddress, old->ModuleID, texts);
  SetBitInBytes(IDBitmap, old->ModuleID, true);
  unit->Line = old->Line;
  unit->MasterIndex = old->MasterIndex;
  unit->Caption = old->Caption;
  unit->Changed = true;
  for (auto& g : unit->Groups)
    if (g) g->Changed = true;
  // This destroys the old unit, so everything taken from it has to be copied before this step.
  Modules[index] = std::move(unit);
  Changed = true;
  return Modules[index].get();
}

bool TDeviceList::DeleteUnit(THardware_Module* unit) {
  const int index = IndexOf(unit);
  if (index < 0 || unit->TypeCode == mtSystemModule) return false;
  // The ID stays marked as used while the window is open: rows and references may still name it.
  Modules.erase(Modules.begin() + index);
  Changed = true;
  return true;
}

// Null entries and system modules survive in every scope. Master ignores line, and All ignores
// both master and line. As with DeleteUnit, the IDs of the removed units stay marked.
int TDeviceList::DeleteAll(TDeleteScope scope, int master, int line) {
  const auto before = Modules.size();
  std::erase_if(Modules, [&](const auto& m) {
    if (!m || m->TypeCode == mtSystemModule) return false;
    if (scope == TDeleteScope::All) return true;
    if (m->MasterIndex != master) return false;
    return scope == TDeleteScope::Master || m->Line == line;
  });
  Changed = true;
  return static_cast<int>(before - Modules.size());
}

std::vector<THardware_Module*> TDeviceList::ExchangeCandidates(const THardware_Module* unit) const {
  std::vector<THardware_Module*> out;
  if (!unit || unit->TypeCode == mtSystemModule) return out;
  for (const auto& m : Modules)
    if (m && m.get() != unit && m->TypeCode == unit->TypeCode) out.push_back(m.get());
  return out;
}

bool TDeviceList::ExchangeUnits(THardware_Module* a, THardware_Module* b, TGlobalTextProvider* texts) {
  if (!a || !b || a == b || a->TypeCode != b->TypeCode || a->TypeCode == mtSystemModule) return false;
  if (IndexOf(a) < 0 || IndexOf(b) < 0) return false;
  // Holds a's settings while a takes those of b; without it the second copy would hand b its own
  // values back. It has the same type as both units and never enters the list.
  THardware_Module temp(a->TypeCode, a->BusAddress, a->ModuleID, texts);
  HW_CopyModuleSettings(&temp, a);
  HW_CopyModuleSettings(a, b);
  HW_CopyModuleSettings(b, &temp);
  Changed = true;
  return true;
}

// Compares each addressed unit with the ones after it, so a pair is met once. Units without an
// address are passed over, and since b may not be on the RF line, equal addresses there are not
// reported.
TCloseProblem TDeviceList::CheckForClose() const {
  for (size_t i = 0; i < Modules.size(); ++i) {
    const auto& a = Modules[i];
    if (!a || a->TypeCode == mtSystemModule || a->BusAddress == kNoBusAddress) continue;
    for (size_t j = i + 1; j < Modules.size(); ++j) {
      const auto& b = Modules[j];
      if (!b || b->TypeCode == mtSystemModule || b->Line == kRFLine) continue;
      if (b->MasterIndex == a->MasterIndex && b->Line == a->Line && b->BusAddress == a->BusAddress)
        return {"textDuplicateUnitAddress",
                "Současné nastavení nebude fungovat. Dvě RWB jednotky se stejnou adresou na jedné lince nejde "
                "použít. "};
    }
  }
  int keypads[3][3] = {};
  for (const auto& m : Modules) {
    if (!m || (m->TypeCode != 3111 && m->TypeCode != 3112)) continue;
    // Keeps the indexes inside the 3 by 3 table; keypads on a higher master or line are not
    // counted.
    if (m->MasterIndex > 2 || m->Line > 2) continue;
    if (++keypads[m->MasterIndex][m->Line] > 4)
      return {"textTooManyKeypads", "Na jedné lince mohou být nejvýše čtyři klávesnice."};
  }
  return {};
}

// The settings go into ini before HW_SaveAll runs, and its result alone decides the return value.
bool TDeviceList::Save(TMemIniFile* ini, const TDeviceSettings& settings) {
  if (!ini) return false;
  ini->WriteInteger("SETUP", "UseOffset", settings.UseOffset ? 1 : 0);
  ini->WriteInteger("SETUP", "Offset", settings.Offset);
  ini->WriteInteger("SETUP", "chkShowAllDevices", settings.ShowAllDevices ? 1 : 0);
  return HW_SaveAll(ini, &Modules);
}
