#pragma once
// A run set up as the frame leaves it before the building phases (default controller layout, event
// marks, the special label blocks and the opening label), with modules and events added by the test,
// and readers of what the steps made.
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GeneratorTestLink.h"
#include "generator/program/EventMarking.h"
#include "generator/run/GeneratorRun.h"
#include "generator/passes/module/ModulePass.h"

struct TPassBench {
  THardwareList Hardware;
  TEventList Events;
  TTestGeneratorLink Link;
  std::vector<std::string> Messages;
  std::unique_ptr<GeneratorRun> Run;

  // online: the run has a link, so it is a build run and events get their places.
  explicit TPassBench(bool online = false, bool hardMap = false, int32_t maxFB = 3000) {
    TGeneratorOptions options;
    options.UseHardMap = hardMap;
    options.Messages = &Messages;
    Run = std::make_unique<GeneratorRun>(nullptr, online ? &Link : nullptr, nullptr, &Hardware, options);
    TFBProgramLayout layout;
    layout.MaxFB = maxFB;
    SetupFBProgram(Run->Program, layout);
    Run->Program.BuildRun = online;
    Run->Program.UseHardMap = hardMap;
    Run->EndIL = std::make_unique<TUsedIO>(fbcai, nullptr, "end_IL");
    Run->StrIL = std::make_unique<TUsedIO>(fbcai, nullptr, "str_IL");
    Run->Events = &Events;
    Reserve();
    MakeOpeningLabel(*Run);
  }

  // The event area for the events added so far.
  void Reserve() {
    TFBProgram& p = Run->Program;
    const auto reserved = static_cast<uint16_t>(4 + 2 * ((Events.size() + 7) / 8));
    std::fill_n(p.HardMap.begin() + p.IndxDataSpaceNoREM, reserved, 0xFF);
    if (p.ui_PTR_NoREM < reserved) p.ui_PTR_NoREM = reserved;
    Run->EventUseMarks = MakeEventUseMarks(Events.size());
    Run->EventGuids = std::make_unique<TEventGuidIndex>(Events);
    Run->EventPositionBase = Run->Online() ? p.IndxDataSpaceNoREM + 4 : -1;
  }

  // Events are added before the modules are visited; the GUID is "{E<index>}".
  std::string AddEvent() {
    auto ev = std::make_unique<TMasterEventList>(false);
    ev->GUID = "{E" + std::to_string(Events.size()) + "}";
    Events.push_back(std::move(ev));
    Reserve();
    return Events.back()->GUID;
  }

  THardware_Module& AddModule(int32_t type, uint16_t id) {
    Hardware.push_back(std::make_unique<THardware_Module>(type, id, id));
    return *Hardware.back();
  }
  static TZarizeni& Group(THardware_Module& m, int slot, int32_t address, bool used = true) {
    TZarizeni& g = *m.Groups[static_cast<std::size_t>(slot)];
    g.Address = address;
    g.Used = used;
    return g;
  }

  TFBProgram& Program() { return Run->Program; }
  TPhaseResult Loop() { return RunModuleLoop(*Run, PointStepTable()); }

  std::vector<const TUsedIO*> Blocks(int type) const {
    std::vector<const TUsedIO*> found;
    for (const auto& b : Run->Program.FBList)
      if (b->FBType == type) found.push_back(b.get());
    return found;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& b : Run->Program.FBList) names.push_back(b->Name);
    return names;
  }
  std::vector<int> Types() const {
    std::vector<int> types;
    for (const auto& b : Run->Program.FBList) types.push_back(b->FBType);
    return types;
  }

  uint8_t Byte(const TUsedIO& b, int offset) const { return b.Data()[offset]; }
  uint32_t U32(const TUsedIO& b, int offset) const {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | b.Data()[offset + i];
    return v;
  }
  float Real(const TUsedIO& b, int offset) const { return std::bit_cast<float>(U32(b, offset)); }
  uint32_t Ptr(int area, uint32_t address, int bit = 255) const {
    return MakePointer(area, address, bit, &Run->Program.AreaMap);
  }
  uint32_t BlockPtr(const TUsedIO& b, int offset, int bit = 255) const {
    return Ptr(paR, static_cast<uint32_t>(b.RegisterAddress() + offset), bit);
  }
  uint32_t EventBit(int index) const {
    return Ptr(paR, static_cast<uint32_t>(Run->Program.IndxDataSpaceNoREM + 4 + index / 8), index % 8);
  }
};

inline TInstrukce Ins(int32_t op, int32_t kind, uint32_t operand) {
  return TInstrukce{.Op = op, .Kind = kind, .Operand = static_cast<int32_t>(operand)};
}
