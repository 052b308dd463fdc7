// Controller image files from a firmware folder or a download: the header check and the version
// reader must take any bytes without reading past them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "generator/image/CpuVersion.h"
#include "generator/image/ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string image(reinterpret_cast<const char*>(data), size);  // exactly sized, so an overread is caught
  std::string reason;
  const bool usable = CheckImageHeader(image, &reason);
  if (usable != reason.empty()) __builtin_trap();
  const auto version = CpuVersionOfImage(image);
  if (usable && !version) __builtin_trap();
  if (version && (*version >> 8) > 9) __builtin_trap();
  return 0;
}
