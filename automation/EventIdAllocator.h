#pragma once
// Unique 16-bit event identifiers: an event keeps the one it brings when it is free, else takes the
// number derived from its GUID, else the lowest free identifier.
#include <array>
#include <cstdint>
#include <string_view>

// One bit per identifier: identifier n is bit n mod 8 of byte n div 8; set means in use.
using TEventIDBitmap = std::array<uint8_t, 8192>;

// CRC-16/MCRF4XX (polynomial 0x1021 reflected, initial 0xFFFF, no final xor) of the text's bytes.
uint16_t EventGuidCrc16(std::string_view text);

// Returns the identifier for the event and marks it in the bitmap; without a bitmap it returns the
// GUID number and marks nothing.
uint16_t FindNewUniqueID(TEventIDBitmap* bitmap, std::string_view guid, uint16_t brought);
