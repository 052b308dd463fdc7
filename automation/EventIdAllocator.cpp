#include "automation/EventIdAllocator.h"

#include <cstring>
#include <optional>

#include "common/Functions.h"
#include "platform/Log.h"
#include "platform/Synacode.h"

namespace {
// Skips full 32-bit words, then full bytes, then tries the bits of the first byte with a free one.
std::optional<uint16_t> LowestFree(const TEventIDBitmap& b) {
  for (std::size_t word = 0; word < b.size() / 4; ++word) {
    uint32_t w;
    std::memcpy(&w, b.data() + word * 4, 4);
    if (w == 0xFFFFFFFFu) continue;
    for (std::size_t byte = word * 4; byte < word * 4 + 4; ++byte) {
      if (b[byte] == 0xFF) continue;
      for (uint32_t bit = 0; bit < 8; ++bit)
        if (!GetBitInBytes(b, byte * 8 + bit)) return static_cast<uint16_t>(byte * 8 + bit);
    }
  }
  return std::nullopt;
}

void LogWhileOpen(std::string_view message) {
  if (LogFile().IsOpen()) LogMessage("FindNewUniqueID", message);
}
}  // namespace

uint16_t EventGuidCrc16(std::string_view text) { return Synacode::Crc16(text); }

uint16_t FindNewUniqueID(TEventIDBitmap* bitmap, std::string_view guid, uint16_t brought) {
  if (!bitmap) return EventGuidCrc16(guid);
  // The GUID's number only when the stored identifier is taken: a load keeps nearly every one.
  uint16_t result = brought;
  if (GetBitInBytes(*bitmap, brought)) {
    const uint16_t guidNumber = EventGuidCrc16(guid);
    result = guidNumber;
    if (GetBitInBytes(*bitmap, guidNumber)) {
      LogWhileOpen("[WAR] OBSAZENO -------");
      if (auto free = LowestFree(*bitmap)) {
        result = *free;
      } else {
        // Every identifier is taken; the message is for whoever reads the log, no window from here.
        LogWhileOpen("[ERR] NENALEZENA POZICE *******");
        LogWhileOpen("Překročen maximální počet událostí v systému!!! Kontaktujte výrobce.");
      }
    }
  }
  SetBitInBytes(*bitmap, result, true);
  return result;
}
