/*
 * Raw tunnel bytes are parsed into a frame, which goes to the unit stored under its line and unit.
 */
#include "VcBusUnits.h"

TVcSimulatedUnit& TVcBusUnits::Add(uint8_t line, uint8_t unit, std::unique_ptr<TVcSimulatedUnit> simulated) {
  std::lock_guard<std::mutex> g(FLock);
  auto& slot = FUnits[Key(line, unit)];
  slot = std::move(simulated);
  return *slot;
}

TVcReply TVcBusUnits::Answer(const std::vector<uint8_t>& bytes) {
  TVcBusFrame frame;
  if (!ParseVcBusFrame(bytes, frame)) return VcBusSilence();
  // Held while the unit answers, so a unit must not call the registry from its Answer: the mutex
  // is not recursive.
  std::lock_guard<std::mutex> g(FLock);
  auto it = FUnits.find(Key(frame.Line, frame.Unit));
  if (it == FUnits.end()) return VcBusSilence();
  return it->second->Answer(frame);
}

void TVcBusUnits::Install(TVirtualController& controller) {
  controller.SetBusUnitHandler([this](const std::vector<uint8_t>& bytes) { return Answer(bytes); });
}
