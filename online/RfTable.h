#pragma once
// What an RF master reports, decoded: its parameters, slot bitmap, slot tables and the device
// information of a slot, and the bonding window's rows built from them. Every reader takes a
// tunnel reply whole (byte 1 its data length, data from byte 2) and refuses one shorter than what
// it reads.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/RfAdoption.h"

constexpr int kRfSlots = 64;
constexpr int kRfInfoSize = 46;
constexpr int32_t kRfInterfaceType = 1131;  // mtRFInterface
constexpr int32_t kBusMasterType = 3128;    // mtBusMaster
constexpr int kFirstRouterSlot = 60;

// The data of a tunnel reply, when the reply holds as many bytes as its length byte says.
std::optional<std::span<const uint8_t>> TunnelReplyData(const std::vector<uint8_t>& reply);

// The RF channel at data offset 15 of the parameter read.
std::optional<int> DecodeRfChannel(const std::vector<uint8_t>& reply);
// The 8-byte slot bitmap; bit s (byte s / 8, least significant bit first) is slot s.
using TRfSlotBitmap = std::array<uint8_t, 8>;
std::optional<TRfSlotBitmap> DecodeSlotBitmap(const std::vector<uint8_t>& reply);
bool SlotInUse(const TRfSlotBitmap& bitmap, int slot);

struct TRfSlotTable {
  std::array<int32_t, kRfSlots> Types{};
  std::array<int32_t, kRfSlots> Addresses{};
};
// Slots 0-31 from table kind 1, 32-63 from kind 2; each must carry more than 160 data bytes.
std::optional<TRfSlotTable> DecodeSlotTables(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second);

// The 46-byte information block of a slot's device-information reply.
using TRfInfoBlock = std::array<uint8_t, kRfInfoSize>;
std::optional<TRfInfoBlock> DecodeDeviceInfo(const std::vector<uint8_t>& reply);
// The block's description (UTF-8) with " [R]", " [S]" or " [RS]" for the router and sleep flags.
std::string DeviceInfoDescription(const TRfInfoBlock& block);

// The type code of the identity reply (bytes 2 and 3, big-endian); 3128 when it has no data.
int32_t IdentityType(const std::vector<uint8_t>& reply);
// Status byte of a status reply (byte 2).
std::optional<uint8_t> StatusByte(const std::vector<uint8_t>& reply);
constexpr uint8_t kRfBusyBit = 0x40;

struct TBondListRow {
  TBondRow Record;
  std::string Caption;
  std::string Address;
  std::string Type;
  std::string Description;
  std::string UserDescription;
};
// Rows for the slots with a type code, and for the slots in use without one (dashes, no address).
std::vector<TBondListRow> BuildBondRows(const TRfSlotBitmap& bitmap, const TRfSlotTable& table,
                                        const std::array<std::string, kRfSlots>& descriptions);

// The lowest slot from 60 up that no row uses.
std::optional<int> FreeRouterSlot(const std::vector<TBondListRow>& rows);

// The language text of the channel-change question with the two channels; the built-in text when
// the language's one is not a format with exactly two %i.
std::string ChannelChangeText(const std::string& languageText, int initial, int current);
extern const char* const kChannelChangeDefault;

// A PING field: its number, the fallback when it is not one; nothing outside 1-255.
std::optional<int> ParsePingField(const std::string& text, int fallback);
// The typed slot for "Add absolutely": 0 when not a number; nothing outside 0-63.
std::optional<int> ParseTypedSlot(const std::string& text);

struct TPingStatistics {
  int Received = 0;
  int Sent = 0;
};
std::optional<TPingStatistics> DecodePingStatistics(const std::vector<uint8_t>& reply);
struct TChannelStatistics {
  int Receptions = 0;
  int MaxLevel = 0;
  int MinLevel = 0;
};
std::optional<TChannelStatistics> DecodeChannelStatistics(const std::vector<uint8_t>& reply);

// "RF.zip" for a master on line 0, else "RF<address>.zip".
std::string RfBackupArchiveName(uint8_t line, uint8_t address);
// "ModuleIdent<slot + 1>.bin".
std::string ModuleIdentFileName(int slot);
