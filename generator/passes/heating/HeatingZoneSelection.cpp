// Which zones are served, and the zone's entry in the heating table.
#include "generator/passes/heating/HeatingZoneSteps.h"
#include "model/HardwareServices.h"

namespace {

// Valid entries are 0 to 63.
constexpr int kHeatingTableEntries = 64;

}  // namespace

TFoundPoint FindZonePoint(GeneratorRun& run, const THeatingZone& zone, const TIOAddress& ref, const std::string& what) {
  TFoundPoint point = HW_FindUsedPoint(run.Hardware, &ref);
  if (!point && !point.GroupMissing) ZoneInputFault(run, zone, "the " + what + ": " + point.Reason);
  return point;
}

// Accepts two kinds of group and leaves Group null for everything else. Callers test Group to see
// whether there is a thermometer, and Fault to tell bad input from a group that is merely missing.
TZoneThermometer FindZoneThermometer(GeneratorRun& run, const THeatingZone& zone, const TIOAddress& ref,
                                     const std::string& what) {
  TZoneThermometer found;
  const TFoundPoint point = FindZonePoint(run, zone, ref, what);
  if (!point) {
    found.Fault = !point.GroupMissing;
    return found;
  }
  if (point.Group->Kind != ikTHERM && point.Group->Kind != ikAI) {
    ZoneInputFault(run, zone, "the " + what + " is neither a thermometer nor an analog input");
    found.Fault = true;
    return found;
  }
  found.Group = point.Group;
  if (point.Group->Kind == ikTHERM) found.Record = point.Point->Data.As<TDataTeplomer>();
  return found;
}

// Zone has to be set before the thermometer lookup, because a fault message reads its caption. A
// missing zone, or a program that is absent or not of kind tpTeplota, is skipped without a
// message.
TZoneStep SelectHeatingZone(GeneratorRun& run, int i, THeatingZone& zone) {
  zone.Index = i;
  zone.Zone = run.HeatingCircuits[static_cast<std::size_t>(i)].Object.get();
  if (!zone.Zone) return TZoneStep::Skip;
  zone.Program = TimeProg_FindByGUID(run.TimePrograms, zone.Zone->TimeProgram);
  if (!zone.Program || zone.Program->Kind != tpTeplota) return TZoneStep::Skip;
  const TZoneThermometer room = FindZoneThermometer(run, zone, zone.Zone->Thermometer, "room thermometer");
  if (!room.Group) return TZoneStep::Skip;
  zone.RoomGroup = room.Group;
  zone.RoomRecord = room.Record;
  // Reserved after the last skip test, so skipped zones use up no entries. With 64 entries taken,
  // the next zone keeps -1 and is still built.
  if (run.HeatingTableCount < kHeatingTableEntries) zone.Entry = run.HeatingTableCount++;
  return TZoneStep::Continue;
}
