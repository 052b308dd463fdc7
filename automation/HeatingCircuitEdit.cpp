/*
 * Reads a heating circuit into the values its page shows and writes one changed control back into
 * the circuits a selection takes. Most values live in the TOkruhVytapeni itself, but the boiler
 * delay sits in the output record of the heating source, so ShowCircuit and EditCircuits both
 * reach it through BoilerDelayRecord and skip it when that finds nothing. Each list entry keeps
 * its own copy of the caption beside the circuit, and adding or editing has to keep the two equal.
 */
#include "automation/HeatingCircuitEdit.h"

#include "common/Functions.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {
// The masked edit holds at most 99 hours.
constexpr uint32_t kBoilerDelayMaxHours = 99;
}  // namespace

uint32_t CircuitPoint(const TOkruhVytapeni& c, TCircuitPoint which) {
  switch (which) {
    case TCircuitPoint::HeatingUnit: return c.HeatingValve.FullAddress;
    case TCircuitPoint::HeatingSource: return c.HeatingSource.FullAddress;
    case TCircuitPoint::CoolingUnit: return c.CoolingValve.FullAddress;
    case TCircuitPoint::CoolingSource: return c.CoolingSource.FullAddress;
  }
  return TIOAddress::None;
}

void SetCircuitPoint(TOkruhVytapeni& c, TCircuitPoint which, uint32_t address) {
  switch (which) {
    case TCircuitPoint::HeatingUnit: c.HeatingValve = TIOAddress(address); break;
    case TCircuitPoint::HeatingSource: c.HeatingSource = TIOAddress(address); break;
    case TCircuitPoint::CoolingUnit: c.CoolingValve = TIOAddress(address); break;
    case TCircuitPoint::CoolingSource: c.CoolingSource = TIOAddress(address); break;
  }
}

std::string CircuitPointText(THardwareList* hardware, uint32_t address) {
  const TIOAddress a(address);
  if (!hardware || a.IsNone()) return {};
  return GetHardwarePopis(hardware, &a, "[MO] ~ [IO]", "");
}

int WeekProgramRow(const TTimeProgList& programs, const std::string& guid) {
  // Without this, a program with an empty GUID would match a circuit that has no program chosen.
  if (guid.empty()) return -1;
  for (std::size_t i = 0; i < programs.size(); ++i)
    if (programs[i].Object && SameText(programs[i].Object->GUID, guid)) return static_cast<int>(i);
  return -1;
}

TDataDO* BoilerDelayRecord(THardwareList* hardware, uint32_t heatingSource) {
  const TRowPoint where = ResolveRowPoint(hardware, heatingSource);
  // The kind is checked before the data is read as TDataDO, so a source pointing at another kind
  // of group has no boiler delay. EditCircuits writes through the returned pointer.
  if (!where || where.Group->Kind != ikDO) return nullptr;
  return where.Point->Data.As<TDataDO>();
}

TCircuitShown ShowCircuit(THardwareList* hardware, const TOkruhVytapeni* circuit) {
  TCircuitShown shown;
  if (!circuit) return shown;
  shown.HasCircuit = true;
  TCircuitControls& v = shown.Values;
  v.Caption = circuit->Caption;
  v.Thermometer = circuit->Thermometer.FullAddress;
  v.CriticalThermometer = circuit->CriticalThermometer.FullAddress;
  v.Thermostat = circuit->SetpointUnit.FullAddress;
  v.WeekProgram = circuit->TimeProgram;
  v.Hysteresis = FormatFixed(circuit->Hysteresis, 1);
  v.CriticalTemperature = FormatFixed(circuit->CriticalTemperature, 1);
  v.CriticalOn = circuit->CriticalEvents.Activate;
  v.CriticalOff = circuit->CriticalEvents.Deactivate;
  for (int i = 0; i < 4; ++i) {
    // The index doubles as the enum value, so Points and PointTexts follow the order of
    // TCircuitPoint: index 1 is HeatingSource.
    const uint32_t a = CircuitPoint(*circuit, static_cast<TCircuitPoint>(i));
    shown.Points[static_cast<std::size_t>(i)] = a;
    shown.PointTexts[static_cast<std::size_t>(i)] = CircuitPointText(hardware, a);
  }
  if (const TDataDO* source = BoilerDelayRecord(hardware, circuit->HeatingSource.FullAddress)) {
    shown.HasBoilerDelay = true;
    v.BoilerDelay = source->BoilerDelay;
    v.BoilerDelayTime = MsToTimeText(static_cast<uint32_t>(source->BoilerDelayMs));
  }
  return shown;
}

