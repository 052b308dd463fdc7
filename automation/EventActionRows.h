#pragma once
// The action list of the events manager's right panel: the three column texts of an action, the
// rows of an event, storing the action editor's choice into an action, and the delete, duplicate
// and move commands with the row each leaves selected. Nothing here removes an action the user
// did not delete: a target that no longer resolves shows "?????".
#include <string>
#include <vector>

#include "automation/EventActionSetup.h"

class TGlobalTextProvider;

constexpr const char* kUnresolvedTarget = "?????";

// Where the texts of an action's references come from.
struct TEventActionLists {
  const THardwareList* Hardware = nullptr;
  TEventList* Events = nullptr;
  const TTimeProgList* TimePrograms = nullptr;
  const TGroupList* LightingGroups = nullptr;
  const TGroupList* BinaryGroups = nullptr;
  const TGSMSetup* GsmSetup = nullptr;
  const TIRCodeList* IRCodes = nullptr;
  TGlobalTextProvider* Texts = nullptr;
};

struct TEventActionRow {
  TEventAction* Action = nullptr;
  std::string Statement;
  std::string Target;
  std::string Options;
};

TEventActionRow EventActionRow(TEventAction& action, const TEventActionLists& lists);
// Every action of the event, in order; empty entries make no row.
std::vector<TEventActionRow> EventActionRows(TMasterEventList& event, const TEventActionLists& lists);

// Stores the editor's choice; false, changing nothing, when a week-program command has no program.
bool EventAction_StoreChoice(TEventAction& action, const TEventActionChoice& choice);
// Add (action null: a new action appended when the choice can be stored) or edit; sets Changed.
// The stored action, null when nothing was stored.
TEventAction* EventActions_Store(TMasterEventList& event, TEventAction* action, const TEventActionChoice& choice);

// The row index of an action among the rows, -1 when it has none.
int EventActions_RowOf(const TMasterEventList& event, const TEventAction* action);
TEventAction* EventActions_AtRow(TMasterEventList& event, int row);
// Removes the action (none: nothing); sets Changed.
void EventActions_Delete(TMasterEventList& event, const TEventAction* action);
void EventActions_Clear(TMasterEventList& event);
// The three panel commands on the action of row: the row selected afterwards, or -1 when the
// command changed nothing (the first up, the last down, no row).
enum class TEventActionMove { Duplicate, Up, Down };
int EventActions_Move(TMasterEventList& event, int row, TEventActionMove move);
// The row to select after a refill: the one selected before within the rows, else the first.
int EventActions_RowToSelect(int selectedBefore, int rows);
