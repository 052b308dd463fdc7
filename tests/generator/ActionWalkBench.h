/*
 * Holds all the inputs of the event-action walk in one object: a test places groups and adds
 * events with their actions, calls Walk, then reads the blocks left in Program. Ref builds targets
 * inside the bench's one module, so the group has to be in the same slot before the walk runs.
 * Warnings pile up over repeated walks, as nothing here clears them.
 */
#pragma once
// A program with the default layout, one module whose groups a test places, events and the walk's
// other inputs, and what the walk warned about.
#include <memory>
#include <string>
#include <vector>

#include "BuilderBench.h"
#include "generator/passes/events/ActionWalk.h"

constexpr uint16_t kWalkModule = 0x0102;

struct TWalkBench : TBuilderBench {
  THardwareList Modules;
  TEventList Events;
  TTimeProgList TimePrograms;
  TGSMSetup GSM;
  TIRCodeList IRCodes;
  std::vector<std::string> Warnings;

  explicit TWalkBench(int32_t maxFB = 3000) : TBuilderBench(true, false, maxFB) {
    Modules.push_back(std::make_unique<THardware_Module>(0, 1, kWalkModule));
  }

  TZarizeni& Place(int slot, int kind, int count, int area = paY, int32_t address = 100) {
    Modules[0]->Groups[static_cast<std::size_t>(slot)] = Group(kind, count, area, address);
    return *Modules[0]->Groups[static_cast<std::size_t>(slot)];
  }
  static int32_t Ref(int slot, int io) {
    return TIOAddress::Make(kWalkModule, static_cast<uint8_t>(slot), static_cast<uint8_t>(io)).FileValue();
  }

  // Each event is allocated on its own, so a reference returned here stays good when later events
  // are added.
  TMasterEventList& Event(const std::string& caption = "E") {
    Events.push_back(std::make_unique<TMasterEventList>(true));
    Events.back()->Caption = caption;
    return *Events.back();
  }
  static TEventAction& Action(TMasterEventList& event, int code, int32_t target) {
    event.Actions.push_back(std::make_unique<TEventAction>());
    event.Actions.back()->Code = code;
    event.Actions.back()->TargetIO = target;
    return *event.Actions.back();
  }

  // Admitted is left unset; a test that filters events has to fill its own inputs and call
  // WalkEventActions itself.
  bool Walk() {
    TActionWalkInputs in;
    in.Program = &Program;
    in.Modules = &Modules;
    in.Events = &Events;
    in.TimePrograms = &TimePrograms;
    in.GSM = &GSM;
    in.IRCodes = &IRCodes;
    in.Warn = [this](const std::string& w) { Warnings.push_back(w); };
    return WalkEventActions(in);
  }

  uint32_t Trigger(int event) const { return EventTriggerBit(Program, event); }
  const TUsedIO& Block(std::size_t i) const { return Program.FBList[i]; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& b : Program.FBList) names.push_back(b->Name);
    return names;
  }
};
