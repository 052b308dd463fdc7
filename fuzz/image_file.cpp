// Picture bytes through the plans' picture loader: refused or decoded, never read past.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/Pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QImage image;
  TLoadedImage loaded{&image};
  (void)LoadImageBytes(std::string(reinterpret_cast<const char*>(data), size), loaded);
  return 0;
}
