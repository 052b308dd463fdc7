// Controller table files come from the controller or the firmware folder: the walk must take any
// bytes without reading or writing past them, and leave a file it cannot trust as it was.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "generator/busconfig/Fcehardware.h"
#include "generator/image/TableFile.h"
#include "platform/ByteOrder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks which entries the map and one line header name.
  const uint8_t pick = data[0];
  std::vector<uint8_t> file(data + 1, data + size);
  const std::vector<uint8_t> original = file;
  TOrvanMap map;
  map.SetWord(TOrvanMap::IDInfoEntry, pick & 3);
  map.SetWord(TOrvanMap::TabDataSpaceREM, (pick >> 2) & 3);
  map.SetWord(TOrvanMap::TabDataSpaceNoREM, 4);
  for (int i = 0; i < 6; ++i) map.SetWord(TOrvanMap::LineHeaders + 2 * static_cast<std::size_t>(i), static_cast<uint16_t>(5 + i));
  static TBusConfiguration bus;
  uint8_t* header = bus.Bytes.data() + TBusConfiguration::BranchHeaderOffset(0, 0);
  PutLE16(header + kBranchInputListEntry, 11);
  PutLE16(header + kBranchOutputListEntry, static_cast<uint16_t>(12 + (pick >> 6)));
  header[kBranchSlotCount] = pick & 0x10 ? 2 : 0;
  header[kBranchSlots0] = 0xC0;
  PutLE16(header + kBranchSlots0 + kSlotUnitEntry, 13);
  PutBE16(bus.Bytes.data() + TBusConfiguration::UnitRecordOffset(0, 0, 0), 30);
  const std::vector<uint8_t> rem(100, 1), norem(200, 2);
  TIDInfo record;
  TTableWalk walk;
  walk.Map = &map;
  walk.Bus = &bus;
  walk.DataSpaceREM = rem;
  walk.DataSpaceNoREM = norem;
  walk.Record = &record;
  if (pick & 0x20) walk.Directory = {2};
  std::string reason;
  const bool ok = RewriteTableFile(file, walk, &reason);
  if (file.size() != original.size()) __builtin_trap();
  if (!ok && (file != original || reason.empty())) __builtin_trap();
  return 0;
}
