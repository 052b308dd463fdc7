#pragma once
// Modules with hand-made groups for the per-point step tests: every group is made fresh with the
// kind, place and points the test names, so that no catalogue layout is assumed.
#include <memory>
#include <string>

#include "ModulePassBench.h"

struct TStepBench : TPassBench {
  using TPassBench::TPassBench;

  // A used group of one kind in the slot, at the address of the area, with count points.
  static TZarizeni& Put(THardware_Module& m, int slot, int32_t kind, int32_t address, int32_t area = paX,
                        int32_t count = 8) {
    auto& g = m.Groups[static_cast<std::size_t>(slot)];
    g = std::make_unique<TZarizeni>(kind, count);
    g->Used = true;
    g->Area = area;
    g->Address = address;
    return *g;
  }
  // The point's record, the point present.
  template <class T>
  static T& Rec(TZarizeni& g, int i, const std::string& caption = "") {
    TIOZarizeni& p = g.Points[static_cast<std::size_t>(i)];
    p.Absent = false;
    p.Caption = caption;
    return p.Data.Emplace<T>();
  }
  static TPointVisit Visit(THardware_Module& m, int slot, int i) {
    TZarizeni& g = *m.Groups[static_cast<std::size_t>(slot)];
    return TPointVisit{m, g, slot, i, g.Points[static_cast<std::size_t>(i)],
                       TIOAddress::Make(m.ModuleID, static_cast<uint8_t>(slot), static_cast<uint8_t>(i))};
  }
  // A module whose catalogue groups are all gone.
  THardware_Module& Bare(int32_t type, uint16_t id) {
    THardware_Module& m = AddModule(type, id);
    for (auto& g : m.Groups) g.reset();
    return m;
  }
  // An event with one plain action (or none), optionally logged.
  std::string Event(int actions = 1, bool log = false) {
    const std::string guid = AddEvent();
    for (int i = 0; i < actions; ++i) Events.back()->Actions.push_back(std::make_unique<TEventAction>());
    Events.back()->LogEvent = log;
    return guid;
  }
  TEventAction& Action(int event, int32_t code, int32_t target) {
    auto a = std::make_unique<TEventAction>();
    a->Code = code;
    a->TargetIO = target;
    Events[static_cast<std::size_t>(event)]->Actions.push_back(std::move(a));
    return *Events[static_cast<std::size_t>(event)]->Actions.back();
  }
  void PlanUse(const TPointVisit& v) {
    Run->PlanUsedAddresses.Addresses.push_back(v.Address.FileValue());
    Run->PlanUsedAddresses.Set.insert(v.Address.FileValue());
  }
  bool Marked(int event) const { return (Run->EventUseMarks[static_cast<std::size_t>(event / 8)] >> (event % 8)) & 1; }
};
