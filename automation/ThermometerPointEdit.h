#pragma once
// The thermometer page of the IO editor without its window: the focused thermometer's settings and
// the write of the sending control into every row the edit applies to.
#include <array>
#include <string>
#include <vector>

#include "automation/PointEdit.h"

enum class TThermometerControl {
  Description,  // edtTeplomerPopis
  Low,          // edtNizkaTeplota
  High,         // edtVysokaTeplota
  Offset,       // edtOffset
  Hysteresis,   // edtHystereze
  HighOn,       // cbbHiTermAct
  HighOff,      // cbbHiTermDeact
  LowOn,        // cbbLoTermAct
  LowOff,       // cbbLoTermDeact
};

struct TThermometerControls {
  std::string Description;
  std::string Low, High, Offset, Hysteresis;
  // High on, high off, low on, low off.
  std::array<std::string, 4> Events;
};

struct TThermometerShown {
  bool HasRecord = false;
  TThermometerControls Values;
};
TThermometerShown ShowThermometer(THardwareList* hardware, const TPointRow& focused);

// The four values go into the row's sub-items 3-6 ("%0.1f") after every write.
int EditThermometers(THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                     TThermometerControl sender, const TThermometerControls& controls);
