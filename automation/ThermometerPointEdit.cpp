/*
 * Shows and edits thermometer points through their TDataTeplomer records. ShowThermometer fills
 * the controls from the focused row's record. EditThermometers writes back only the value of the
 * control that sent the edit, then rebuilds the row's texts from the record. Both reach the record
 * through the same check, so a row without one is left unwritten.
 */
#include "automation/ThermometerPointEdit.h"

#include "platform/Numbers.h"

namespace {
// Null when the row resolves to no point, the group is not ikTHERM, or the point holds no
// TDataTeplomer; callers test for it before reading.
TDataTeplomer* Record(const TRowPoint& where) {
  return where && where.Group->Kind == ikTHERM ? where.Point->Data.As<TDataTeplomer>() : nullptr;
}
}  // namespace

TThermometerShown ShowThermometer(THardwareList* hardware, const TPointRow& focused) {
  TThermometerShown shown;
  shown.Values.Description = focused.SubItems.size() > 1 ? focused.SubItems[1] : std::string();
  const TDataTeplomer* t = Record(ResolveRowPoint(hardware, focused.Address));
  if (!t) return shown;
  shown.HasRecord = true;
  TThermometerControls& v = shown.Values;
  v.Low = FormatFixed(t->LowTemp, 1);
  v.High = FormatFixed(t->HighTemp, 1);
  v.Offset = FormatFixed(t->Offset, 1);
  v.Hysteresis = FormatFixed(t->Hysteresis, 1);
  v.Events = {t->HighOnEvent, t->HighOffEvent, t->LowOnEvent, t->LowOffEvent};
  return shown;
}

int EditThermometers(THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                     TThermometerControl sender, const TThermometerControls& c) {
  return ForEachEditedPoint(TPointList::Thermometers, hardware, rows, selection, c.Description, [&](TEditedPoint& e) {
    TDataTeplomer* t = Record(e.Where);
    if (!t) return;
    switch (sender) {
      // Nothing to store in the record: the text was already handed to ForEachEditedPoint above.
      case TThermometerControl::Description: break;
      case TThermometerControl::Low: t->LowTemp = EditFloat(c.Low); break;
      case TThermometerControl::High: t->HighTemp = EditFloat(c.High); break;
      case TThermometerControl::Offset: t->Offset = EditFloat(c.Offset); break;
      case TThermometerControl::Hysteresis: t->Hysteresis = EditFloat(c.Hysteresis); break;
      case TThermometerControl::HighOn: t->HighOnEvent = c.Events[0]; break;
      case TThermometerControl::HighOff: t->HighOffEvent = c.Events[1]; break;
      case TThermometerControl::LowOn: t->LowOnEvent = c.Events[2]; break;
      case TThermometerControl::LowOff: t->LowOffEvent = c.Events[3]; break;
    }
    // The row may come with fewer sub-items, so it grows to seven before indexes 3 to 6 are
    // written.
    if (e.Row.SubItems.size() < 7) e.Row.SubItems.resize(7);
    e.Row.SubItems[3] = FormatFixed(t->LowTemp, 1);
    e.Row.SubItems[4] = FormatFixed(t->HighTemp, 1);
    e.Row.SubItems[5] = FormatFixed(t->Offset, 1);
    e.Row.SubItems[6] = FormatFixed(t->Hysteresis, 1);
  });
}
