#pragma once
// The binary input and output pages of the IO editor without their window: what the controls show
// for the focused row and what an edit of one control writes into the rows it applies to. Only the
// field of the control that sent the change is written, so that editing one setting of several
// points never copies the focused point's other settings into them.
#include <array>
#include <string>
#include <vector>

#include "automation/PointEdit.h"

enum class TInputControl {
  Description,      // edtVstupyPopis
  Active,           // chkVstupAktivni
  Balanced,         // chkVstupVyvazeny
  Negated,          // chkVstupNegovany
  PushDistinction,  // chkPushDistinction
  DoubleBalanced,   // chkVstupDvojiteVyvazeny
  ActEvent,         // cbbBinarAct
  ActLongEvent,     // cbbBinarAct_Long
  DeactEvent,       // cbbBinarDeact
  DeactLongEvent,   // cbbBinarDeact_Long
};

// The input page's control values; event GUIDs in the order activation, long activation,
// deactivation, long deactivation ("" no event).
struct TInputControls {
  std::string Description;
  bool Active = false;
  bool Balanced = false;
  bool Negated = false;
  bool PushDistinction = false;
  bool DoubleBalanced = false;
  std::array<std::string, 4> Events;
};

struct TInputShown {
  bool HasRecord = false;  // a binary input with its record: the boxes and events are shown
  TInputControls Values;
  bool BalancedEnabled = false;
  bool NegatedEnabled = false;
  bool DoubleBalancedEnabled = false;
};

// The focused row: its caption column always, the record's settings when it has one.
TInputShown ShowInput(THardwareList* hardware, const TPointRow& focused);

struct TInputEdited {
  int Rows = 0;
  // chkVstupDvojiteVyvazeny after the edit, from the focused row's point (unchanged without one).
  std::optional<bool> DoubleBalancedEnabled;
};
// The description goes to the focused row only; the other controls to every row edited. Balanced
// and double balanced stay clear on a point that cannot have them.
TInputEdited EditInputs(THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                        TInputControl sender, const TInputControls& controls);

enum class TOutputControl {
  Description,  // edtVystupPopis
  Negated,      // chkNegOutput
  ActEvent,     // cbbBOutAct
  DeactEvent,   // cbbBOutDeact
};

struct TOutputControls {
  std::string Description;
  bool Negated = false;
  std::string ActEvent;
  std::string DeactEvent;
};

struct TOutputShown {
  bool HasRecord = false;
  TOutputControls Values;
  // One per entry of the binary-group list: ticked when the point is in that group; a number of 0
  // or less is never ticked.
  std::vector<bool> GroupChecks;
};
TOutputShown ShowOutput(THardwareList* hardware, const TPointRow& focused, const std::vector<int>& groupNumbers);

int EditOutputs(THardwareList* hardware, std::vector<TPointRow>& rows, const TPointSelection& selection,
                TOutputControl sender, const TOutputControls& controls);
