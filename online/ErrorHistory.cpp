/*
 * Turns the system information block and the error ring into text lines. The information block
 * supplies the clock, the version and the ring's size; the ring supplies an index followed by
 * records, which are walked circularly from the one after the index. Each used record has its
 * packed time unpacked and its class, code and detail looked up as text. The multi-byte values are
 * read in host order, so the swapping must be done beforehand.
 */
#include "online/ErrorHistory.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/ByteOrder.h"
#include "link/Synplccom.h"
#include "online/ErrorHistoryTexts.h"

namespace {

// An offset beyond the block gives 0, so the header lines can be built even when the block was not
// read.
int SignedByte(std::span<const uint8_t> bytes, size_t offset) {
  return offset < bytes.size() ? static_cast<int8_t>(bytes[offset]) : 0;
}

// The version text may lack its terminator: it ends at the block's end.
std::string VersionText(std::span<const uint8_t> info) {
  constexpr size_t kOffset = 78, kLength = 26;
  std::string text;
  for (size_t i = kOffset; i < std::min(info.size(), kOffset + kLength) && info[i]; ++i)
    text.push_back(static_cast<char>(info[i]));
  return text;
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // Longer output is cut to 159 characters and still terminated.
  std::array<char, 160> buffer{};
  std::snprintf(buffer.data(), buffer.size(), format, args...);
  return buffer.data();
}

}  // namespace

// The fields fill all 32 bits, seconds lowest: 6, 6, 5, 5, 4 and 6 bits. For example 0x60DEA51E is
// 15.03.2024 10:20:30.
TErrorStamp DecodeErrorStamp(uint32_t stamp) {
  TErrorStamp s;
  s.Seconds = stamp & 0x3F;
  s.Minutes = (stamp >> 6) & 0x3F;
  s.Hours = (stamp >> 12) & 0x1F;
  s.Day = (stamp >> 17) & 0x1F;
  s.Month = (stamp >> 22) & 0x0F;
  const int year = static_cast<int>(stamp >> 26);
  // The six-bit year is split at 27: 5 means 2005, while 30 means 1994.
  s.Year = year <= 27 ? 2000 + year : 1964 + year;
  return s;
}

uint32_t ErrorRingAddress(std::span<const uint8_t> info) { return HostValueAt<uint32_t>(info, 112); }
uint16_t ErrorRingSize(std::span<const uint8_t> info) { return HostValueAt<uint16_t>(info, 116); }

size_t ErrorRingRecordCount(uint16_t ringSize) {
  // Two bytes of index come first, then 8 per record: size 10 gives 1 record and 1026 gives 128.
  // The lower test also keeps the unsigned subtraction from wrapping for sizes 0 and 1.
  return ringSize < 10 ? 0 : std::min<size_t>(kErrorRingRecords, (ringSize - 2u) / 8u);
}

std::string ErrorRecordLine(int number, uint32_t stamp, uint8_t cls, uint8_t code, uint16_t detail) {
  const TErrorStamp s = DecodeErrorStamp(stamp);
  std::string line = Format(" %03d  %02d.%02d.%4d", number, s.Day, s.Month, s.Year);
  line += Format("  %2d:%02d:%02d", s.Hours, s.Minutes, s.Seconds);
  const TErrorTextLookup text = FindErrorText(cls, code, detail);
  if (text.PowerFallback) {
    line += Format(" %s %02X %02X %04X\n", text.Text, cls, code, detail);
    return line;
  }
  // A known class without a matching text has a null pointer here; its line then carries the
  // numbers alone.
  if (text.Text) line += Format(" %s", text.Text);
  if (cls == 0xFE) {
    // The detail of a power-on record holds two version characters: 0x3132 prints as V1.2.
    if (code == 1 && detail != 0)
      line += Format(" V%c.%c", static_cast<char>(detail >> 8), static_cast<char>(detail & 0xFF));
  } else {
    line += Format(" %02X %02X %04X", cls, code, detail);
  }
  return line;
}

std::vector<std::string> DecodeErrorHistory(const TErrorHistoryInput& in, TGlobalTextProvider* texts) {
  std::vector<std::string> lines;
  const std::span<const uint8_t> info = in.SystemInfo;
  lines.push_back("History");
  lines.push_back(Format(" PLC date : %02i.%02i.%02i", SignedByte(info, 56), SignedByte(info, 55), SignedByte(info, 54)));
  lines.push_back(Format(" PLC time : %02i.%02i.%02i", SignedByte(info, 57), SignedByte(info, 58), SignedByte(info, 59)));
  lines.push_back(" PC date  : " + in.PcDate);
  lines.push_back(" PC time  : " + in.PcTime);
  lines.push_back(" PLC ver. : " + VersionText(info));
  const std::string rule(75, '-');
  lines.push_back(rule);
  const size_t n = ErrorRingRecordCount(ErrorRingSize(info));
  // Both blocks must be complete before the walk, which indexes the ring directly.
  if (in.Ring.size() < ERROR_HISTORY_BLOCK_SIZE || info.size() < kSystemInfoSize) {
    // Without this line an unread ring would look like a controller without errors.
    lines.push_back(" " + GlobalTextOr(texts, GlobalKey("textMSG_ErrorHistoryUnread"),
                                       "Chybovou historii se nepodařilo přečíst"));
    lines.push_back(rule);
    return lines;
  }
  if (n > 0) {
    // An index outside the ring still starts the walk inside it.
    const long index = HostValueAt<int16_t>(in.Ring, 0);
    // The second addition handles negative remainders: with n = 128, index -1 becomes 127.
    size_t i = static_cast<size_t>(((index % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n));
    for (size_t j = 0; j < n; ++j) {
      // The step comes before the read, so with n = 128 and index 5 the walk runs from record 6
      // round to record 5.
      if (++i == n) i = 0;
      const size_t at = 2 + 8 * i;
      const uint32_t stamp = HostValueAt<uint32_t>(in.Ring, at);
      // A zero stamp marks an unused record. Its number is still consumed, so numbers run from n
      // down to 1 with gaps.
      if (stamp == 0) continue;
      lines.push_back(ErrorRecordLine(static_cast<int>(n - j), stamp, in.Ring[at + 4], in.Ring[at + 5],
                                      HostValueAt<uint16_t>(in.Ring, at + 6)));
    }
  }
  lines.push_back(rule);
  return lines;
}
