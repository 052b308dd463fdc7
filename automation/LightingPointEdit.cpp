/*
 * Carries the settings of an analog output between its record and the page's controls.
 * ShowLighting resolves the focused row's address and copies the record out as texts and check
 * marks. EditLighting goes the other way: ForEachEditedPoint picks and marks the rows, and the
 * callback stores the one field the sender stands for. Both number the five times alike, so an
 * index into Times must keep its meaning in both functions.
 */
#include "automation/LightingPointEdit.h"

#include "common/Functions.h"
#include "platform/Numbers.h"

namespace {
// Even 99:59:59.999 is only 359,999,999 ms, which fits the int32_t the record's times are cast to.
constexpr uint32_t kMaxHours = 99;

bool OffersOutputType(int32_t type) { return type == 3132 || type == 3102 || type == 3104 || type == 3114; }

// A row built without an analog output record has no level cells, so a missing one reads as empty.
std::string Cell(const TPointRow& row, std::size_t i) { return i < row.SubItems.size() ? row.SubItems[i] : std::string(); }
}  // namespace

TLightingShown ShowLighting(THardwareList* hardware, const TPointRow& focused, const std::vector<int>& groupNumbers) {
  TLightingShown shown;
  shown.Values.Description = Cell(focused, 1);
  shown.Values.LevelMin = Cell(focused, 3);
  shown.Values.LevelMax = Cell(focused, 4);
  shown.GroupChecks.assign(groupNumbers.size(), false);
  // The description and levels come from the row's own cells, so they are filled even when the
  // point no longer resolves.
  const TRowPoint where = ResolveRowPoint(hardware, focused.Address);
  if (!where) return shown;
  shown.OutputTypeEnabled = OffersOutputType(where.Module->TypeCode);
  const TDataAO* ao = where.Point->Data.As<TDataAO>();
  if (!ao) return shown;
  shown.HasRecord = true;
  TLightingControls& v = shown.Values;
  int i = 0;
  for (int32_t ms : {ao->RampUpMs, ao->RampDownMs, ao->LevelChangeMs, ao->AutoOffMs, ao->DelayedOffMs})
    v.Times[static_cast<std::size_t>(i++)] = MsToTimeText(static_cast<uint32_t>(ms));
  v.OutputType = ao->OutputType;
  v.ActEvent = ao->OnEvent;
  v.DeactEvent = ao->OffEvent;
  // Group 1 is bit 0. The test for 1 comes first so that HW_GetBit never gets a negative index.
  for (std::size_t g = 0; g < groupNumbers.size(); ++g)
    shown.GroupChecks[g] = groupNumbers[g] >= 1 && HW_GetBit(ao->Groups, groupNumbers[g] - 1) != 0;
  return shown;
}

int EditLighting(THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                 TLightingControl sender, const TLightingControls& c) {
  return ForEachEditedPoint(TPointList::Lighting, hardware, rows, selection, c.Description, [&](TEditedPoint& e) {
    TDataAO* ao = e.Where.Point->Data.As<TDataAO>();
    if (!ao) return;
    auto ms = [&](int i) { return static_cast<int32_t>(TimeTextToMs(c.Times[static_cast<std::size_t>(i)], kMaxHours)); };
    // Writing just the sender's field lets the other selected points keep their own values in the
    // rest.
    switch (sender) {
      // ForEachEditedPoint has already stored the caption, and only in the focused row's point.
      case TLightingControl::Description: break;
      case TLightingControl::LevelMin: ao->MinLevel = EditFloat(c.LevelMin); break;
      case TLightingControl::LevelMax: ao->MaxLevel = EditFloat(c.LevelMax); break;
      case TLightingControl::RampOn: ao->RampUpMs = ms(0); break;
      case TLightingControl::RampOff: ao->RampDownMs = ms(1); break;
      case TLightingControl::RampLevel: ao->LevelChangeMs = ms(2); break;
      case TLightingControl::AutoOff: ao->AutoOffMs = ms(3); break;
      case TLightingControl::DelayedOff: ao->DelayedOffMs = ms(4); break;
      case TLightingControl::OutputType:
        // A selection can mix modules, so the type is checked for each row and skipped where the
        // module does not offer it.
        if (OffersOutputType(e.Where.Module->TypeCode)) ao->OutputType = c.OutputType;
        break;
      case TLightingControl::ActEvent: ao->OnEvent = c.ActEvent; break;
      case TLightingControl::DeactEvent: ao->OffEvent = c.DeactEvent; break;
    }
    // The level cells are rewritten from the stored numbers, so a typed "5" shows as "5.0".
    if (e.Row.SubItems.size() < 5) e.Row.SubItems.resize(5);
    e.Row.SubItems[3] = FormatFixed(ao->MinLevel, 1);
    e.Row.SubItems[4] = FormatFixed(ao->MaxLevel, 1);
  });
}
