/*
 * Reads a two-digit program version out of a controller image and packs it into one number, so
 * that versions can be compared with plain integer operators.
 */
#include "generator/image/CpuVersion.h"

#include "generator/image/ImageHeader.h"
#include "link/SynTarBusL1.h"
#include "platform/DebugOut.h"
#include "platform/FileIO.h"

namespace {
int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }
}  // namespace

std::optional<uint16_t> CpuVersionOfImage(std::string_view image) {
  if (image.size() < 4) return std::nullopt;
  // Header word 2 is big-endian and sits at bytes 2 and 3, hence the four-byte minimum.
  const std::size_t info = BigWord(reinterpret_cast<const uint8_t*>(image.data()) + 2);
  if (info + PROGRAM_INFO_MINOR_OFFSET >= image.size()) return std::nullopt;
  // A blank or other non-digit is no version: taken as a digit it would read as a huge one.
  const int major = DigitValue(image[info + PROGRAM_INFO_MAJOR_OFFSET]);
  const int minor = DigitValue(image[info + PROGRAM_INFO_MINOR_OFFSET]);
  if (major < 0 || minor < 0) return std::nullopt;
  // Digits 2 and 7 give 2 x 256 + 7 = 519, or 0x0207.
  return static_cast<uint16_t>(major * 256 + minor);
}

uint16_t GetCPUVersionOfImage(std::string_view image) {
  const std::optional<uint16_t> version = CpuVersionOfImage(image);
  if (!version) {
    DebugOut("{OXR} GetCPUVersion catch::GetCPUVersion");
    return 0;
  }
  return *version;
}

uint16_t GetCPUVersion(const std::string& fileName) {
  std::string image;
  // An emptied image fails the size test, so a read error ends in version 0.
  if (ReadWholeFile(fileName, image) != TReadResult::Ok) image.clear();
  return GetCPUVersionOfImage(image);
}
