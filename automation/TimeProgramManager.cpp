#include "automation/TimeProgramManager.h"

#include <array>
#include <cstdio>

#include "common/Functions.h"

namespace {

struct TScadaDefault {
  const char* Suffix;
  const char* OnOffSuffix;
};

// ScadaControlNames order: RES, VM, VU, VN, VK, PRE, KOM.
constexpr std::array<TScadaDefault, 7> kControl{{{"_RES", "_RES"},
                                                 {"_VM", "_VON"},
                                                 {"_VU", "_VOFF"},
                                                 {"_VN", "_VN"},
                                                 {"_VK", "_VK"},
                                                 {"_PRE", "_PRE"},
                                                 {"_KOM", "_KOM"}}};
// ScadaStatusNames order: VMode, K, N, U, M, TC, TH, KOM, PRE.
constexpr std::array<TScadaDefault, 9> kStatus{{{"_StateVMode", "_StateVMode"},
                                                {"_StateK", "_StateK"},
                                                {"_StateN", "_StateN"},
                                                {"_StateU", "_OFF"},
                                                {"_StateM", "_ON"},
                                                {"_StateTC", "_StateTC"},
                                                {"_StateTH", "_StateTH"},
                                                {"_StateKOM", "_StateKOM"},
                                                {"_StatePRE", "_StatePRE"}}};

}  // namespace

std::string TimeProg_SetPointEntry(std::string_view text) {
  float value = TextToFloatDef(text, 5);
  if (!(value >= 5)) value = 5;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%0.1f", static_cast<double>(value));
  return buffer;
}

void TimeProg_DefaultScadaNames(TCasovyProgram& program, std::string_view caption, uint32_t kind) {
  const std::string base = MakeIdentifier(caption);
  const bool onOff = kind == tpOnOff;
  if (!program.ScadaSetup) program.ScadaSetupName = base + "_SETUP";
  if (!program.ScadaControl)
    for (std::size_t i = 0; i < kControl.size(); ++i)
      program.ScadaControlNames[i] = base + (onOff ? kControl[i].OnOffSuffix : kControl[i].Suffix);
  if (!program.ScadaStatus)
    for (std::size_t i = 0; i < kStatus.size(); ++i)
      program.ScadaStatusNames[i] = base + (onOff ? kStatus[i].OnOffSuffix : kStatus[i].Suffix);
}

std::string TimeProg_HeatingStateText(uint8_t state) {
  std::string text;
  if (state & 0x01) text = "MIN";
  if (state & 0x02) text = "UTL";
  if (state & 0x04) text = "NORM";
  if (state & 0x08) text = "KOMF";
  if (state & 0x20) text = "v:" + text;
  if (state & 0x40) text = "PRE";
  if (state & 0x80) text = "KOM 1h";
  return text;
}
