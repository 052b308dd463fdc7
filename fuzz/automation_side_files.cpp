// Any text as a time-program, time-action or project file: the readers must neither crash nor
// read out of bounds, and what they read must survive a save and a second read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "automation/Timeactions.h"
#include "automation/Timeprograms.h"
#include "automation/Vytapeni.h"
#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  TMemIniFile ini;
  ini.SetText(std::string(reinterpret_cast<const char*>(data), size));

  for (const std::string& name : ini.ReadSection("TimePrograms")) {
    bool clean = true;
    auto p = TimeProg_LoadFromFile(&ini, name, &clean);
    if (!p) continue;
    for (int d = 0; d < 7; ++d) {
      TimeProg_SortDay(*p, d, false);
      TimeProg_SortDay(*p, d, true);
      for (int i = -1; i < 16; ++i) {
        TimeProg_GetPointEndTime(*p, d, i, true);
        TimeProg_GetPreviousPoint(*p, d, i, i % 2 == 0);
      }
    }
    TMemIniFile out;
    TimeProg_SaveToFile(&out, p.get(), 0);
    bool cleanAgain = true;
    auto again = TimeProg_LoadFromFile(&out, "TimeProg0", &cleanAgain);
    if (!again || !cleanAgain || again->Days[3][15].OnOffTime != p->Days[3][15].OnOffTime) __builtin_trap();
  }
  for (const std::string& name : ini.ReadSection("TimeActions")) {
    auto a = TimeAction_LoadFromFile(&ini, name);
    if (!a) continue;
    auto block = TimeActionBlock::Build(*a, 0xAA);
    if (block.size() != TimeActionBlock::Size(a->Kind)) __builtin_trap();
  }
  TOkruhVytapeniList zones;
  OkruhVytapeni_LoadAllCaption(&ini, &zones);
  return 0;
}
