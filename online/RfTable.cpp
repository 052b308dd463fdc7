/*
 * Turns raw replies of the RF master into values, and builds the list rows, texts and file names
 * from them, without keeping any state or using the link. Most decoders get their data through
 * DataOfAtLeast, which relies on TunnelReplyData to strip the two-byte head and yields nothing for
 * a short reply. The bitmap, slot tables and descriptions, decoded separately, come together in
 * BuildBondRows, and FreeRouterSlot searches the rows it makes.
 */
#include "online/RfTable.h"

#include <cstdio>

#include "model/ModuleCatalogue.h"
#include "platform/CodePage.h"
#include "platform/Numbers.h"

// Must hold exactly two %i and no other % sign except as %%, because ChannelChangeText
// dereferences the filled result without a test.
const char* const kChannelChangeDefault =
    "Došlo ke změně komunikačního RF kanálu z %i na %i. Změna způsobí nedostupnost jednotek na původním RF "
    "kanálu. Pokračovat?";

namespace {

// The high byte comes first: 0x12, 0x34 gives 0x1234. The caller must have checked that offset + 1
// lies inside the data.
int BigEndian16(std::span<const uint8_t> data, std::size_t offset) { return data[offset] << 8 | data[offset + 1]; }

std::optional<std::span<const uint8_t>> DataOfAtLeast(const std::vector<uint8_t>& reply, std::size_t size) {
  auto data = TunnelReplyData(reply);
  if (!data || data->size() < size) return std::nullopt;
  return data;
}

}  // namespace

// Byte 1 holds the data length and the data start at byte 2; bytes beyond that length are left
// out. With a length of 3, a reply needs at least five bytes. The result is a view into reply,
// which must stay alive and unchanged while it is used.
std::optional<std::span<const uint8_t>> TunnelReplyData(const std::vector<uint8_t>& reply) {
  if (reply.size() < 2) return std::nullopt;
  const std::size_t length = reply[1];
  if (reply.size() < 2 + length) return std::nullopt;
  return std::span<const uint8_t>(reply).subspan(2, length);
}

std::optional<int> DecodeRfChannel(const std::vector<uint8_t>& reply) {
  auto data = DataOfAtLeast(reply, 16);
  if (!data) return std::nullopt;
  return (*data)[15];
}

std::optional<TRfSlotBitmap> DecodeSlotBitmap(const std::vector<uint8_t>& reply) {
  auto data = DataOfAtLeast(reply, 8);
  if (!data) return std::nullopt;
  TRfSlotBitmap bitmap{};
  for (std::size_t i = 0; i < bitmap.size(); ++i) bitmap[i] = (*data)[i];
  return bitmap;
}

bool SlotInUse(const TRfSlotBitmap& bitmap, int slot) {
  // Bits count from the lowest in each byte: slot 10 is bit 2 of byte 1. The range is tested
  // first, so a slot of -1 or one past the end is simply not in use.
  return slot >= 0 && slot < kRfSlots && (bitmap[static_cast<std::size_t>(slot / 8)] >> (slot % 8) & 1);
}

std::optional<TRfSlotTable> DecodeSlotTables(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second) {
  // Both replies must be long enough, or no table is made at all.
  auto a = DataOfAtLeast(first, 161), b = DataOfAtLeast(second, 161);
  if (!a || !b) return std::nullopt;
  TRfSlotTable table;
  for (int half = 0; half < 2; ++half) {
    std::span<const uint8_t> data = half == 0 ? *a : *b;
    for (int s = 0; s < 32; ++s) {
      // Each reply holds 32 slots, first all types and then, from byte 64, all addresses, two
      // bytes apiece. Slot 35 is entry 3 of the second reply: type at bytes 6 and 7, address at 70
      // and 71.
      const auto slot = static_cast<std::size_t>(half * 32 + s);
      table.Types[slot] = BigEndian16(data, static_cast<std::size_t>(2 * s));
      table.Addresses[slot] = BigEndian16(data, static_cast<std::size_t>(64 + 2 * s));
    }
  }
  return table;
}

std::optional<TRfInfoBlock> DecodeDeviceInfo(const std::vector<uint8_t>& reply) {
  auto data = DataOfAtLeast(reply, kRfInfoSize);
  if (!data) return std::nullopt;
  TRfInfoBlock block{};
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = (*data)[i];
  return block;
}

std::string DeviceInfoDescription(const TRfInfoBlock& block) {
  std::size_t from = 0, flagsAt = 0;
  // The first byte selects the layout, that is, where the text begins and where its flag byte
  // lies. An unknown layout gives an empty description.
  switch (block[0]) {
    case 0x01: from = 4, flagsAt = 37; break;
    case 0x10: from = 6, flagsAt = 43; break;
    case 0x11: from = 4, flagsAt = 39; break;
    default: return {};
  }
  std::string ansi;
  // The text ends at a zero byte or at the end of the block, so a missing terminator cannot lead
  // past it.
  for (std::size_t i = from; i < block.size() && block[i] != 0; ++i) ansi.push_back(static_cast<char>(block[i]));
  std::string text = AnsiToUtf8(ansi).Text;
  std::string marker;
  // Both flags together give one marker: 0x81 adds " [RS]" to the text.
  if (block[flagsAt] & 0x80) marker += "R";
  if (block[flagsAt] & 0x01) marker += "S";
  if (!marker.empty()) text += " [" + marker + "]";
  return text;
}

