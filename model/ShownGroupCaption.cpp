/*
 * Turns a group caption that comes from the module catalogue into the window's language and
 * returns any other caption as it stands. A caption is first looked up in a set built from the
 * catalogue rows; only on a hit is its point count split off and the rest searched in the
 * translation table. The count goes back unchanged in front of the translated text. The set is
 * built on the first lookup and then kept for the program's run.
 */
#include "model/ShownGroupCaption.h"

#include <set>

#include "common/TextProvider.h"
#include "model/ModuleCatalogueTables.h"

namespace {

// A caption's text after its point count ("4x "), with the key of its translation.
struct TCaptionText {
  const char* Text;
  const char* Key;
};

// clang-format off
constexpr TCaptionText kCaptionTexts[] = {
  {"digital outputs", "grpCap_DigitalOutputs"},
  {"universal dig. inputs", "grpCap_UniversalDigInputs"},
  {"universal rele outputs", "grpCap_UniversalReleOutputs"},
  {"Counter", "grpCap_Counter"},
  {"Infra device", "grpCap_InfraDevice"},
  {"Infra", "grpCap_Infra"},
  {"Light Intenzity Sensor", "grpCap_LightIntensitySensor"},
  {"RELE - 2A", "grpCap_Rele2A"},
  {"Voice device", "grpCap_VoiceDevice"},
  {"Voice", "grpCap_Voice"},
  {"analog input", "grpCap_AnalogInput"},
  {"analog output", "grpCap_AnalogOutput"},
  {"analog output (0-10V)", "grpCap_AnalogOutput010V"},
  {"binar inputs", "grpCap_BinarInputs"},
  {"binary inputs", "grpCap_BinaryInputs"},
  {"card reader", "grpCap_CardReader"},
  {"correction", "grpCap_Correction"},
  {"display", "grpCap_Display"},
  {"external thermo sensor", "grpCap_ExternalThermoSensor"},
  {"head temperature", "grpCap_HeadTemperature"},
  {"main temperature", "grpCap_MainTemperature"},
  {"internal thermo sensor", "grpCap_InternalThermoSensor"},
  {"internal thermo sensor Pt1000", "grpCap_InternalThermoSensorPt1000"},
  {"interni teplomer", "grpCap_InterniTeplomer"},
  {"internal temperature", "grpCap_InternalTemperature"},
  {"thermo sensor", "grpCap_ThermoSensor"},
  {"thermo sensor THERM1", "grpCap_ThermoSensorTherm1"},
  {"thermo sensor THERM2", "grpCap_ThermoSensorTherm2"},
  {"triak outputs", "grpCap_TriakOutputs"},
  {"BUTTON", "grpCap_ButtonUpper"},
  {"button", "grpCap_Button"},
  {"buttons", "grpCap_Buttons"},
  {"button on module", "grpCap_ButtonOnModule"},
  {"inputs", "grpCap_Inputs"},
  {"symbols", "grpCap_Symbols"},
  {"LED indicators", "grpCap_LedIndicators"},
  {"indicators", "grpCap_Indicators"},
  {"Input data", "grpCap_InputData"},
  {"Output data", "grpCap_OutputData"},
  {"State", "grpCap_State"},
  {"led, beeper, DO", "grpCap_LedBeeperDO"},
  {"relay", "grpCap_Relay"},
  {"user bits", "grpCap_UserBits"},
};
// clang-format on

// "4x " of "4x button on module" (also "4x" before a text without a blank); empty without a count.
std::string_view CountPrefix(std::string_view caption) {
  size_t i = 0;
  while (i < caption.size() && caption[i] >= '0' && caption[i] <= '9') ++i;
  // Digits alone, or digits followed by something other than x, are no count: "12" and "2 inputs"
  // give an empty prefix and stay whole.
  if (i == 0 || i >= caption.size() || caption[i] != 'x') return {};
  ++i;
  if (i < caption.size() && caption[i] == ' ') ++i;
  return caption.substr(0, i);
}

// Every group caption a module gets from the catalogue.
const std::set<std::string, std::less<>>& CatalogueCaptions() {
  // The transparent comparison lets a string_view be looked up without building a string.
  static const std::set<std::string, std::less<>> captions = [] {
    std::set<std::string, std::less<>> set;
    for (const auto& row : catalogue::ModuleRows())
      for (const auto& g : row.Groups) {
        if (g.CaptionForm == catalogue::TCaptionForm::Text) set.emplace(g.Caption);
        // The count goes straight in front of the caption: 4 and "x button" would make "4x
        // button", the form CountPrefix takes apart.
        if (g.CaptionForm == catalogue::TCaptionForm::WithCount) set.emplace(std::to_string(g.Count) + g.Caption);
      }
    return set;
  }();
  return captions;
}

}  // namespace

std::string ShownGroupCaption(std::string_view caption, TGlobalTextProvider* language) {
  if (!language || !CatalogueCaptions().contains(caption)) return std::string(caption);
  const std::string_view prefix = CountPrefix(caption);
  const std::string_view rest = caption.substr(prefix.size());
  // The whole rest must match, so the order of the table does not matter and "button" does not hit
  // "buttons". For "4x button" the key is grpCap_Button, "button" is the default and "4x " is put
  // back in front.
  for (const TCaptionText& t : kCaptionTexts)
    if (rest == t.Text) return std::string(prefix) + language->GetGlobalText(t.Key, t.Text);
  // A catalogue caption without a table row is shown in its own wording.
  return std::string(caption);
}

std::vector<std::string> ShownGroupCaptionKeys() {
  std::vector<std::string> keys;
  for (const TCaptionText& t : kCaptionTexts) keys.emplace_back(t.Key);
  return keys;
}
