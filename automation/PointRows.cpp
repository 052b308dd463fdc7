/*
 * Turns the module list into the rows of the IO editor's point lists and into the entries of its
 * choice boxes. WalkModulePoints decides which points count as present, and the row fill and the
 * thermometer choices go through it. FillPointRows then filters by group kind and has MakeRow lay
 * out the cells. Rows and point choices carry the packed address, through which a point can be
 * found again later.
 */
#include "automation/PointRows.h"

#include "model/ShownGroupCaption.h"
#include "platform/Numbers.h"

namespace {
using TVisit = std::function<void(const THardware_Module&, int, const TZarizeni&, int, const TIOZarizeni&)>;

// Both analog input kinds share one list.
bool Lists(TPointList list, int32_t kind) {
  switch (list) {
    case TPointList::Inputs: return kind == ikDI;
    case TPointList::AnalogInputs: return kind == ikAI || kind == ikAI2;
    case TPointList::Thermometers: return kind == ikTHERM;
    case TPointList::CardReaders: return kind == ikCARD;
    case TPointList::Outputs: return kind == ikDO;
    case TPointList::Lighting: return kind == ikAO;
    case TPointList::Counters: return kind == ikCNTR;
    case TPointList::Timers: return kind == ikTIM;
    case TPointList::None: return false;
  }
  return false;
}

std::string OneDecimal(float value) { return FormatFixed(value, 1); }

// The cell order is a contract with the edit pages: CaptionCell expects the caption in sub-item 1,
// and the lighting page expects its levels in sub-items 3 and 4.
TPointRow MakeRow(TPointList list, const THardware_Module& m, int slot, const TZarizeni& g, int io,
                  const TIOZarizeni& p, const TConditionText& conditionText, TGlobalTextProvider* texts) {
  TPointRow row;
  row.Address = TIOAddress::Make(m.ModuleID, static_cast<uint8_t>(slot), static_cast<uint8_t>(io)).FullAddress;
  // These two lists show the point's own caption in the first column and have neither module nor
  // group cells. They return before the changed mark is copied.
  if (list == TPointList::Counters || list == TPointList::Timers) {
    row.Caption = p.Caption;
    row.SubItems = {""};
    return row;
  }
  row.Caption = m.Caption;
  row.Changed = p.Changed;  // the model keeps no changed flag of a group
  const std::string group = ShownGroupCaption(g.Caption, texts);
  switch (list) {
    case TPointList::Inputs: {
      const TDataDI* di = p.Data.As<TDataDI>();
      // Without a record the options read "----", the same text as a record with all four options
      // off.
      row.SubItems = {group, p.Caption, "", di ? InputOptionsText(*di) : "----"};
      break;
    }
    case TPointList::Thermometers: {
      const TDataTeplomer* t = p.Data.As<TDataTeplomer>();
      row.SubItems = {group, p.Caption, ""};
      // The four value cells exist only with a record, so whoever reads them must check the row's
      // size first.
      if (t)
        for (float v : {t->LowTemp, t->HighTemp, t->Offset, t->Hysteresis}) row.SubItems.push_back(OneDecimal(v));
      break;
    }
    case TPointList::CardReaders: {
      const TDataCARD* c = p.Data.As<TDataCARD>();
      std::string condition;
      // The blank is added in either case: level 3 without a condition function gives " 3".
      if (c) condition = (conditionText ? conditionText(c->LevelCondition) : std::string()) + " " + std::to_string(c->Level);
      // This list shows the group's caption as stored, not through ShownGroupCaption, and has the
      // condition where other lists have the point's caption.
      row.SubItems = {g.Caption, condition, ""};
      break;
    }
    case TPointList::Lighting: {
      const TDataAO* ao = p.Data.As<TDataAO>();
      row.SubItems = {group, p.Caption, ""};
      if (ao) {
        row.SubItems.push_back(OneDecimal(ao->MinLevel));
        row.SubItems.push_back(OneDecimal(ao->MaxLevel));
      }
      break;
    }
    default: row.SubItems = {group, p.Caption, ""}; break;
  }
  return row;
}
}  // namespace

// Status groups are hidden in every module, system groups only in the system module.
bool IsHiddenGroup(const THardware_Module& module, const TZarizeni& group) {
  return group.Kind == ikSTAT || (module.TypeCode == mtSystemModule && group.Kind == ikSYS);
}

void WalkModulePoints(const THardware_Module& module, const TVisit& visit) {
  for (int slot = 0; slot < kModuleGroupSlots; ++slot) {
    const TZarizeni* g = module.Groups[slot].get();
    // An empty slot ends the walk, while an unused group is merely skipped and later ones are
    // still visited.
    if (!g) break;
    if (!g->Used) continue;
    for (int io = 0; io < kGroupPoints; ++io) {
      // A point not yet built reads as a default one, absent and without data: it is passed without
      // building it.
      const TIOZarizeni* p = g->Points.Built(static_cast<std::size_t>(io));
      // A counter or timer is in use exactly while it has its record (the system page adds and
      // frees them), so it is listed like every other point.
      if (!p || p->Absent || !p->Data.HasData()) continue;
      visit(module, slot, *g, io, *p);
    }
  }
}

