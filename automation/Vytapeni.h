#pragma once
// Heating and cooling zones, kept in the project file's Heating section, five keys a zone.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/SideFileLoad.h"
#include "model/IOTypes.h"

class TMemIniFile;

struct TCriticalEvents {
  std::string Activate;    // run when the maximum temperature is exceeded
  std::string Deactivate;  // run when the excess ends
};

class TOkruhVytapeni {
 public:
  explicit TOkruhVytapeni(bool newGuid);

  std::string GUID;
  std::string Caption;
  TIOAddress Thermometer;
  TIOAddress CriticalThermometer;
  TIOAddress HeatingValve;
  TIOAddress HeatingSource;
  TIOAddress CoolingValve;
  TIOAddress CoolingSource;
  TIOAddress SetpointUnit;
  std::string TimeProgram;  // GUID of the week time program; empty = none
  float CriticalTemperature = 0;
  float Hysteresis = 0.1f;
  TCriticalEvents CriticalEvents;
};

// A string list with objects: item text the caption, the item owns its zone.
struct TOkruhVytapeniItem {
  std::string Caption;
  std::unique_ptr<TOkruhVytapeni> Object;
};
using TOkruhVytapeniList = std::vector<TOkruhVytapeniItem>;

// The zone of main key `key` ("HT3"), or null when the key or its GUID value is empty.
std::unique_ptr<TOkruhVytapeni> OkruhVytapeni_Load(const TMemIniFile* ini, std::string_view key);
// Writes the five keys of "HT" + index; 1 after writing, 0 without ini or zone. The caller saves the file.
int OkruhVytapeni_Save(TMemIniFile* ini, const TOkruhVytapeni* zone, bool eraseFirst, int index);
// Empties the list and fills it with every zone of the section, in file order; main keys that give
// no zone are named in *load.
bool OkruhVytapeni_LoadAllCaption(const TMemIniFile* ini, TOkruhVytapeniList* list, TSideFileLoad* load = nullptr);
