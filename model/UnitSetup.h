#pragma once
// The unit parameter dialog without its window: which rows a unit's type and points give, their
// texts and loaded values, and the write-back into the unit's point records and group bytes.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/AnalogInputTypes.h"
#include "model/Hardware.h"

// Texts by section and key; add: a key the language lacks is written there with the default.
class TUnitSetupTexts {
 public:
  virtual ~TUnitSetupTexts() = default;
  virtual std::string Text(std::string_view section, std::string_view key, std::string_view def, bool add) = 0;
  std::string Global(std::string_view key, std::string_view def) { return Text("GlobalLangItem", key, def, true); }
};

// A choice list's selection: Fallback when the stored value was not offered and the first entry
// stands in for it; such a choice is stored only when the user picks another entry.
struct TSetupChoice {
  int Selected = -1;
  int Loaded = -1;
  bool Fallback = false;
  bool Writable() const { return Selected >= 0 && (!Fallback || Selected != Loaded); }
};

struct TSetupRow {
  bool Shown = false;
  bool Enabled = false;  // the point's group is in use
  std::string Label;
  TIOAddress Tag;
};

struct TBalanceRow : TSetupRow {
  bool Balanced = false;
  bool DoubleBalanced = false;
  std::string DoubleLabel;
  bool DoubleEnabled() const { return Enabled && Balanced; }
};

struct TAnalogInputRow : TSetupRow {
  TSetupChoice Type;
  double Filter = 0.0;  // seconds
};

struct TThermometerRow : TSetupRow {
  double Offset = 0.0;
  bool SensorShown = false;
  bool SensorEnabled = true;
  std::string SensorLabel;
  TSetupChoice Sensor;
};

struct TAnalogOutputRow : TSetupRow {
  int OutputType = 0;  // 0 "0 - 10V", 1 "1 - 10V"
};

struct TBlockRow {
  bool Shown = false;
  bool Enabled = false;
  std::string Label;
  int Mode = 0;  // 0 freeze, 1 clear or disconnect
  bool ManualShown = false;
  bool Manual = false;
};

constexpr int kVoiceLanguages[] = {1033, 1029, 1031, 1049};

struct TUnitSetupState {
  int32_t TypeCode = 0;
  uint16_t ModuleID = 0;
  std::string Caption;

  bool ShowBinaryInputs = false, ShowAirQuality = false, ShowAnalogInputs = false, ShowAnalogOutputs = false,
       ShowThermometers = false, ShowSensorTypes = false, ShowVoice = false, ShowBinaryOutputs = false;

  std::string GroupTexts[8];  // grpBINAR_INPUTS, grpCAQ, grpANALOG_INPUTS, grpANALOG_OUTPUTS, grpTEMP, grpTEMPTypAI,
                              // grpTAMIK, grpBINAR_OUTPUTS
  std::array<TBalanceRow, 7> BinaryInputs;

  std::string RangeLabel, CalibrationLabel;
  std::array<std::string, 2> RangeTexts, CalibrationTexts;
  TSetupChoice Range, Calibration;
  bool AirQualityEnabled = false;
  TIOAddress AirQualityTag;

  TAITypeList AnalogTypes;
  std::string FilterLabel;
  std::array<TAnalogInputRow, 4> AnalogInputs;

  TAITypeList SensorTypes;
  std::array<TThermometerRow, 4> Thermometers;

  std::array<TAnalogOutputRow, 4> AnalogOutputs;
  std::array<TBlockRow, 2> AnalogBlocks;
  bool AnalogBlockRows = false;
  TIOAddress AnalogOutputGroup;

  std::array<std::string, 2> BlockModeTexts;
  std::array<TBlockRow, 8> BinaryOutputs;
  TIOAddress BinaryOutputGroup;

  std::string VoiceLabel;
  TSetupChoice Voice;
  bool VoiceEnabled = false;
  TIOAddress VoiceTag;

  bool AnyGroupShown() const;
  // 304 or 606 pixels, as designed.
  int Width() const;
};

// uiLanguage: the program's current language ID, the voice language's fallback.
TUnitSetupState LoadUnitSetup(const THardware_Module& unit, TUnitSetupTexts& texts, int32_t uiLanguage);

// Writes what the dialog showed and the user could change into the unit's records and groups.
void WriteUnitSetup(THardware_Module& unit, const TUnitSetupState& state);

// "B -Balanced input (security system)" -> "Balanced input (security system)".
std::string CutBalanceText(std::string_view text);

// The filter byte for a value in seconds: tenths, rounded, at most 255.
uint8_t FilterByte(double seconds);
