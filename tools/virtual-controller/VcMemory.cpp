#include "VcMemory.h"

#include <algorithm>

TVcMemory::TVcMemory() : X(0x2000), Y(0x2000), S(0x1800), D(0x800), R(0x9FFC) {}

std::vector<uint8_t>* TVcMemory::Area(uint8_t code) {
  switch (code) {
    case vcAreaX: return &X;
    case vcAreaY: return &Y;
    case vcAreaS: return &S;
    case vcAreaR: return &R;
    default: return nullptr;
  }
}

bool TVcMemory::Read(uint8_t code, std::size_t address, std::size_t count, std::vector<uint8_t>& out) {
  std::vector<uint8_t>* a = Area(code);
  if (a == nullptr || address > a->size() || count > a->size() - address) return false;
  out.assign(a->begin() + static_cast<std::ptrdiff_t>(address),
             a->begin() + static_cast<std::ptrdiff_t>(address + count));
  return true;
}

bool TVcMemory::Write(uint8_t code, std::size_t address, const uint8_t* data, std::size_t count) {
  std::vector<uint8_t>* a = Area(code);
  if (a == nullptr || address > a->size() || count > a->size() - address) return false;
  std::copy(data, data + count, a->begin() + static_cast<std::ptrdiff_t>(address));
  return true;
}
