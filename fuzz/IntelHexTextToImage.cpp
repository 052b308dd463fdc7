// Damaged firmware text must be refused or converted, never read or written out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string image;
  bool ok = IntelHexTextToImage(std::string_view(reinterpret_cast<const char*>(data), size), image);
  if (!ok && !image.empty()) __builtin_trap();
  if (image.size() > 0x10000) __builtin_trap();
  return 0;
}
