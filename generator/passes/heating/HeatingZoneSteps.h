#pragma once
// The steps of one heating-zone iteration and the record they hand on: the zone is chosen and gets
// its watch and core blocks, then its thermostat is set up and fed, then its room unit and last its
// valves and sources are connected.
#include <cstdint>
#include <string>

#include "automation/Timeprograms.h"
#include "automation/Vytapeni.h"
#include "generator/run/GeneratorRunState.h"
#include "model/Hardware.h"
#include "model/HardwareServices.h"

struct THeatingZone {
  TOkruhVytapeni* Zone = nullptr;
  int Index = 0;                       // place in the zone list, skipped zones counted
  TCasovyProgram* Program = nullptr;   // the zone's week temperature program
  TZarizeni* RoomGroup = nullptr;      // group of the room thermometer
  const TDataTeplomer* RoomRecord = nullptr;
  int Entry = -1;                      // the zone's heating-table entry, -1 when the table is full
  TUsedIO* Critical = nullptr;         // the critical-temperature thermometer, none without a watch
  TUsedIO* RoomThermometer = nullptr;
  TUsedIO* WeekProgram = nullptr;
  TUsedIO* Thermostat = nullptr;
  THardware_Module* Unit = nullptr;    // the room unit, none when the zone names no module
};

// How a step ends: on with the zone, the zone is left out, or the run ends (a refused block; the
// program's Refusal says why).
enum class TZoneStep { Continue, Skip, EndRun };

// Chooses zone i and reserves its table entry; Skip for a zone that gets nothing.
TZoneStep SelectHeatingZone(GeneratorRun& run, int i, THeatingZone& zone);
// The critical-temperature watch with its event hooks, then the room thermometer, week program and
// thermostat blocks and the room unit.
TZoneStep BuildZoneCoreBlocks(GeneratorRun& run, THeatingZone& zone);
// The thermostat's place in its week program, the table entry, the thermostat's first data and its
// feeding links.
TZoneStep SetUpZoneThermostat(GeneratorRun& run, THeatingZone& zone);
TZoneStep ConnectZoneRoomUnit(GeneratorRun& run, THeatingZone& zone);
TZoneStep ConnectZoneOutputs(GeneratorRun& run, THeatingZone& zone);

// A point the zone names: none when its group is missing or not in use (GroupMissing, the zone goes
// without it) or when the reference is bad input, then reported as the zone's `what`.
TFoundPoint FindZonePoint(GeneratorRun& run, const THeatingZone& zone, const TIOAddress& ref, const std::string& what);

// A thermometer the zone names: Group none when its group is missing or not in use (the zone goes
// without it); Fault when the reference is bad input, already reported. An analog input used as a
// thermometer has no thermometer record.
struct TZoneThermometer {
  TZarizeni* Group = nullptr;
  const TDataTeplomer* Record = nullptr;
  bool Fault = false;
};
TZoneThermometer FindZoneThermometer(GeneratorRun& run, const THeatingZone& zone, const TIOAddress& ref,
                                     const std::string& what);

// Bad input of a zone: a message naming the zone and what is wrong; the run's result is false.
void ZoneInputFault(GeneratorRun& run, const THeatingZone& zone, const std::string& what);
