#pragma once
// CRC-16 (controller images, file-store images, log rings) and CRC-32 (file checksums).
#include <cstddef>
#include <cstdint>
#include <string_view>

uint16_t Crc16(const void* buffer, std::size_t length);
uint32_t Crc32(const void* buffer, std::size_t length);
uint32_t Crc32OfText(std::string_view text);
