// The zone's critical-temperature watch, a thermometer block of its own with the zone's limit and
// hooks from its limit flags to the zone's events, then the zone's core blocks and its room unit.
#include "generator/program/BlockData.h"
#include "generator/program/BlockFields.h"
#include "generator/passes/events/EventLink.h"
#include "generator/builders/FBBuilderParts.h"
#include "generator/builders/FBBuilders.h"
#include "generator/passes/heating/HeatingZoneSteps.h"
#include "generator/passes/module/PointStepParts.h"
#include "model/HardwareServices.h"

namespace {

constexpr float kCriticalLow = 5.0f;
constexpr float kCriticalHysteresis = 0.5f;

// The builder finds the watch by its name and reads the group's first value; the watch of a point
// further in its group has to read that point.
void ReadWatchedPoint(GeneratorRun& run, TZarizeni& group, const TIOAddress& ref, const std::string& name) {
  TFBProgram& p = run.Program;
  if (TUsedIO* reader = FindBlock(&p, fbReRe, nullptr, name)) {
    TBlockData data(*reader, p.TypeDataSize(fbReRe));
    data.U32(0, fbparts::GroupValuePointer(p, group, ref.IO()));
  }
}

TZoneStep CriticalWatch(GeneratorRun& run, THeatingZone& zone) {
  const TOkruhVytapeni& z = *zone.Zone;
  const TZoneThermometer watched = FindZoneThermometer(run, zone, z.CriticalThermometer, "critical thermometer");
  if (!watched.Group) return TZoneStep::Continue;
  TFBProgram& p = run.Program;
  const std::string name = "{KRIT TEMP " + z.GUID + "}";
  TUsedIO* watch = MakeTHMBlock(&p, watched.Group, watched.Record, nullptr, name, "");
  if (!stepparts::Got(run, watch, "critical-temperature block of heating zone \"" + z.Caption + "\""))
    return TZoneStep::EndRun;
  ReadWatchedPoint(run, *watched.Group, z.CriticalThermometer, name);
  TBlockData data(*watch, p.TypeDataSize(fbTHM));
  data.Real(thmfield::kTempH, z.CriticalTemperature);
  data.Real(thmfield::kTempL, kCriticalLow);
  data.Real(thmfield::kHyst, kCriticalHysteresis);
  zone.Critical = watch;

  struct THook {
    const std::string& Guid;
    int Bit;
    const char* Text;
  };
  const THook hooks[] = {{z.CriticalEvents.Activate, 0, " THM.KrACT to "},
                         {z.CriticalEvents.Deactivate, 1, " THM.KrDeACT to "}};
  // Every event found is hooked, whether or not it has anything to run; only one that has is marked.
  const TEventLinkRule rule{.LinkFoundEvent = true, .Mark = true};
  for (const THook& h : hooks) {
    const TEventLinkResult link = MakeEventLink(run, BlockBitPointer(p, *watch, thmfield::kLimitFlags, h.Bit), h.Guid,
                                                zone.Program->GUID + h.Text + h.Guid, rule);
    if (!link.Ok) return TZoneStep::EndRun;
  }
  return TZoneStep::Continue;
}

}  // namespace

TZoneStep BuildZoneCoreBlocks(GeneratorRun& run, THeatingZone& zone) {
  if (const TZoneStep watch = CriticalWatch(run, zone); watch != TZoneStep::Continue) return watch;
  TOkruhVytapeni& z = *zone.Zone;
  TCasovyProgram& program = *zone.Program;
  TFBProgram& p = run.Program;
  const std::string what = " of heating zone \"" + z.Caption + "\"";

  zone.RoomThermometer = MakeTHMBlock(&p, zone.RoomGroup, zone.RoomRecord, &z.Thermometer, "", program.Caption);
  if (!stepparts::Got(run, zone.RoomThermometer, "room thermometer block" + what)) return TZoneStep::EndRun;
  zone.WeekProgram = MakeTP4Block(&p, &program, program.GUID, program.Caption);
  if (!stepparts::Got(run, zone.WeekProgram, "week program block" + what)) return TZoneStep::EndRun;
  const std::string thermostat =
      "{" + std::to_string(zone.Index) + ".iokruh : " + std::to_string(z.Thermometer.FileValue()) + "}";
  zone.Thermostat = MakeTHSBlock(&p, &z.Thermometer, thermostat, program.Caption);
  if (!stepparts::Got(run, zone.Thermostat, "thermostat block" + what)) return TZoneStep::EndRun;
  zone.Unit = HW_FindModule(run.Hardware, &z.SetpointUnit);
  return TZoneStep::Continue;
}