std::vector<int> EditCircuits(THardwareList* hardware, TOkruhVytapeniList& circuits, const TPointSelection& selection,
                              TCircuitControl sender, const TCircuitControls& c) {
  std::vector<int> edited;
  for (int r = 0; r < static_cast<int>(circuits.size()); ++r) {
    if (!selection.Takes(r) || !circuits[r].Object) continue;
    TOkruhVytapeni& circuit = *circuits[r].Object;
    // Written whichever control sent the edit, so c.Caption has to hold the focused circuit's
    // current name even when, say, only the hysteresis changed. The Caption case below therefore
    // has nothing left to do.
    if (r == selection.Focused) circuit.Caption = c.Caption;
    switch (sender) {
      case TCircuitControl::Caption: break;
      case TCircuitControl::Thermometer: circuit.Thermometer = TIOAddress(c.Thermometer); break;
      case TCircuitControl::CriticalThermometer: circuit.CriticalThermometer = TIOAddress(c.CriticalThermometer); break;
      case TCircuitControl::Thermostat: circuit.SetpointUnit = TIOAddress(c.Thermostat); break;
      case TCircuitControl::WeekProgram: circuit.TimeProgram = c.WeekProgram; break;
      case TCircuitControl::Hysteresis: circuit.Hysteresis = EditFloat(c.Hysteresis); break;
      case TCircuitControl::CriticalTemperature: circuit.CriticalTemperature = EditFloat(c.CriticalTemperature); break;
      case TCircuitControl::CriticalOn: circuit.CriticalEvents.Activate = c.CriticalOn; break;
      case TCircuitControl::CriticalOff: circuit.CriticalEvents.Deactivate = c.CriticalOff; break;
      case TCircuitControl::BoilerDelay:
      case TCircuitControl::BoilerDelayTime:
        if (TDataDO* source = BoilerDelayRecord(hardware, circuit.HeatingSource.FullAddress)) {
          // The check box and the time are stored together, so either sender needs both values
          // filled in.
          source->BoilerDelay = c.BoilerDelay;
          // The cast has room to spare: 99:59:59.999 is 359,999,999 ms, and an int32_t holds up to
          // 2,147,483,647.
          source->BoilerDelayMs = static_cast<int32_t>(TimeTextToMs(c.BoilerDelayTime, kBoilerDelayMaxHours));
          // BoilerDelayRecord hands back only the record, so the point is resolved again to set
          // its Changed mark.
          if (TRowPoint where = ResolveRowPoint(hardware, circuit.HeatingSource.FullAddress)) where.Point->Changed = true;
        }
        break;
    }
    circuits[r].Caption = circuit.Caption;
    edited.push_back(r);
  }
  return edited;
}

bool AddCircuit(TOkruhVytapeniList& circuits) {
  if (static_cast<int>(circuits.size()) >= kMaxHeatingCircuits) return false;
  auto circuit = std::make_unique<TOkruhVytapeni>(true);
  // Copied out before the circuit is moved into the list, after which the local pointer is empty.
  std::string caption = circuit->Caption;
  circuits.push_back({std::move(caption), std::move(circuit)});
  return true;
}

bool DeleteCircuit(TOkruhVytapeniList& circuits, int row) {
  if (row < 0 || row >= static_cast<int>(circuits.size())) return false;
  // Rows after the erased one move up by one, so row numbers kept from before no longer fit.
  circuits.erase(circuits.begin() + row);
  return true;
}