int32_t IdentityType(const std::vector<uint8_t>& reply) {
  auto data = DataOfAtLeast(reply, 2);
  // A reply without a type counts as a bus master, so callers cannot tell the two apart.
  if (!data) return kBusMasterType;
  return BigEndian16(*data, 0);
}

std::optional<uint8_t> StatusByte(const std::vector<uint8_t>& reply) {
  // Takes the third raw byte and does not look at the length byte, unlike the decoders above.
  if (reply.size() < 3) return std::nullopt;
  return reply[2];
}

std::vector<TBondListRow> BuildBondRows(const TRfSlotBitmap& bitmap, const TRfSlotTable& table,
                                        const std::array<std::string, kRfSlots>& descriptions) {
  std::vector<TBondListRow> rows;
  for (int s = 0; s < kRfSlots; ++s) {
    const auto i = static_cast<std::size_t>(s);
    const int32_t type = table.Types[i];
    const bool used = SlotInUse(bitmap, s);
    const std::string description = used ? descriptions[i] : std::string();
    // A slot with a type is listed even if its bitmap bit is clear, but then without a
    // description. A used slot without a type gets dashes, and one with neither is left out. Slots
    // are shown counting from 1 while the record keeps the number from 0.
    if (type != 0) {
      char address[16];
      std::snprintf(address, sizeof address, "0x%04X", static_cast<unsigned>(table.Addresses[i]) & 0xFFFFu);
      rows.push_back({{type, s, table.Addresses[i]}, std::to_string(s + 1), address,
                      "  " + HW_GetTypeName(type, false), description, {}});
    } else if (used) {
      rows.push_back({{0, s, 0}, std::to_string(s + 1), "-----", "-----------------", description, {}});
    }
  }
  return rows;
}

std::optional<int> FreeRouterSlot(const std::vector<TBondListRow>& rows) {
  // Gives the lowest free slot from kFirstRouterSlot on, or nothing when all are taken. Any listed
  // row takes its slot, whatever its type.
  for (int slot = kFirstRouterSlot; slot < kRfSlots; ++slot) {
    bool taken = false;
    for (const TBondListRow& row : rows) taken = taken || row.Record.Slot == slot;
    if (!taken) return slot;
  }
  return std::nullopt;
}

std::string ChannelChangeText(const std::string& languageText, int initial, int current) {
  // The text comes from a file anyone may edit: it is filled here, never handed to printf.
  auto fill = [&](const std::string& format) -> std::optional<std::string> {
    std::string out;
    int filled = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
      if (format[i] != '%') {
        out.push_back(format[i]);
        continue;
      }
      if (i + 1 >= format.size()) return std::nullopt;
      const char c = format[++i];
      if (c == '%') {
        out.push_back('%');
      } else if (c == 'i' && filled < 2) {
        // The first %i takes the initial channel and the second the current one: for 5 and 9, "%i
        // -> %i" becomes "5 -> 9". A third %i or another letter rejects the text.
        out += std::to_string(filled++ == 0 ? initial : current);
      } else {
        return std::nullopt;
      }
    }
    // A text that leaves out a channel is rejected too, and the default is used instead.
    if (filled != 2) return std::nullopt;
    return out;
  };
  if (auto text = fill(languageText)) return *text;
  return *fill(kChannelChangeDefault);
}

std::optional<int> ParsePingField(const std::string& text, int fallback) {
  const auto value = ParseInt(text);
  // The fallback stands in for text that is no number and must pass the same range test. With a
  // fallback of 20, "abc" gives 20 while "300" gives nothing; a result fits one byte.
  const long long n = value ? *value : fallback;
  if (n < 1 || n > 255) return std::nullopt;
  return static_cast<int>(n);
}

std::optional<int> ParseTypedSlot(const std::string& text) {
  const auto value = ParseInt(text);
  // Text that is no number means slot 0, whereas a number outside the table gives nothing.
  const long long n = value ? *value : 0;
  if (n < 0 || n >= kRfSlots) return std::nullopt;
  return static_cast<int>(n);
}

std::optional<TPingStatistics> DecodePingStatistics(const std::vector<uint8_t>& reply) {
  auto data = DataOfAtLeast(reply, 3);
  if (!data) return std::nullopt;
  // One byte, then a two-byte value: 05 01 2C gives 5 and 300.
  return TPingStatistics{(*data)[0], BigEndian16(*data, 1)};
}

std::optional<TChannelStatistics> DecodeChannelStatistics(const std::vector<uint8_t>& reply) {
  auto data = DataOfAtLeast(reply, 4);
  if (!data) return std::nullopt;
  return TChannelStatistics{BigEndian16(*data, 0), (*data)[2], (*data)[3]};
}

std::string RfBackupArchiveName(uint8_t line, uint8_t address) {
  if (line == 0) return "RF.zip";
  return "RF" + std::to_string(address) + ".zip";
}

// Named by the slot number as the list shows it: slot 0 is stored in "ModuleIdent1.bin".
std::string ModuleIdentFileName(int slot) { return "ModuleIdent" + std::to_string(slot + 1) + ".bin"; }
