/*
 * Reads one keypad's name and flags for display and writes the page's values into the chosen
 * keypads. Both ways find the module by its ID at the moment of use, so a row holds no pointer
 * that a change of the module list could leave dangling.
 */
#include "automation/KeypadEdit.h"

#include "model/HardwareServices.h"

THardware_Module* FindKeypad(THardwareList* hardware, uint16_t moduleId) {
  const TIOAddress a = TIOAddress::Make(moduleId, 0, 0);
  return HW_FindModule(hardware, &a);
}

TKeypadShown ShowKeypad(THardwareList* hardware, uint16_t moduleId) {
  TKeypadShown shown;
  THardware_Module* m = FindKeypad(hardware, moduleId);
  if (m == nullptr) return shown;
  shown.Found = true;
  shown.Name = m->Caption;
  if (const THWData_ZUM2* d = m->HWData.As<THWData_ZUM2>()) {
    // The values are assigned by position, so their order must follow the fields of TKeypadFlags.
    shown.Flags = {d->BeepOnKeyPress, d->UseHeat,       d->UseAlarm,
                   d->AutoLogOut,     d->BeepOnLocking, d->BeepOnArrivalDelay};
  }
  return shown;
}

int EditKeypads(THardwareList* hardware, std::vector<TKeypadRow>& rows, const TPointSelection& selection,
                const TKeypadFlags& flags, const std::string& name) {
  int edited = 0;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    if (!selection.Takes(i)) continue;
    THardware_Module* m = FindKeypad(hardware, rows[static_cast<std::size_t>(i)].ModuleID);
    if (m == nullptr) continue;
    rows[static_cast<std::size_t>(i)].Changed = true;
    THWData_ZUM2* d = m->HWData.As<THWData_ZUM2>();
    // Missing keypad data is created here; the six assignments below then set each of the page's
    // flags.
    if (d == nullptr) d = &m->HWData.Emplace<THWData_ZUM2>();
    d->BeepOnKeyPress = flags.BeepOnKeyPress;
    d->UseHeat = flags.UseHeat;
    d->UseAlarm = flags.UseAlarm;
    d->AutoLogOut = flags.AutoLogOut;
    d->BeepOnLocking = flags.BeepOnLocking;
    d->BeepOnArrivalDelay = flags.BeepOnArrivalDelay;
    // With several rows selected they share the flags, but a name belongs to one keypad.
    if (i == selection.Focused) m->Caption = name;
    ++edited;
  }
  return edited;
}
