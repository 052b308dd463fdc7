// Any bytes as the IO archive set-up: the load always gives 24 slots, what it read saves and loads
// back field by field, and the archive table built from it stays inside its 977 bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/side_file_check.h"
#include "generator/image/IOArchiveTable.h"
#include "link/Fce_iolog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& project = FuzzProject();
  if (!WriteFileAtomic(IOLog_FileName(project), std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  TIOLogList items;
  LoadIOLogSetup(project, &items);
  Check(items.size() == IOLogSlotCount);
  THardwareList hardware;
  const TPointerAreaMap areas = DefaultPointerAreaMap();
  const TIOArchiveTable table = MakeIOArchiveTable(items, &hardware, &areas);
  Check(table[0] == 1);
  if (!SaveIOLogSetup(project, items)) return 0;
  TIOLogList again;
  LoadIOLogSetup(project, &again);
  Check(again == items);
  return 0;
}
