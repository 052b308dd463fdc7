/*
 * Moves settings between point records and the values of the input and output pages. The show
 * functions resolve the focused row's address and copy its record out. The edit functions pass
 * ForEachEditedPoint a callback that writes the sending control's field straight into each
 * resolved record; the description travels as an argument instead, which is why its case is empty
 * in both switches.
 */
#include "automation/BinaryPointEdit.h"

namespace {
std::string ColumnText(const TPointRow& row, std::size_t subItem) {
  return subItem < row.SubItems.size() ? row.SubItems[subItem] : std::string();
}
}  // namespace

TInputShown ShowInput(THardwareList* hardware, const TPointRow& focused) {
  TInputShown shown;
  shown.Values.Description = ColumnText(focused, 1);
  const TRowPoint where = ResolveRowPoint(hardware, focused.Address);
  // An address that does not resolve, a group of another kind and a point without a record all
  // give null, leaving the caption with default values and disabled boxes.
  const TDataDI* di = where && where.Group->Kind == ikDI ? where.Point->Data.As<TDataDI>() : nullptr;
  if (!di) return shown;
  shown.HasRecord = true;
  TInputControls& v = shown.Values;
  v.Active = di->Active;
  v.Balanced = di->Balanced;
  v.Negated = di->Negated;
  v.PushDistinction = di->PushDistinction;
  v.DoubleBalanced = di->DoubleBalanced;
  v.Events = {di->OnEvent, di->OnLongEvent, di->OffEvent, di->OffLongEvent};
  shown.BalancedEnabled = di->CanBalance;
  shown.NegatedEnabled = di->CanNegate;
  // Double balancing builds on balancing, so a capable point that is not balanced still shows this
  // box disabled.
  shown.DoubleBalancedEnabled = di->CanDoubleBalance && di->Balanced;
  return shown;
}

TInputEdited EditInputs(THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                        TInputControl sender, const TInputControls& c) {
  TInputEdited result;
  result.Rows = ForEachEditedPoint(TPointList::Inputs, hardware, rows, selection, c.Description, [&](TEditedPoint& e) {
    if (e.Where.Group->Kind != ikDI) return;
    TDataDI* di = e.Where.Point->Data.As<TDataDI>();
    if (!di) return;
    switch (sender) {
      case TInputControl::Description: break;
      case TInputControl::Active: di->Active = c.Active; break;
      // The capability is checked per point: ticking the box for three points of which one cannot
      // balance sets two and leaves that one clear.
      case TInputControl::Balanced: di->Balanced = c.Balanced && di->CanBalance; break;
      case TInputControl::Negated: di->Negated = c.Negated; break;
      case TInputControl::PushDistinction: di->PushDistinction = c.PushDistinction; break;
      case TInputControl::DoubleBalanced: di->DoubleBalanced = c.DoubleBalanced && di->CanDoubleBalance; break;
      case TInputControl::ActEvent: di->OnEvent = c.Events[0]; break;
      case TInputControl::ActLongEvent: di->OnLongEvent = c.Events[1]; break;
      case TInputControl::DeactEvent: di->OffEvent = c.Events[2]; break;
      case TInputControl::DeactLongEvent: di->OffLongEvent = c.Events[3]; break;
    }
    // Read after the switch, so a change of Balanced in this same edit is already taken into
    // account.
    if (e.Focused) result.DoubleBalancedEnabled = di->CanDoubleBalance && di->Balanced;
    if (e.Row.SubItems.size() < 4) e.Row.SubItems.resize(4);
    // Built from the record and not from the controls, so the column shows what was really stored,
    // including a refused tick.
    e.Row.SubItems[3] = InputOptionsText(*di);
  });
  return result;
}

TOutputShown ShowOutput(THardwareList* hardware, const TPointRow& focused, const std::vector<int>& groupNumbers) {
  TOutputShown shown;
  shown.Values.Description = ColumnText(focused, 1);
  // Sized before the early return, so the caller gets one entry per group number even without a
  // record.
  shown.GroupChecks.assign(groupNumbers.size(), false);
  const TRowPoint where = ResolveRowPoint(hardware, focused.Address);
  const TDataDO* dout = where ? where.Point->Data.As<TDataDO>() : nullptr;
  if (!dout) return shown;
  shown.HasRecord = true;
  shown.Values.Negated = dout->Negated;
  shown.Values.ActEvent = dout->OnEvent;
  shown.Values.DeactEvent = dout->OffEvent;
  // Group numbers count from 1 and bits from 0: group 3 reads bit 2. The lower bound is tested
  // first so that no negative bit index is formed.
  for (std::size_t i = 0; i < groupNumbers.size(); ++i)
    shown.GroupChecks[i] = groupNumbers[i] >= 1 && HW_GetBit(dout->Groups, groupNumbers[i] - 1) != 0;
  return shown;
}

int EditOutputs(THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                TOutputControl sender, const TOutputControls& c) {
  return ForEachEditedPoint(TPointList::Outputs, hardware, rows, selection, c.Description, [&](TEditedPoint& e) {
    TDataDO* dout = e.Where.Point->Data.As<TDataDO>();
    if (!dout) return;
    switch (sender) {
      case TOutputControl::Description: break;
      case TOutputControl::Negated: dout->Negated = c.Negated; break;
      case TOutputControl::ActEvent: dout->OnEvent = c.ActEvent; break;
      case TOutputControl::DeactEvent: dout->OffEvent = c.DeactEvent; break;
    }
  });
}
