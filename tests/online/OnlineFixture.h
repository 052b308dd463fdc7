#pragma once
// Modules built by hand for the on-line tools' tests, and reals as the controller holds them.
#include <cstring>
#include <memory>
#include <vector>

#include "model/Hardware.h"
#include "model/HardwareServices.h"
#include "platform/ByteOrder.h"

// A module whose group `slot` is replaced by one of `kind` with `count` points at area/address.
inline std::unique_ptr<THardware_Module> ModuleWithGroup(int typeCode, uint16_t id, int slot, int kind, int count,
                                                         uint8_t area, int32_t address) {
  auto m = std::make_unique<THardware_Module>(typeCode, 0x20 + id, id);
  m->Groups[static_cast<std::size_t>(slot)] = std::make_unique<TZarizeni>(kind, count);
  TZarizeni& g = *m->Groups[static_cast<std::size_t>(slot)];
  g.Used = true;
  g.Area = area;
  g.Address = address;
  return m;
}

inline TIOZarizeni& Point(THardware_Module& m, int slot, int n) {
  return m.Groups[static_cast<std::size_t>(slot)]->Points[static_cast<std::size_t>(n)];
}

inline std::vector<uint8_t> RealBytes(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  std::vector<uint8_t> out(4);
  PutLE32(out.data(), bits);
  return out;
}

inline float RealAt(const std::vector<uint8_t>& bytes, std::size_t at = 0) {
  const uint32_t bits = LittleDWord(bytes.data() + at);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}
