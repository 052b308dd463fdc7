/*
 * Ties each point-picking button to its edit, picker filter, list and target field, and stores the
 * picked address. FindIOChoiceButton gives the entry, whose List tells which store function fits
 * and whose Field names the member to set. The store functions walk their rows the same way: they
 * skip rows that the selection does not take or that have no record, write the address, and return
 * the row numbers written in ascending order.
 */
#include "automation/IOChoiceButtons.h"

#include "model/IOPickerRows.h"

// The header declares the same array size, so a new entry needs both counts raised.
const std::array<TIOChoiceButton, 11> kIOChoiceButtons{{
    {"btnJednotkaVytapeni", "edtJednotkaVytapeni", kPickBinaryOrAnalogOutputs, TIOChoiceList::Circuits,
     TIOChoiceField::HeatingUnit},
    {"btnRizeniVytapeni", "edtRizeniVytapeni", ikDO, TIOChoiceList::Circuits, TIOChoiceField::HeatingSource},
    {"btnJednotkaChlazeni", "edtJednotkaChlazeni", kPickBinaryOrAnalogOutputs, TIOChoiceList::Circuits,
     TIOChoiceField::CoolingUnit},
    {"btnVystupChlazeni", "edtVystupChlazeni", ikDO, TIOChoiceList::Circuits, TIOChoiceField::CoolingSource},
    {"btnAlarmSignal_NoLang", "edtAlarmSignal", ikDO, TIOChoiceList::AlarmGroups, TIOChoiceField::AlarmSignal},
    {"btnAlarmAlarm_NoLang", "edtAlarmAlarm", ikDO, TIOChoiceList::AlarmGroups, TIOChoiceField::AlarmAlarm},
    {"btnAlarmLock", "edtAlarmLock", ikDI, TIOChoiceList::AlarmGroups, TIOChoiceField::AlarmLock},
    {"btnAlarmUnLock", "edtAlarmUnLock", ikDI, TIOChoiceList::AlarmGroups, TIOChoiceField::AlarmUnlock},
    {"btnAlarmRefresh", "edtAlarmRefresh", ikDI, TIOChoiceList::AlarmGroups, TIOChoiceField::AlarmRestore},
    {"btnActiveSMS_IN", "edtActiveSMS_IN", kPickBinaryOrAnalogOutputs, TIOChoiceList::ActiveSMS,
     TIOChoiceField::ActiveSMSPoint},
    {"btnInputAI_DirectControl_NoLang", "edtInputAI_DirectControl", ikAO, TIOChoiceList::AnalogInputs,
     TIOChoiceField::DirectControl},
}};

const TIOChoiceButton* FindIOChoiceButton(std::string_view buttonName) {
  for (const TIOChoiceButton& b : kIOChoiceButtons)
    if (buttonName == b.Button) return &b;
  return nullptr;
}

std::vector<int> StoreCircuitChoice(TOkruhVytapeniList& circuits, const TPointSelection& selection,
                                    TIOChoiceField field, uint32_t address) {
  std::vector<int> edited;
  // The first four fields are the circuit points in the order of TCircuitPoint, which makes this
  // test and the cast below valid: CoolingUnit is 2 in both enums. A field inserted among them
  // would break the pairing.
  if (field > TIOChoiceField::CoolingSource) return edited;
  const auto which = static_cast<TCircuitPoint>(static_cast<int>(field));
  for (int r = 0; r < static_cast<int>(circuits.size()); ++r) {
    if (!selection.Takes(r) || !circuits[r].Object) continue;
    SetCircuitPoint(*circuits[r].Object, which, address);
    edited.push_back(r);
  }
  return edited;
}

std::vector<int> StoreAlarmGroupChoice(THardwareList* hardware, const std::vector<uint32_t>& rows,
                                       const TPointSelection& selection, TIOChoiceField field, uint32_t address) {
  std::vector<int> edited;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    if (!selection.Takes(r)) continue;
    const TRowPoint where = ResolveRowPoint(hardware, rows[static_cast<std::size_t>(r)]);
    // The group kind is tested before the data is read as TDATA_AG, so an address that leads to
    // another kind, or nowhere, is skipped.
    TDATA_AG* group = where && where.Group->Kind == ikAG ? where.Point->Data.As<TDATA_AG>() : nullptr;
    if (!group) continue;
    const TIOAddress a(address);
    switch (field) {
      case TIOChoiceField::AlarmSignal: group->GuardSignalPoint = a; break;
      case TIOChoiceField::AlarmAlarm: group->AlarmSignalPoint = a; break;
      case TIOChoiceField::AlarmLock: group->GuardOnPoint = a; break;
      case TIOChoiceField::AlarmUnlock: group->GuardOffPoint = a; break;
      case TIOChoiceField::AlarmRestore: group->RestorePoint = a; break;
      // Continues the row loop, so a field that is not an alarm one leaves the point unmarked and
      // the row out of the result.
      default: continue;
    }
    where.Point->Changed = true;
    edited.push_back(r);
  }
  return edited;
}

std::vector<int> StoreActiveSMSChoice(const std::vector<TActiveSMS*>& rows, const TPointSelection& selection,
                                      uint32_t address) {
  std::vector<int> edited;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    // A null entry is skipped without shifting the row numbers of the others.
    if (!selection.Takes(r) || !rows[static_cast<std::size_t>(r)]) continue;
    rows[static_cast<std::size_t>(r)]->IOAddress = TIOAddress(address);
    edited.push_back(r);
  }
  return edited;
}
