#pragma once
// The controller's network settings block in its non-volatile store: address, mask and gateway in
// a type-2 record, behind a version and ahead of a 16-bit sum.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t kNetworkBlockReadAddress = 0x700100;
constexpr size_t kNetworkBlockReadLength = 238;
constexpr uint32_t kNetworkBlockWriteAddress = 0x700000;

struct TNetworkSettings {
  std::string IP, Mask, Gateway;  // "%03i.%03i.%03i.%03i"
};

// The three address texts of the first type-2 item, or nothing when the block is short, of another
// version, damaged or without one.
std::optional<TNetworkSettings> ReadNetworkSettings(std::span<const uint8_t> bytes);

struct TNetworkPatch {
  std::vector<uint8_t> Bytes;  // N + 2 bytes to write at kNetworkBlockWriteAddress
  std::string Refusal;         // why nothing may be written; empty when Bytes hold the block
  bool Ok() const { return Refusal.empty(); }
};

// The block as read, with the typed addresses in its network record, type-1 items reset and the sum
// recomputed. Refused when the block would not read back the same way.
TNetworkPatch PatchNetworkBlock(std::span<const uint8_t> bytes, std::string_view ip, std::string_view mask,
                                std::string_view gateway);

// 16-bit sum of the bytes, carries dropped.
uint16_t NetworkBlockSum(std::span<const uint8_t> bytes);

// Four dot-separated decimal parts, a part that is no number or is missing counting as 0, each kept
// to its low eight bits.
std::array<uint8_t, 4> AddressTextBytes(std::string_view text);
