// A damaged project file must load into some module list and save, without reading or writing out
// of bounds; loading what was saved gives the same modules again. (Texts are stored unquoted, so a
// stray double quote may still change a text from one save to the next.)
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
  auto again = HW_LoadAll(&ini, &bitmap, true);
  if (!again || again->size() != list->size()) __builtin_trap();
  for (size_t i = 0; i < list->size(); ++i) {
    const THardware_Module& a = *(*list)[i];
    const THardware_Module& b = *(*again)[i];
    if (a.TypeCode != b.TypeCode || a.ModuleID != b.ModuleID || a.BusAddress != b.BusAddress) __builtin_trap();
  }
  return 0;
}
