#pragma once
// The checksum of the network library's coding unit, as the event-ID allocator uses it: CRC-16/MCRF4XX
// (polynomial 0x1021 reflected, initial value 0xFFFF, no final exclusive-or). Not the program's own
// Crc16 of common/Fcecrc.h, which has other parameters.
#include <cstdint>
#include <string_view>

namespace Synacode {
uint16_t Crc16(std::string_view text);
}
