/*
 * Turns a module list into what an IO picker shows: first the units its filter offers, then one
 * row per matching point of the ticked units. IOPicker_Units runs first and its result, with the
 * user's ticks, goes into IOPicker_Rows; IOPicker_UncheckedIDs turns those ticks back into the ID
 * list that the next IOPicker_Units call takes. Units and rows hold plain pointers into the module
 * list, so they must be rebuilt once a module is erased or replaced. HDMode is the one global read
 * here.
 */
#include "model/IOPickerRows.h"

#include <algorithm>

#include "common/Globals.h"
#include "platform/TextUtils.h"

namespace {

bool IsSystem(const THardware_Module& module) { return module.TypeCode == mtSystemModule; }

// Groups the catalogue keeps out of the lists unless the program runs with "/H&D".
bool IsHiddenGroup(const THardware_Module& module, int32_t kind) {
  return kind == ikSTAT || (IsSystem(module) && kind == ikSYS);
}

// Kinds that join the unit filter only under a filter naming them.
bool QualifiesOnlyByName(int32_t kind) {
  // IOPicker_Units tests for an equal kind before it asks this. Under kPickInputs a card reader
  // (kind 21) lies in the range 17 to 255, yet it does not bring its module into the unit filter;
  // filter 21 does.
  return kind == ikDISP || kind == ikKEY || kind == ikCARD || kind == ikLIN || kind == ikIRIN || kind == ikVOICEIN;
}

bool IsIRorVoiceOut(int32_t kind) { return kind == ikIRIN || kind == ikIROUT || kind == ikVOICEOUT; }

bool IsIOKind(int32_t kind) {
  return kind == ikDI || kind == ikAI || kind == ikTHERM || kind == ikLIN || kind == ikDO || kind == ikAO;
}

// Stops at the first empty slot, so groups must fill the slots from 0 without a gap; a group
// behind a gap would not be visited. f also gets the slot number, which becomes the Group part of
// a point's address.
template <class F>
void ForEachGroup(const THardware_Module& module, F&& f) {
  for (int g = 0; g < kModuleGroupSlots; ++g) {
    if (!module.Groups[g]) return;
    f(g, *module.Groups[g]);
  }
}

// upperText must already be in upper case, because only the caption is converted here. An empty
// upperText matches every caption.
bool Contains(std::string_view caption, std::string_view upperText) {
  return UpperText(caption).find(upperText) != std::string::npos;
}

}  // namespace

bool IOPicker_IsModuleTypeFilter(int32_t filter) {
  return filter == 3125 || filter == 3126 || filter == 3127 || filter == 3143;
}

bool IOPicker_GroupQualifies(int32_t filter, const THardware_Module& module, int32_t kind) {
  // A module type filter looks at the module alone, so every group of a matching module passes,
  // whatever its kind; IOPicker_Rows narrows that to inputs itself.
  if (IOPicker_IsModuleTypeFilter(filter)) return module.TypeCode == filter;
  switch (filter) {
    case kPickAnyButIR: return !IsIRorVoiceOut(kind);
    case kPickInputs: return kind >= 17 && kind <= 255;
    case kPickOutputs: return kind >= 257 && kind <= 511;
    case kPickBinaryOrAnalogOutputs: return kind == ikDO || kind == ikAO;
    case kPickAnyKind: return true;
    // Works one way: filter 19 accepts kinds 19 and 18, while filter 18 falls to the default and
    // accepts 18 alone. IOPicker_Rows then drops analog points whose input type is outside 0x20 to
    // 0x2F.
    case ikTHERM: return kind == ikTHERM || kind == ikAI;
    default: return kind == filter;
  }
}

std::vector<TIOPickerUnit> IOPicker_Units(const TIOPickerSetup& setup, const std::vector<uint16_t>& unticked) {
  std::vector<TIOPickerUnit> units;
  if (!setup.Modules) return units;
  for (const auto& m : *setup.Modules) {
    if (!m) continue;
    // Filter 0 offers every module without looking at its groups, so a unit can stand in the unit
    // filter and still give no rows.
    bool offered = setup.Filter == kPickAnyButIR;
    if (IOPicker_IsModuleTypeFilter(setup.Filter)) {
      offered = m->TypeCode == setup.Filter;
    } else if (!offered) {
      ForEachGroup(*m, [&](int, const TZarizeni& g) {
        if (g.Kind == setup.Filter)
          offered = true;
        else if (!QualifiesOnlyByName(g.Kind) && IOPicker_GroupQualifies(setup.Filter, *m, g.Kind))
          offered = true;
      });
    }
    if (!offered) continue;
    const bool hidden = std::find(unticked.begin(), unticked.end(), m->ModuleID) != unticked.end();
    units.push_back({m.get(), !hidden});
  }
  // Without this, a list whose units were all unticked earlier would open empty. With IDs 5 and 7
  // unticked and just those two offered, both come back checked; if 9 is offered as well, 5 and 7
  // stay unchecked.
  if (std::none_of(units.begin(), units.end(), [](const TIOPickerUnit& u) { return u.Checked; }))
    for (TIOPickerUnit& u : units) u.Checked = true;
  return units;
}

