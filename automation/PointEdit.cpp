/*
 * Applies one edit to the marked rows of a point list. ForEachEditedPoint resolves each taken row
 * to its live point, marks both, stores the focused caption, runs the page's callback and then
 * refreshes the caption cell. Pointers are looked up for each row and not kept in it, so a
 * vanished module just drops out.
 */
#include "automation/PointEdit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/Functions.h"

bool TPointSelection::Takes(int row) const {
  // The binary search relies on Selected being ascending. The focused row counts even when it is
  // not selected.
  return row == Focused || std::binary_search(Selected.begin(), Selected.end(), row);
}

TRowPoint ResolveRowPoint(THardwareList* hardware, uint32_t address) {
  TRowPoint found;
  const TIOAddress a(address);
  // The IO number is checked here because it indexes the group's points below.
  if (!hardware || a.IsNone() || a.IO() >= kGroupPoints) return found;
  THardware_Module* module = HW_FindModule(hardware, &a);
  if (!module) return found;
  TZarizeni* group = HW_GroupOfModule(module, a, true);
  if (!group) return found;
  TIOZarizeni& point = group->Points[a.IO()];
  if (!point.Data.HasData()) return found;
  found.Module = module;
  found.Group = group;
  found.Point = &point;
  return found;
}

std::string* CaptionCell(TPointList list, TPointRow& row) {
  if (list == TPointList::Counters || list == TPointList::Timers) return &row.Caption;
  // Short rows are widened first so that the returned pointer refers to a real cell.
  if (row.SubItems.size() < 2) row.SubItems.resize(2);
  return &row.SubItems[1];
}

int ForEachEditedPoint(TPointList list, THardwareList* hardware, std::vector<TPointRow>& rows,
                       const TPointSelection& selection, const std::optional<std::string>& caption,
                       const std::function<void(TEditedPoint&)>& edit) {
  int edited = 0;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    if (!selection.Takes(r)) continue;
    const TRowPoint where = ResolveRowPoint(hardware, rows[r].Address);
    if (!where) continue;
    TEditedPoint e{rows[r], r == selection.Focused, where};
    where.Point->Changed = true;
    e.Row.Changed = true;
    // Stored before the callback runs, so edit already sees the new caption.
    if (e.Focused && caption) where.Point->Caption = *caption;
    if (edit) edit(e);
    *CaptionCell(list, e.Row) = where.Point->Caption;
    ++edited;
  }
  return edited;
}

float EditFloat(std::string_view text) {
  // NaN marks a text that gave no usable value; the sign is then taken from the first character
  // that is not a blank.
  const float v = TextToFloatDef(text, std::numeric_limits<float>::quiet_NaN());
  if (!std::isnan(v)) return v;
  const auto first = text.find_first_not_of(" \t");
  const bool negative = first != std::string_view::npos && text[first] == '-';
  // lowest() is the most negative float; min() would be the smallest positive normal one.
  return negative ? std::numeric_limits<float>::lowest() : std::numeric_limits<float>::max();
}
