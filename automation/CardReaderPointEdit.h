#pragma once
// The card reader page of the IO editor without its window: the focused reader's settings and the
// write of the sending control into every row the edit applies to. A reader's name is its group's
// caption.
#include <cstdint>
#include <string>
#include <vector>

#include "automation/PointEdit.h"
#include "automation/PointRows.h"

enum class TCardReaderControl { Name, Level, Condition, Event, LedOnRead, Impulse, Beep, LoginUser };

struct TCardReaderControls {
  std::string Name;
  double Level = 0;  // truncated toward zero into 0-255
  int32_t Condition = -1;  // -1: no entry selected, stored as greater than or equal
  std::string Event;
  bool LedOnRead = false, Impulse = false, Beep = false, LoginUser = false;
};

struct TCardReaderShown {
  bool HasRecord = false;
  TCardReaderControls Values;
};
TCardReaderShown ShowCardReader(THardwareList* hardware, const TPointRow& focused);

// The device column (sub-item 0) shows the group's caption and the level column (sub-item 1) the
// condition's text, a space and the level after every write. Returns the rows edited.
int EditCardReaders(THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                    TCardReaderControl sender, const TCardReaderControls& controls, const TConditionText& conditionText);
