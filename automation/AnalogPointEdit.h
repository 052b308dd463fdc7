#pragma once
// The analog-input page of the IO editor without its window: the focused point's settings and type
// list, the writes of one setting into every row the edit applies to, the eight test values of the
// current row, and the direct-control output. Viewing a point or a test value changes nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "automation/PointEdit.h"
#include "model/AnalogInputTypes.h"

enum class TAnalogControl {
  Description,  // edtInputAI
  Type,         // cbbAI_Type
  Filter,       // edtAI_Filtr
  MinIn,        // edtInputAI_MinIN
  MaxIn,        // edtInputAI_MaxIN
  MinOut,       // edtInputAI_MinOut
  MaxOut,       // edtInputAI_MaxOut
  CheckMin,     // chkDirectControl_CheckMIN
  CheckMax,     // chkDirectControl_CheckMAX
  CheckMaxIn,   // edtDC_CHMaxIN
  CheckMinIn,   // edtDC_CHMinIN
  CheckMinOut,  // edtDC_CHMinOUT
  CheckMaxOut,  // edtDC_CHMaxOUT
};

// The page's controls as texts, as the user typed them.
struct TAnalogControls {
  std::string Description;
  std::optional<uint8_t> Type;  // the selected entry's code; none selected: nothing stored
  std::string Filter;           // seconds
  std::string MinIn, MaxIn, MinOut, MaxOut;
  bool CheckMin = false;
  bool CheckMax = false;
  std::string CheckMaxIn, CheckMinIn, CheckMinOut, CheckMaxOut;
};

struct TAnalogShown {
  bool HasRecord = false;
  TAnalogControls Values;
  TAITypeChoice Type;
  uint32_t DirectControl = TIOAddress::None;
  std::string DirectControlText;
};

// The focused row: the caption column always; with its record the type list of its module type
// (combo rebuilt when that type changed), the record's values, the direct control with its
// description ("[MO] ~ [IO]"). The record is not touched: a code its list lacks stays stored.
TAnalogShown ShowAnalogInput(THardwareList* hardware, const TPointRow& focused, TAITypeCombo& typeCombo,
                             TGlobalTextProvider* texts);

// Writes only the sender's field into every row the edit applies to; the description goes to the
// focused row only.
int EditAnalogInputs(THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                     TAnalogControl sender, const TAnalogControls& controls);

// The filter byte of a text in seconds (tenths, 25.5 at most) and its text.
uint8_t FilterByte(std::string_view seconds);
std::string FilterText(uint8_t filter);

// The direct-control output picked for every row the edit applies to (none: TIOAddress::None).
int SetDirectControl(THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                     uint32_t output);
std::string DirectControlText(THardwareList* hardware, uint32_t output);

enum class TTestValueControl {
  Enabled,     // chkAITestValue
  Hysteresis,  // edtAIHystereze
  Value1,      // edtAITestValue1
  Value2,      // edtAITestValue2
  Condition1,  // cbbAITestCondition1
  Condition2,  // cbbAITestCondition2
  Join,        // cbbAICond12
  TrueEvent,   // cbbAICond_True
  FalseEvent,  // cbbAICond_False
};

struct TTestValueControls {
  bool Enabled = false;
  std::string Hysteresis, Value1, Value2;
  // The selected entries' codes; none selected stores 0 for a condition, ifNone for the join.
  std::optional<int32_t> Condition1, Condition2, Join;
  std::string TrueEvent, FalseEvent;
};

struct TTestValueShown {
  bool HasRecord = false;
  TTestValueControls Values;  // the codes as stored; the window shows the first entry for an unlisted one
};

// Test value index (0-7) of the row; reading only.
TTestValueShown ShowTestValue(THardwareList* hardware, const TPointRow& row, int index);
bool TestValueEnabled(THardwareList* hardware, const TPointRow& row, int index);

// Writes the sender's field of test value index into the current row's point only (when it is
// selected or focused). Returns whether a point was written.
bool EditTestValue(THardwareList* hardware, std::vector<TPointRow>& rows, int current, const TPointSelection& selection,
                   int index, TTestValueControl sender, const TTestValueControls& controls);

// The lighting page's level edits on leaving them: above 100 reads "100.0", else as typed.
std::string LevelExitText(const std::string& text);
