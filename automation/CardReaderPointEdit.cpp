/*
 * Copies the focused reader's record into the page values and writes a changed control back into
 * the selected readers. Each selected row is resolved from its address; rows without a reader
 * record are skipped and not counted. After a write the point and its row are marked changed and
 * both text columns are rebuilt from the stored data.
 */
#include "automation/CardReaderPointEdit.h"

#include <algorithm>
#include <cmath>

#include "model/IOTypes.h"

namespace {
TDataCARD* Record(const TRowPoint& where) {
  if (!where || where.Group->Kind != ikCARD) return nullptr;
  return where.Point->Data.As<TDataCARD>();
}

uint8_t LevelByte(double level) {
  if (!std::isfinite(level)) return 0;
  return static_cast<uint8_t>(std::clamp(std::trunc(level), 0.0, 255.0));
}
}  // namespace

TCardReaderShown ShowCardReader(THardwareList* hardware, const TPointRow& focused) {
  TCardReaderShown shown;
  shown.Values.Name = focused.SubItems.empty() ? std::string() : focused.SubItems[0];
  const TRowPoint where = ResolveRowPoint(hardware, focused.Address);
  const TDataCARD* c = Record(where);
  if (c == nullptr) return shown;
  shown.HasRecord = true;
  shown.Values.Level = c->Level;
  shown.Values.Condition = c->LevelCondition;
  shown.Values.Event = c->LevelEvent;
  shown.Values.LedOnRead = c->LedOnRead;
  shown.Values.Impulse = c->Impulse;
  shown.Values.Beep = c->Beep;
  shown.Values.LoginUser = c->LoginUser;
  return shown;
}

int EditCardReaders(THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                    TCardReaderControl sender, const TCardReaderControls& controls, const TConditionText& conditionText) {
  int edited = 0;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    if (!selection.Takes(r)) continue;
    TPointRow& row = rows[static_cast<std::size_t>(r)];
    const TRowPoint where = ResolveRowPoint(hardware, row.Address);
    TDataCARD* c = Record(where);
    if (c == nullptr) continue;
    where.Point->Changed = true;
    row.Changed = true;
    // Runs whichever control sent the edit, so controls.Name must hold the current name even when
    // only the level changes. Limiting it to the focused row keeps the other selected readers'
    // names.
    if (r == selection.Focused) where.Group->Caption = controls.Name;
    switch (sender) {
      case TCardReaderControl::Name: break;
      case TCardReaderControl::Level: c->Level = LevelByte(controls.Level); break;
      case TCardReaderControl::Condition:
        c->LevelCondition = controls.Condition < 0 ? ifGreaterThanOrEqual : controls.Condition;
        break;
      case TCardReaderControl::Event: c->LevelEvent = controls.Event; break;
      case TCardReaderControl::LedOnRead: c->LedOnRead = controls.LedOnRead; break;
      case TCardReaderControl::Impulse: c->Impulse = controls.Impulse; break;
      case TCardReaderControl::Beep: c->Beep = controls.Beep; break;
      case TCardReaderControl::LoginUser: c->LoginUser = controls.LoginUser; break;
    }
    if (row.SubItems.size() < 2) row.SubItems.resize(2);
    row.SubItems[0] = where.Group->Caption;
    // Without a text callback the condition part is empty, so level 42 reads as a space and 42.
    row.SubItems[1] = (conditionText ? conditionText(c->LevelCondition) : std::string()) + " " + std::to_string(c->Level);
    ++edited;
  }
  return edited;
}
