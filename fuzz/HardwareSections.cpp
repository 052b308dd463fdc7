// A damaged project file must load into some module list, save and load again without reading or
// writing out of bounds; the second load must give what the first save wrote.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/HardwareFile.h"
#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemIniFile ini;
  ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  TModuleIDBitmap bitmap{};
  auto list = HW_LoadAll(&ini, &bitmap, true);
  if (!list || list->empty()) __builtin_trap();
  HW_SaveAll(&ini, list.get());  // no file name: the flush fails, the object holds the result
  const std::string first = ini.GetText();
  auto again = HW_LoadAll(&ini, &bitmap, true);
  HW_SaveAll(&ini, again.get());
  if (ini.GetText() != first) __builtin_trap();
  return 0;
}
