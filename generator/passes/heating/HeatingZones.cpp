/*
 * Takes the zones one at a time through selection and four build steps, handing a fresh record
 * from step to step; a skipped zone leaves the loop running, while EndRun stops the whole phase.
 */
#include "generator/passes/heating/HeatingZones.h"

#include "generator/passes/heating/HeatingZoneSteps.h"

void ZoneInputFault(GeneratorRun& run, const THeatingZone& zone, const std::string& what) {
  run.Fail("Heating zone \"" + zone.Zone->Caption + "\": " + what);
}

TPhaseResult BuildHeatingZones(GeneratorRun& run) {
  using TStep = TZoneStep (*)(GeneratorRun&, THeatingZone&);
  // The order is fixed: later steps dereference the blocks and unit that BuildZoneCoreBlocks
  // stores in the record.
  constexpr TStep kSteps[] = {BuildZoneCoreBlocks, SetUpZoneThermostat, ConnectZoneRoomUnit, ConnectZoneOutputs};
  for (std::size_t i = 0; i < run.HeatingCircuits.size(); ++i) {
    THeatingZone zone;
    TZoneStep result = SelectHeatingZone(run, static_cast<int>(i), zone);
    for (TStep step : kSteps) {
      if (result != TZoneStep::Continue) break;
      result = step(run, zone);
    }
    if (result == TZoneStep::EndRun) return TPhaseResult::EndRun;
  }
  return TPhaseResult::Continue;
}
