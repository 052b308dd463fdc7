#pragma once
// The lighting page of the IO editor without its window: the focused analog output's settings and
// the write of the sending control into every row the edit applies to.
#include <array>
#include <string>
#include <vector>

#include "automation/PointEdit.h"

enum class TLightingControl {
  Description,  // edtOsvetleniPopis
  LevelMin,     // edtUrovenMIN
  LevelMax,     // edtUrovenMAX
  RampOn,       // medtRON
  RampOff,      // medtROFF
  RampLevel,    // medtBRG
  AutoOff,      // medtAOFF
  DelayedOff,   // medtTOFF
  OutputType,   // cbbAOutType
  ActEvent,     // cbbAOutAct
  DeactEvent,   // cbbAOutDeact
};

struct TLightingControls {
  std::string Description;
  std::string LevelMin, LevelMax;
  // "hh:mm:ss.mmm" of ramp on, ramp off, level ramp, automatic off, delayed off.
  std::array<std::string, 5> Times;
  int OutputType = 0;  // the combo's item index
  std::string ActEvent, DeactEvent;
};

struct TLightingShown {
  bool HasRecord = false;
  TLightingControls Values;
  bool OutputTypeEnabled = false;  // modules 3132, 3102, 3104 and 3114 offer 0-10 V and 1-10 V
  std::vector<bool> GroupChecks;
};
TLightingShown ShowLighting(THardwareList* hardware, const TPointRow& focused, const std::vector<int>& groupNumbers);

int EditLighting(THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                 TLightingControl sender, const TLightingControls& controls);
