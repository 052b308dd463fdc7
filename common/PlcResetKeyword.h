#pragma once
// The controller's reset command: these five bytes written with the file-store service to
// address 0xFFFFFFFF make it restart. The link sends it and the virtual controller obeys it.
#include <array>
#include <cstdint>

inline constexpr uint32_t PLC_RESET_ADDRESS = 0xFFFFFFFFu;
inline constexpr std::array<uint8_t, 5> PLC_RESET_KEYWORD = {'R', 'E', 'S', 'E', 'T'};
