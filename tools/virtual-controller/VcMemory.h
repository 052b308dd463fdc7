#pragma once
// The controller's memory as the services see it.
#include <cstddef>
#include <cstdint>
#include <vector>

enum TVcAreaCode : uint8_t { vcAreaX = 0, vcAreaY = 1, vcAreaS = 2, vcAreaR = 3 };

struct TVcMemory {
  TVcMemory();
  std::vector<uint8_t> X, Y, S, D, R;
  uint16_t Status = 0x0080;  // bit 7 RUN

  // The area of an area code, null for a code without one.
  std::vector<uint8_t>* Area(uint8_t code);
  bool Read(uint8_t code, std::size_t address, std::size_t count, std::vector<uint8_t>& out);
  bool Write(uint8_t code, std::size_t address, const uint8_t* data, std::size_t count);
};
