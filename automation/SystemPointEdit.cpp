/*
 * Edits the system module's counters, timers and system record. Counters and timers live in fixed
 * point slots: adding one fills the first slot without a record, and removing one empties its slot
 * for reuse. A list row carries only the packed address, so showing, editing and removing first
 * resolve it back to the point. The system setters share SystemRecord and report false when it
 * finds nothing.
 */
#include "automation/SystemPointEdit.h"

#include <algorithm>

#include "common/Functions.h"

namespace {
constexpr uint32_t kMaxTimerHours = 99;

THardware_Module* SystemModule(THardwareList* hardware) {
  return hardware ? HW_FindModuleByType(hardware, mtSystemModule) : nullptr;
}
}  // namespace

std::optional<TPointRow> AddCounterOrTimer(THardwareList* hardware, int group) {
  THardware_Module* system = SystemModule(hardware);
  if (!system || (group != kCounterGroup && group != kTimerGroup)) return std::nullopt;
  TZarizeni* g = system->Groups[static_cast<std::size_t>(group)].get();
  if (!g) return std::nullopt;
  // Bounded by the group's own count as well as kGroupPoints, so a full group ends in an empty
  // result.
  for (int io = 0; io < std::min<int>(g->Count, kGroupPoints); ++io) {
    TIOZarizeni& p = g->Points[static_cast<std::size_t>(io)];
    if (p.Data.HasData()) continue;
    p.Data.Emplace<TDataCNTR_TIM>();
    // The name follows the slot, not the number of entries: with slots 0 and 2 taken, the next
    // counter gets slot 1 and the name "CNTR2".
    p.Caption = (group == kCounterGroup ? "CNTR" : "TIM") + std::to_string(io + 1);
    p.Changed = true;
    TPointRow row;
    row.Address = TIOAddress::Make(system->ModuleID, static_cast<uint8_t>(group), static_cast<uint8_t>(io)).FullAddress;
    row.Caption = p.Caption;
    row.SubItems = {""};
    return row;
  }
  return std::nullopt;
}

bool RemoveCounterOrTimer(THardwareList* hardware, const TPointRow& row) {
  const TRowPoint where = ResolveRowPoint(hardware, row.Address);
  // The record type is tested too, so a row for another kind of point in the system module cannot
  // lose its data. The caller still has to drop the row from its list.
  if (!where || where.Module->TypeCode != mtSystemModule || !where.Point->Data.As<TDataCNTR_TIM>()) return false;
  where.Point->Data.Reset();
  return true;
}

TCounterShown ShowCounter(THardwareList* hardware, const TPointRow& focused) {
  TCounterShown shown;
  const TRowPoint where = ResolveRowPoint(hardware, focused.Address);
  const TDataCNTR_TIM* d = where ? where.Point->Data.As<TDataCNTR_TIM>() : nullptr;
  // The early return hands back the untouched defaults, so check HasRecord before using Values.
  if (!d || (where.Group->Kind != ikCNTR && where.Group->Kind != ikTIM)) return shown;
  shown.HasRecord = true;
  shown.Timer = where.Group->Kind == ikTIM;
  TCounterControls& v = shown.Values;
  v.Name = where.Point->Caption;
  v.ScadaName = where.Point->ScadaName;
  v.Scada = where.Point->Scada;
  v.CallEvent = d->CallEventOnValue;
  v.AutoAction = d->AutoAction;
  v.TestValue = d->TestValue;
  // The stored value is given both as a number and as time text, since a timer keeps milliseconds
  // in the same field.
  v.TestTime = MsToTimeText(d->TestValue);
  v.Condition = d->TestCondition;
  v.Event = d->Event;
  return shown;
}

int EditCounters(TPointList list, THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                 TSystemControl sender, const TCounterControls& c) {
  // The lambda runs for each point the helper picks from the selection. The name goes in as an
  // argument, which is why the Name case below does nothing.
  return ForEachEditedPoint(list, hardware, rows, selection, c.Name, [&](TEditedPoint& e) {
    TDataCNTR_TIM* d = e.Where.Point->Data.As<TDataCNTR_TIM>();
    if (!d) return;
    const bool timer = e.Where.Group->Kind == ikTIM;
    if (!timer && e.Where.Group->Kind != ikCNTR) return;
    // For a counter this runs whichever control sent the edit, and any choice but 2 becomes 0. The
    // three auto-action cases below therefore act on timers alone.
    if (!timer) d->AutoAction = c.AutoAction == 2 ? 2 : 0;
    switch (sender) {
      case TSystemControl::Name: break;
      case TSystemControl::ScadaName: e.Where.Point->ScadaName = MakeIdentifier(c.ScadaName); break;
      case TSystemControl::Scada: e.Where.Point->Scada = c.Scada; break;
      case TSystemControl::CallEvent: d->CallEventOnValue = c.CallEvent; break;
      case TSystemControl::NoAutoAction:
        if (timer) d->AutoAction = 0;
        break;
      case TSystemControl::AutoStop:
        if (timer) d->AutoAction = 1;
        break;
      case TSystemControl::AutoReset:
        if (timer) d->AutoAction = 2;
        break;
      case TSystemControl::TestValue:
        // A timer reads the time text and ignores c.TestValue; a counter does the reverse and
        // clamps, so 70000 becomes 65535 and -5 becomes 0.
        d->TestValue = timer ? TimeTextToMs(c.TestTime, kMaxTimerHours)
                             : static_cast<uint32_t>(std::clamp<int64_t>(c.TestValue, 0, 65535));
        break;
      // With no condition chosen, ifEqual is stored.
      case TSystemControl::Condition: d->TestCondition = c.Condition.value_or(ifEqual); break;
      case TSystemControl::Event: d->Event = c.Event; break;
    }
  });
}

// The pointer leads into the module's own record, so the setters' changes take effect at once.
TDataSYS* SystemRecord(THardwareList* hardware) {
  THardware_Module* system = SystemModule(hardware);
  if (!system || !system->Groups[kSystemGroup]) return nullptr;
  return system->Groups[kSystemGroup]->Points[0].Data.As<TDataSYS>();
}

bool SetSystemEvent(THardwareList* hardware, TSystemEvent which, const std::string& guid) {
  TDataSYS* s = SystemRecord(hardware);
  if (!s) return false;
  switch (which) {
    case TSystemEvent::Start: s->StartEvent = guid; break;
    case TSystemEvent::MainsLoss: s->MainsLossEvent = guid; break;
    case TSystemEvent::MainsReturn: s->MainsReturnEvent = guid; break;
    case TSystemEvent::BatteryLow: s->BatteryLowEvent = guid; break;
    case TSystemEvent::BatteryReturn: s->BatteryReturnEvent = guid; break;
  }
  return true;
}

bool SetBatteryLevel(THardwareList* hardware, float level) {
  TDataSYS* s = SystemRecord(hardware);
  if (!s) return false;
  // A level outside the range is moved to the nearer limit, not refused: 5 is stored as 10 and 35
  // as 30, and the result is still true.
  s->BatteryLevel = std::clamp(level, 10.0f, 30.0f);
  return true;
}
