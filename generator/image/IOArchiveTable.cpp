/*
 * Lays out the archive table as a header followed by fixed-size slots, each holding a pointer, an
 * interval, a value type and a caption. Each archive item is resolved to its module group, and the
 * group's area, address and kind decide the pointer and type. Slots are marked empty beforehand,
 * so an item that cannot be resolved is simply passed over and later items keep their slot
 * numbers.
 */
#include "generator/image/IOArchiveTable.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteOrder.h"
#include "platform/CodePage.h"

namespace {

// How the controller reads the slot's records: 0 a bit or a byte, 7 a real, 5 a light intensity.
uint8_t ValueTypeOf(int32_t kind) {
  switch (kind) {
    case ikAI:
    case ikTHERM:
    case ikAI2:
    case ikAO: return 7;
    case ikLIN: return 5;
    default: return 0;
  }
}

bool FourBytePoint(int32_t kind) { return ValueTypeOf(kind) == 7; }

}  // namespace

TIOArchiveTable MakeIOArchiveTable(const TIOLogList& items, const THardwareList* hardware,
                                   const TPointerAreaMap* areaMap, std::vector<std::string>* warnings) {
  TIOArchiveTable table{};
  table[0] = 1;  // State
  for (int s = 0; s < IOLogSlotCount; ++s) PutLE32(&table[kIOArchiveHeaderSize + kIOArchiveSlotSize * s], 0xFFFFFFFFu);
  const std::size_t count = std::min<std::size_t>(items.size(), IOLogSlotCount);
  for (std::size_t s = 0; s < count; ++s) {
    const TIOLogFileItem& item = items[s];
    const TZarizeni* group = item.IO.IsNone() ? nullptr : HW_FindGroup(hardware, &item.IO, true);
    if (!group) continue;
    const uint8_t io = item.IO.IO();
    if (io >= group->Count) {
      if (warnings)
        warnings->push_back("Archive slot " + std::to_string(s) + " (" + item.Caption + ") names point " +
                            std::to_string(io) + " of a group of " + std::to_string(group->Count) +
                            " points; the slot archives nothing.");
      continue;
    }
    uint8_t* slot = &table[kIOArchiveHeaderSize + kIOArchiveSlotSize * s];
    const auto base = static_cast<uint32_t>(group->Address);
    uint32_t pointer = 0;
    // Digital points share the group's base address and are told apart by bit number; other kinds
    // pass 255 in place of a bit. Four-byte points are stepped through, so point 3 of a group at
    // 100 is at 112.
    if (group->Kind == ikDI || group->Kind == ikDO)
      pointer = MakePointer(group->Area, base, io, areaMap);
    else
      pointer = MakePointer(group->Area, FourBytePoint(group->Kind) ? base + 4u * io : base, 255, areaMap);
    PutLE32(slot, pointer);
    // A disabled item keeps its pointer and caption and is stored with interval 0.
    PutLE32(slot + 4, item.Enabled ? static_cast<uint32_t>(item.IntervalMs) : 0u);
    slot[8] = ValueTypeOf(group->Kind);
    const std::string caption = Utf8ToAnsi(item.Caption).Text;
    // Copies at most 30 bytes; the closing 0 comes from the zeroed table.
    std::memcpy(slot + 9, caption.data(), std::min(caption.size(), kIOArchiveCaptionSize - 1));
  }
  return table;
}

TIOArchiveTable MakeProjectIOArchiveTable(const std::string& projectFileName, const THardwareList* hardware,
                                          const TPointerAreaMap* areaMap, std::vector<std::string>* warnings) {
  TIOLogList items;
  LoadIOLogSetup(projectFileName, &items);
  return MakeIOArchiveTable(items, hardware, areaMap, warnings);
}
