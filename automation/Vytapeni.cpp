/*
 * Keeps heating zones in one INI section, where a main key such as HT3 holds the GUID and four
 * suffixed keys hold the rest. Loading one zone splits the packed values by position, and loading
 * the list runs that for each main key, so one bad entry costs only itself. Saving writes the same
 * positions, and both directions take the point references from one shared order.
 */
#include "automation/Vytapeni.h"

#include <array>
#include <exception>
#include <string_view>

#include "platform/LocalTime.h"
#include "automation/SideFileValues.h"
#include "common/Functions.h"
#include "platform/Guid.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {
constexpr const char* kSection = "Heating";

// The seven point references in their file order.
template <class Zone>
auto Points(Zone& z) {
  // This order is the layout of the _PAR1 value: moving an entry would give saved addresses to
  // other points. As a template it yields const pointers for saving and writable ones for loading.
  return std::array{&z.Thermometer,  &z.CriticalThermometer, &z.HeatingValve, &z.HeatingSource,
                    &z.CoolingValve, &z.CoolingSource,       &z.SetpointUnit};
}

bool StartsWithNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) ++i;
  // After blanks, one sign and one separator a digit must follow, so " -,5" passes while "", "-"
  // and "abc" do not.
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// By TextToFloatDef, so "28,5" and "28.5 C" read as 28.5; a piece that holds no number keeps the
// field's default instead of reading 0.
void ReadZoneFloat(const TValueFields& fields, std::size_t index, float& target) {
  if (index < fields.size() && StartsWithNumber(fields[index])) target = TextToFloatDef(fields[index], target);
}
}  // namespace

TOkruhVytapeni::TOkruhVytapeni(bool newGuid) : Caption(DateTimeText(LocalNow())) {
  if (newGuid) GUID = NewGuidText();
}

std::unique_ptr<TOkruhVytapeni> OkruhVytapeni_Load(const TMemIniFile* ini, std::string_view key) {
  const std::string k = Trim(key);
  if (!ini || k.empty()) return nullptr;
  try {
    const std::string guid = ini->ReadString(kSection, k, "");
    const std::string par1 = ini->ReadString(kSection, k + "_PAR1", "");
    const std::string par2 = ini->ReadString(kSection, k + "_PAR2", "");
    const std::string caption = ini->ReadString(kSection, k + "_Caption", "");
    const std::string events = Trim(ini->ReadString(kSection, k + "_Events", ""));
    // The GUID is the value of the main key itself, so companion keys alone do not make a zone.
    if (guid.empty()) return nullptr;

    auto z = std::make_unique<TOkruhVytapeni>(false);
    z->GUID = guid;
    z->Caption = caption;
    const auto points = Points(*z);
    const auto p1 = SplitValue(par1);
    for (std::size_t i = 0; i < 7; ++i) {
      // Starting from the point's own default leaves that default in place for a field that
      // ReadInt32Field does not set.
      int32_t value = points[i]->FileValue();
      ReadInt32Field(p1, i, value);
      *points[i] = TIOAddress::FromFileValue(value);
    }
    const auto p2 = SplitValue(par2);
    ReadZoneFloat(p2, 0, z->CriticalTemperature);
    ReadTextField(p2, 1, z->TimeProgram);
    ReadZoneFloat(p2, 2, z->Hysteresis);
    const auto ev = SplitValue(events);
    ReadTextField(ev, 0, z->CriticalEvents.Activate);
    ReadTextField(ev, 1, z->CriticalEvents.Deactivate);
    return z;
  } catch (const std::exception& e) {
    // A failure ends as null, just like a missing GUID, so a load of the whole list goes on with
    // the next key.
    LogMessage("OkruhVytapeni_Load", std::string("catch::") + e.what());
    return nullptr;
  }
}

int OkruhVytapeni_Save(TMemIniFile* ini, const TOkruhVytapeni* zone, bool eraseFirst, int index) {
  if (!ini || !zone) return 0;
  const TOkruhVytapeni& z = *zone;
  // This removes every zone in the section, so when several are saved in a row only the first call
  // may ask for it. Without it, keys of higher indexes from an earlier, longer list stay.
  if (eraseFirst) ini->EraseSection(kSection);
  const std::string k = "HT" + IntToStr(index);
  std::string par1;
  for (const TIOAddress* p : Points(z)) par1 += IntToStr(p->FileValue()) + ";";
  ini->WriteString(kSection, k, z.GUID);
  ini->WriteString(kSection, k + "_PAR1", par1);
  ini->WriteString(kSection, k + "_PAR2",
                   FormatFixed(z.CriticalTemperature, 6) + ";" + z.TimeProgram + ";" + FormatFixed(z.Hysteresis, 6) + ";");
  ini->WriteString(kSection, k + "_Caption", z.Caption);
  ini->WriteString(kSection, k + "_Events", z.CriticalEvents.Activate + ";" + z.CriticalEvents.Deactivate);
  return 1;
}

bool OkruhVytapeni_LoadAllCaption(const TMemIniFile* ini, TOkruhVytapeniList* list, TSideFileLoad* load) {
  if (!list || !ini) return false;
  TProfiler profiler("OkruhVytapeni_LoadAllCaption");
  if (load) *load = SideFileLoadOf(*ini);
  list->clear();
  for (const std::string& key : ini->ReadSection(kSection)) {
    // The underscore tells companion keys from main keys: HT3 is loaded, HT3_PAR1 is passed over
    // because loading HT3 reads it.
    if (key.find('_') != std::string::npos) continue;
    auto zone = OkruhVytapeni_Load(ini, key);
    if (!zone) {
      if (load) load->Skip(SideFileEntry(kSection, key));
      continue;
    }
    // The item's text is a copy, so a later change to the zone's Caption does not reach it.
    std::string caption = zone->Caption;
    list->push_back({std::move(caption), std::move(zone)});
  }
  return true;
}
