#pragma once
// The units the virtual controller's tunnel reaches: simulated bus masters and units, each behind
// the address (line and unit nibbles) its frames carry. A kind of unit is a class of its own
// deriving from TVcSimulatedUnit, added to the registry by address.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "VcBusFrame.h"
#include "VirtualController.h"

class TVcSimulatedUnit {
 public:
  virtual ~TVcSimulatedUnit() = default;
  // The reply to a well-formed frame addressed to this unit; the registry holds its lock.
  virtual TVcReply Answer(const TVcBusFrame& frame) = 0;
};

// The tunnel's reply when nothing on the bus answers: no bytes.
inline TVcReply VcBusSilence() { return TVcReply::WithData({}); }
// A unit's single-byte acknowledgement.
inline TVcReply VcBusAck() { return TVcReply::WithData({0xE5}); }

class TVcBusUnits {
 public:
  // Replaces whatever was at the address; returns the unit, owned by the registry.
  TVcSimulatedUnit& Add(uint8_t line, uint8_t unit, std::unique_ptr<TVcSimulatedUnit> simulated);
  template <typename T, typename... Args>
  T& Emplace(uint8_t line, uint8_t unit, Args&&... args) {
    return static_cast<T&>(Add(line, unit, std::make_unique<T>(std::forward<Args>(args)...)));
  }
  // Runs fn on the unit at the address under the registry's lock (the controller's thread answers
  // frames meanwhile); false when there is none or it is no T.
  template <typename T>
  bool With(uint8_t line, uint8_t unit, const std::function<void(T&)>& fn) {
    std::lock_guard<std::mutex> g(FLock);
    auto it = FUnits.find(Key(line, unit));
    T* found = it == FUnits.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    if (found != nullptr) fn(*found);
    return found != nullptr;
  }
  // A frame from the tunnel: malformed frames and frames to empty addresses get no bytes back.
  TVcReply Answer(const std::vector<uint8_t>& bytes);
  // Makes this registry the controller's bus; it must outlive the controller's use of it.
  void Install(TVirtualController& controller);

 private:
  static int Key(uint8_t line, uint8_t unit) { return ((line & 0x07) << 4) | (unit & 0x0F); }
  std::mutex FLock;
  std::map<int, std::unique_ptr<TVcSimulatedUnit>> FUnits;
};
