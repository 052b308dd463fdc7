#pragma once
// A small controller image for the header tests: a 42-byte header with every word in use and the
// flag nibble set, the program information record behind it and some code bytes.
#include <cstdint>
#include <string>

#include "common/Fcecrc.h"

namespace image_fixture {

inline uint16_t HeaderRegister(std::string header, std::size_t count) {
  header[12] = static_cast<char>(header[12] & 0x0F);
  const uint16_t swapped = Crc16(header.data(), count);
  return static_cast<uint16_t>((swapped << 8) | (swapped >> 8));
}

inline void Seal(std::string& image) {
  const uint16_t reg = HeaderRegister(image.substr(0, 42), 40);
  image[40] = static_cast<char>(reg >> 8);
  image[41] = static_cast<char>(reg & 0xFF);
}

inline void PutWord(std::string& image, std::size_t at, uint16_t v) {
  image[at] = static_cast<char>(v >> 8);
  image[at + 1] = static_cast<char>(v & 0xFF);
}

inline std::string MakeImage(const std::string& name = "ORVAN_CPU_E2_0", char major = '2', char minor = '5',
                             uint16_t infoOffset = 64, std::size_t size = 160) {
  std::string image(size, '\0');
  for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<char>(0x30 + i * 7);
  PutWord(image, 0, 42);
  PutWord(image, 2, infoOffset);
  image[12] = static_cast<char>(0xA3);
  PutWord(image, 36, 0x1234);
  if (infoOffset + 55u <= size) {
    image.replace(infoOffset, 17, 17, '\0');
    image.replace(infoOffset, name.size(), name);
    image[infoOffset + 17] = major;
    image[infoOffset + 18] = '.';
    image[infoOffset + 19] = minor;
  }
  Seal(image);
  return image;
}

}  // namespace image_fixture
