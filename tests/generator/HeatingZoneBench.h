#pragma once
// Heating zones over hand-made modules: week programs and zones added by the test, a room
// thermometer at module 5, group 1, point 0 (full address 65541), and readers of the blocks the
// pass made.
#include <memory>
#include <string>
#include <vector>

#include "PointStepsBench.h"
#include "generator/program/BuildRefusal.h"
#include "generator/passes/heating/HeatingZones.h"
#include "platform/ByteOrder.h"

struct THeatingBench : TStepBench {
  TTimeProgList Programs;
  THardware_Module* Sensors = nullptr;

  explicit THeatingBench(bool online = false, int32_t maxFB = 3000) : TStepBench(online, false, maxFB) {
    Run->TimePrograms = &Programs;
    Run->HeatingTable.fill(0xFF);  // as the frame leaves it
  }

  static constexpr int32_t kRoom = 65541;
  static TIOAddress Ref(uint16_t module, uint8_t group, uint8_t io) { return TIOAddress::Make(module, group, io); }

  // The module of thermometers: group 1 the room thermometer (point 0, at X 100), group 2 a second
  // one (X 104).
  THardware_Module& Thermometers() {
    if (Sensors) return *Sensors;
    Sensors = &Bare(3119, 5);
    TDataTeplomer& room = Rec<TDataTeplomer>(Put(*Sensors, 1, ikTHERM, 100, paX, 1), 0, "Room");
    room.HighTemp = 30.0f, room.LowTemp = 10.0f, room.Hysteresis = 1.5f;
    TDataTeplomer& other = Rec<TDataTeplomer>(Put(*Sensors, 2, ikTHERM, 104, paX, 1), 0, "Floor");
    other.HighTemp = 40.0f, other.LowTemp = 12.0f, other.Hysteresis = 2.0f;
    return *Sensors;
  }

  TCasovyProgram& WeekProgram(const std::string& guid, uint32_t kind = tpTeplota) {
    auto program = std::make_unique<TCasovyProgram>(kind, false);
    program->GUID = guid;
    program->Caption = "Program " + guid;
    Programs.push_back({program->Caption, std::move(program)});
    return *Programs.back().Object;
  }

  // A zone on the program (made when missing) with the room thermometer.
  TOkruhVytapeni& Zone(const std::string& caption, const std::string& program = "{P}") {
    Thermometers();
    if (!TimeProg_FindByGUID(&Programs, program)) WeekProgram(program);
    auto zone = std::make_unique<TOkruhVytapeni>(false);
    zone->GUID = "{Z" + std::to_string(Run->HeatingCircuits.size()) + "}";
    zone->Caption = caption;
    zone->TimeProgram = program;
    zone->Thermometer = TIOAddress::FromFileValue(kRoom);
    zone->Hysteresis = 0.25f;
    Run->HeatingCircuits.push_back({caption, std::move(zone)});
    return *Run->HeatingCircuits.back().Object;
  }

  TPhaseResult Build() { return BuildHeatingZones(*Run); }

  // The first block of the type with the name.
  const TUsedIO* Named(int type, const std::string& name) const {
    for (const auto& b : Run->Program.FBList)
      if (b->FBType == type && b->Name == name) return b.get();
    return nullptr;
  }
  std::vector<const TUsedIO*> AllNamed(const std::string& name) const {
    std::vector<const TUsedIO*> found;
    for (const auto& b : Run->Program.FBList)
      if (b->Name == name) found.push_back(b.get());
    return found;
  }
  // The blocks made after the first n.
  std::vector<const TUsedIO*> From(std::size_t n) const {
    std::vector<const TUsedIO*> found;
    for (std::size_t i = n; i < Run->Program.FBList.size(); ++i) found.push_back(&Run->Program.FBList[i]);
    return found;
  }
  uint32_t Addr(const TUsedIO& b) const { return static_cast<uint32_t>(b.RegisterAddress()); }
  const uint8_t* Entry(int e) const { return Run->HeatingTable.data() + 22 * e; }
  uint32_t EntryU32(int e, int offset) const { return LittleDWord(Entry(e) + offset); }
};