// Hidden groups are visited too; a caller that wants them left out must test IsHiddenGroup itself.
void WalkPoints(const THardwareList& hardware, const TVisit& visit) {
  for (const auto& m : hardware)
    if (m) WalkModulePoints(*m, visit);
}

std::string InputOptionsText(const TDataDI& di) {
  // The braces build a string of exactly four characters, one fixed place per option: active and
  // negated alone give "A-I-".
  return {di.Active ? 'A' : '-', di.Balanced ? 'B' : '-', di.Negated ? 'I' : '-', di.PushDistinction ? 'D' : '-'};
}

TPointRowsFill FillPointRows(TPointList list, const TUnitFilterTree& tree, bool hdMode, const TConditionText& conditionText,
                             TGlobalTextProvider* texts) {
  TPointRowsFill fill;
  if (list == TPointList::None) return fill;
  // Counters and timers also bypass the hidden-group test below, so hdMode makes no difference to
  // them.
  const bool everyUnit = list == TPointList::Counters || list == TPointList::Timers;
  for (const TUnitNode* unit : tree.Units(!everyUnit)) {
    // Each unit is named even if it adds no row, and the text keeps a trailing ", " after the last
    // one.
    fill.SelectText += unit->Module->Caption + ", ";
    WalkModulePoints(*unit->Module, [&](const THardware_Module& m, int slot, const TZarizeni& g, int io,
                                        const TIOZarizeni& p) {
      if (!everyUnit && !hdMode && IsHiddenGroup(m, g)) return;
      if (Lists(list, g.Kind)) fill.Rows.push_back(MakeRow(list, m, slot, g, io, p, conditionText, texts));
    });
  }
  return fill;
}

THeatingChoices HeatingChoices(const THardwareList& hardware, const std::string& notUsedText) {
  THeatingChoices c;
  // The "not used" entry comes first in both lists, so index 0 stands for no choice.
  c.Thermometers.push_back({notUsedText, TIOAddress::None});
  c.Controllers.push_back({notUsedText, TIOAddress::None});
  for (const auto& m : hardware) {
    if (!m) continue;
    switch (m->TypeCode) {
      case 3107:
      case 3145:
      case 3108:
      case 3144:
      // A controller is chosen as a whole module: its ID sits in the low half under a fixed
      // 0xFFFF, so ID 0x0012 gives 0xFFFF0012.
      case 3157: c.Controllers.push_back({m->Caption, 0xFFFF0000u | m->ModuleID}); break;
      default: break;
    }
    WalkModulePoints(*m, [&](const THardware_Module& mod, int slot, const TZarizeni& g, int io, const TIOZarizeni& p) {
      const uint32_t address = TIOAddress::Make(mod.ModuleID, uint8_t(slot), uint8_t(io)).FullAddress;
      if (g.Kind == ikTHERM) {
        c.Thermometers.push_back({mod.Caption + " ~ " + p.Caption, address});
      } else if (g.Kind == ikAI) {
        const TDataAI* ai = p.Data.As<TDataAI>();
        // An analog input joins the thermometers when its input type lies in 0x20 to 0x2F, both
        // ends included. The " *" tells it from a real thermometer point.
        if (ai && ai->InputType >= 0x20 && ai->InputType <= 0x2F)
          c.Thermometers.push_back({mod.Caption + " ~ " + p.Caption + " *", address});
      }
    });
  }
  return c;
}

// Stricter than HeatingChoices: only thermometer groups are offered, no analog inputs.
TChoiceEntries RoomControlThermometers(const THardwareList& hardware, const std::string& notUsedText) {
  TChoiceEntries list{{notUsedText, TIOAddress::None}};
  WalkPoints(hardware, [&](const THardware_Module& m, int slot, const TZarizeni& g, int io, const TIOZarizeni& p) {
    if (g.Kind == ikTHERM)
      list.push_back({m.Caption + " ~ " + p.Caption, TIOAddress::Make(m.ModuleID, uint8_t(slot), uint8_t(io)).FullAddress});
  });
  return list;
}

TCardReaderChoice ReadCardCodeChoice(const THardwareList& hardware) {
  TCardReaderChoice c;
  for (const auto& m : hardware) {
    if (!m || (m->TypeCode != 3111 && m->TypeCode != 3133)) continue;
    // The entry is named after the group in slot 1. If that slot is empty, the name ends after " ~
    // ".
    const TZarizeni* g = m->Groups[1].get();
    c.Entries.push_back({m->Caption + " ~ " + (g ? g->Caption : std::string()), m->ModuleID});
  }
  // With two or more readers the second entry is preselected; with one or none the selection is
  // -1.
  c.Selected = c.Entries.size() >= 2 ? 1 : -1;
  return c;
}

bool IsTamikModule(int32_t typeCode) { return typeCode == 3123 || typeCode == 3124; }
// Type 3111 is also one of the two card reader types in ReadCardCodeChoice, so the sets overlap.
bool IsKeypadModule(int32_t typeCode) { return typeCode == 3111 || typeCode == 3112; }
// The same type is also listed as a controller by HeatingChoices.
bool IsRoomControlModule(int32_t typeCode) { return typeCode == 3157; }
