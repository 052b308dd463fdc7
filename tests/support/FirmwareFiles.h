#pragma once
// Firmware files for the tests: an image as Intel-HEX text behind the 64-byte header.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

// Data records of 16 bytes for the image from address 0, then the end record.
inline std::string IntelHexOf(const std::string& image) {
  std::string text;
  for (std::size_t at = 0; at < image.size(); at += 16) {
    const std::size_t n = std::min<std::size_t>(16, image.size() - at);
    unsigned sum = static_cast<unsigned>(n) + (at >> 8 & 0xFF) + (at & 0xFF);
    char line[64];
    std::snprintf(line, sizeof line, ":%02X%04X00", static_cast<unsigned>(n), static_cast<unsigned>(at));
    text += line;
    for (std::size_t i = 0; i < n; ++i) {
      const auto b = static_cast<uint8_t>(image[at + i]);
      sum += b;
      std::snprintf(line, sizeof line, "%02X", b);
      text += line;
    }
    std::snprintf(line, sizeof line, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    text += line;
  }
  return text + ":00000001FF\r\n";
}

// The header (name padded with spaces at 4, version at 20, HEX length at 44, start offset at 52)
// and the HEX text.
inline std::string KpxFile(const std::string& name, const std::string& version, const std::string& hex,
                           uint32_t startOffset = 0, int headerLength = 64) {
  std::string header(64, '\0');
  header[2] = static_cast<char>(headerLength & 0xFF);
  header[3] = static_cast<char>(headerLength >> 8 & 0xFF);
  const std::string paddedName = (name + std::string(16, ' ')).substr(0, 16);
  header.replace(4, 16, paddedName);
  header.replace(20, std::min<std::size_t>(6, version.size()), version.substr(0, 6));
  for (int i = 0; i < 4; ++i) {
    header[static_cast<std::size_t>(44 + i)] = static_cast<char>(hex.size() >> (8 * i) & 0xFF);
    header[static_cast<std::size_t>(52 + i)] = static_cast<char>(startOffset >> (8 * i) & 0xFF);
  }
  return header + hex;
}
