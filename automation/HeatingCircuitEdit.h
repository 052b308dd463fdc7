#pragma once
// The heating page of the IO editor without its window: the focused circuit's settings, the write of
// the sending control into every circuit the edit applies to, and adding and deleting circuits.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "automation/PointEdit.h"
#include "automation/Timeprograms.h"
#include "automation/Vytapeni.h"

// A project holds at most this many circuits; adding another is refused.
constexpr int kMaxHeatingCircuits = 64;

enum class TCircuitControl {
  Caption,              // edtNazevOkruhu
  Thermometer,          // cbbVytapeniTeplomer
  WeekProgram,          // cbbVytapeniTydeniProgram
  Thermostat,           // cbbOvladacTerm
  Hysteresis,           // edtOkruhHystereze
  BoilerDelay,          // chkCooperDelayTime
  BoilerDelayTime,      // medtCooperDelayTime
  CriticalThermometer,  // cbbKritickaTeplotaOkruhu
  CriticalTemperature,  // edtKritickaTeplotaOkruhu
  CriticalOn,           // cbbKT_Activate_NoLang
  CriticalOff,          // cbbKT_DEActivate_NoLang
};

// The four point edits of a circuit, in the order of their "*" buttons.
enum class TCircuitPoint { HeatingUnit, HeatingSource, CoolingUnit, CoolingSource };
uint32_t CircuitPoint(const TOkruhVytapeni& circuit, TCircuitPoint which);
void SetCircuitPoint(TOkruhVytapeni& circuit, TCircuitPoint which, uint32_t address);

struct TCircuitControls {
  std::string Caption;
  uint32_t Thermometer = TIOAddress::None;
  uint32_t CriticalThermometer = TIOAddress::None;
  uint32_t Thermostat = TIOAddress::None;
  std::string WeekProgram;  // the selected program's GUID; empty: none
  std::string Hysteresis;
  std::string CriticalTemperature;
  bool BoilerDelay = false;
  std::string BoilerDelayTime;  // "hh:mm:ss.mmm"
  std::string CriticalOn, CriticalOff;
};

struct TCircuitShown {
  bool HasCircuit = false;
  TCircuitControls Values;
  std::array<uint32_t, 4> Points{TIOAddress::None, TIOAddress::None, TIOAddress::None, TIOAddress::None};
  // "[MO] ~ [IO]" of each point, empty when it is none or no longer resolves.
  std::array<std::string, 4> PointTexts;
  // Only when the heating source's point is found with its output record; the boiler delay
  // controls stay as they were otherwise.
  bool HasBoilerDelay = false;
};
TCircuitShown ShowCircuit(THardwareList* hardware, const TOkruhVytapeni* circuit);

// The description of a circuit's point for its edit; empty for none or a reference that no longer
// resolves (the circuit keeps it).
std::string CircuitPointText(THardwareList* hardware, uint32_t address);

// The row of the temperature program whose GUID is the circuit's (any case); -1 for none, also for
// a GUID of a program of another kind, which the list does not hold.
int WeekProgramRow(const TTimeProgList& programs, const std::string& guid);

// The output record holding the boiler delay of a heating source; null when it does not resolve.
TDataDO* BoilerDelayRecord(THardwareList* hardware, uint32_t heatingSource);

// Writes the sending control into every circuit selected or focused: the typed name into the
// focused one only, each one's row caption after. The boiler delay lives in the heating source's
// output record, so it changes for every circuit sharing that source; without that record it is
// not stored. Returns the rows edited, for their changed marks.
std::vector<int> EditCircuits(THardwareList* hardware, TOkruhVytapeniList& circuits, const TPointSelection& selection,
                              TCircuitControl sender, const TCircuitControls& controls);

// Appends a new circuit (new GUID, the date and time as its caption); false, and nothing added,
// when the list already holds the most a project may have.
bool AddCircuit(TOkruhVytapeniList& circuits);
// Removes the circuit of the row; false for a row out of range.
bool DeleteCircuit(TOkruhVytapeniList& circuits, int row);