int IOPicker_DropDownLines(std::size_t units) {
  return static_cast<int>(std::min<std::size_t>(units, kIOPickerDropDownLines));
}

TIOPickerRows IOPicker_Rows(const TIOPickerSetup& setup, const std::vector<TIOPickerUnit>& units,
                            std::string_view text, bool showUnused, TIOAddress selected) {
  TIOPickerRows out;
  if (!setup.Modules) return out;
  // Trimming decides only whether the text filters at all. The search itself uses the text as
  // typed, so blanks around a word take part in the match.
  const bool textActive = !Trim(text).empty();
  const std::string upper = UpperText(text);
  const bool byType = IOPicker_IsModuleTypeFilter(setup.Filter);
  for (const TIOPickerUnit& unit : units) {
    if (!unit.Checked || !unit.Module) continue;
    const THardware_Module& m = *unit.Module;
    const bool system = IsSystem(m);
    const bool moduleMatches = textActive && Contains(m.Caption, upper);
    ForEachGroup(m, [&](int g, const TZarizeni& group) {
      const int32_t kind = group.Kind;
      // Unless the caller asks for the whole system module, its input group is the one part of it
      // that can give rows.
      if (system && !setup.WholeSystemModule && kind != ikDI) return;
      if (kind == ikSYS || kind == ikCARD || kind == ikVOICEIN) return;
      if (IsHiddenGroup(m, kind) && kind != ikIROUT && kind != ikVOICEOUT && kind != ikDispIndex && !HDMode) return;
      if (setup.Filter == kPickAnyButIR) {
        if (IsIRorVoiceOut(kind)) return;
        if (setup.IOKindsOnly && !IsIOKind(kind)) return;
      } else if (!IOPicker_GroupQualifies(setup.Filter, m, kind)) {
        return;
      }
      // An unused group can still be listed in two cases: the user asks for unused ones, or it
      // belongs to the system module and the caller wants that module whole.
      if (!group.Used && !showUnused && !(system && setup.WholeSystemModule)) return;
      // The type filter let every group of the module through, so this keeps the inputs; with the
      // count of 1 below, a four-button 3126 gives one row, its point 0.
      if (byType && kind != ikDI) return;
      // A hit in the module or group caption lists all the group's points; otherwise each point
      // has to match by its own caption.
      const bool groupMatches = !textActive || moduleMatches || Contains(group.Caption, upper);
      const bool recordless = kind == ikBit || kind == ikCNTR || kind == ikDispIndex;
      // The cap at kGroupPoints keeps the index inside the Points array even if Count is larger.
      const int count = byType ? std::min<int>(group.Count, 1) : std::min<int>(group.Count, kGroupPoints);
      for (int n = 0; n < count; ++n) {
        const TIOZarizeni& point = group.Points[n];
        // Must come before the data test: an absent point is stepped over, while a present one
        // without data ends the group. In the 16-point LED group of type 3143 points 6 and 7 are
        // absent, and the loop has to go on to reach 8 to 13.
        if (point.Absent) continue;
        if (!point.Data.HasData() && !recordless) break;
        if (kind == ikAI) {
          const auto* ai = point.Data.As<TDataAI>();
          // Input type 34 (0x22) passes and 1 does not. A point whose data is not an analog input
          // record is left out too.
          if (!ai || ai->InputType < 0x20 || ai->InputType > 0x2F) continue;
        }
        if (!groupMatches && !Contains(point.Caption, upper)) continue;
        // Slot 2, point 3 of module 5 gives 0x03020005.
        const TIOAddress io = TIOAddress::Make(m.ModuleID, static_cast<uint8_t>(g), static_cast<uint8_t>(n));
        // Has to run before the push: the current size is the index the new row is about to get.
        if (io == selected && out.Focused < 0) out.Focused = static_cast<int>(out.Rows.size());
        out.Rows.push_back({&m, &group, &point, io, io == setup.Initial});
      }
    });
  }
  if (out.Focused < 0 && !out.Rows.empty()) out.Focused = 0;
  return out;
}

// Reports on the given units alone, so an ID unticked earlier whose module is not among them is
// not carried over.
std::vector<uint16_t> IOPicker_UncheckedIDs(const std::vector<TIOPickerUnit>& units) {
  std::vector<uint16_t> ids;
  for (const TIOPickerUnit& u : units)
    if (!u.Checked && u.Module) ids.push_back(u.Module->ModuleID);
  return ids;
}

int IOPicker_HiddenUnits(const std::vector<TIOPickerUnit>& units) {
  return static_cast<int>(std::count_if(units.begin(), units.end(), [](const TIOPickerUnit& u) { return !u.Checked; }));
}
