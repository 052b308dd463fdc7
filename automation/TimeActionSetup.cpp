/*
 * Holds a project's time actions as editable rows and writes them back to a side file on close.
 * Setup loads events and actions and must run first; Store then puts one control's value into the
 * selected rows and the focused one, while the event choice acts on the focused action alone.
 * Focus keeps the choice in step with the focused row. Edits raise Modified, which CloseQuery
 * hands on together with FileUnclean to the shared close logic.
 */
#include "automation/TimeActionSetup.h"

#include <algorithm>
#include <cstdio>

#include "common/Functions.h"
#include "platform/IniFile.h"

namespace {

// Reads up to count digits at pos. One non-digit makes the whole field 0, so "1_" gives 0 and not
// 1; a text that ends early gives the digits found, so "5" in a three-digit field is 5.
int FieldAt(std::string_view text, std::size_t pos, std::size_t count) {
  int value = 0;
  bool any = false;
  for (std::size_t i = pos; i < pos + count && i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    any = true;
  }
  return any ? value : 0;
}

}  // namespace

// Fields sit at fixed positions 0, 3, 6 and 9, and the separators are not checked. "25:61:10.005"
// becomes "23:59:10.005". When several fields are clamped, the last one decides SelectStart.
TTimeTextFix FixTimeText(std::string_view text) {
  int hours = FieldAt(text, 0, 2);
  int minutes = FieldAt(text, 3, 2);
  int seconds = FieldAt(text, 6, 2);
  const int milliseconds = FieldAt(text, 9, 3);
  TTimeTextFix fix;
  fix.Text = std::string(text);
  if (hours > 23) {
    hours = 23;
    fix.Clamped = true;
    fix.SelectStart = 1;
  }
  if (minutes > 59) {
    minutes = 59;
    fix.Clamped = true;
    fix.SelectStart = 2;
  }
  if (seconds > 59) {
    seconds = 59;
    fix.Clamped = true;
    fix.SelectStart = 7;
  }
  // The text is rebuilt only after a clamp; otherwise it comes back exactly as typed, so a
  // half-entered time is not reformatted under the user.
  if (fix.Clamped) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02i:%02i:%02i.%03i", hours, minutes, seconds, milliseconds);
    fix.Text = buffer;
  }
  return fix;
}

bool ScadaNameKeyAccepted(char32_t ch) {
  // Control characters pass so that editing keys such as backspace keep working.
  if (ch < U' ') return true;
  return (ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z') || (ch >= U'0' && ch <= U'9') || ch == U'_';
}

// Replaces all state from an earlier project. Modified is cleared last, so loading does not count
// as an edit.
void TTimeActionSetup::Setup(TMemIniFile* projectIni, int accessLevel) {
  ProjectIni = projectIni;
  AccessLevel = accessLevel;
  Rows.clear();
  Focused = -1;
  LoadFaults.clear();
  const std::string project = projectIni ? projectIni->FileName() : std::string();
  EventList = MasterEvent_LoadAllFromFile(project, false);
  TTimeActionList list;
  bool clean = true;
  TSideFileLoad load;
  TimeAction_LoadAllCaption(project, &list, "", &clean, &load);
  FileUnclean = !clean || load.State == TSideFileState::Damaged || load.State == TSideFileState::Unreadable;
  LoadFaults = load.SkippedKeys;
  for (TTimeActionItem& item : list) {
    // Store and CloseQuery dereference Action without a test, so an entry without an object must
    // not become a row.
    if (!item.Object) continue;
    // The caption moves into the object because the save takes it from there; the loaded list is
    // gone after Setup.
    item.Object->Caption = item.Caption;
    Rows.push_back({std::move(item.Object), false, false});
  }
  if (!Rows.empty()) {
    Rows[0].Selected = true;
    Focus(0);
  } else {
    Choice = FillEventChoice(EventList, ehTime, NoneText);
  }
  Modified = false;
}

TTimeAction* TTimeActionSetup::FocusedAction() const {
  return Focused >= 0 && Focused < static_cast<int>(Rows.size()) ? Rows[Focused].Action.get() : nullptr;
}

void TTimeActionSetup::Focus(int row) {
  Focused = row >= 0 && row < static_cast<int>(Rows.size()) ? row : -1;
  ShowFocusedEvent();
}

void TTimeActionSetup::SetSelected(int row, bool selected) {
  if (row >= 0 && row < static_cast<int>(Rows.size())) Rows[row].Selected = selected;
}

void TTimeActionSetup::ShowFocusedEvent() {
  // The choice is refilled even without a focused action, so no event of the former row stays
  // shown.
  Choice = FillEventChoice(EventList, ehTime, NoneText);
  if (const TTimeAction* action = FocusedAction()) ShowEventChoice(Choice, EventList, action->Event);
}

// Callers must fill edit.Name with the current name on every edit, whatever the field, because it
// always replaces the focused row's caption.
void TTimeActionSetup::Store(const TTimeActionEdit& edit) {
  Modified = true;
  for (int r = 0; r < static_cast<int>(Rows.size()); ++r) {
    TTimeActionRow& row = Rows[r];
    // The focused row takes the edit even when it is not selected.
    if (!row.Selected && r != Focused) continue;
    TTimeAction& a = *row.Action;
    switch (edit.Field) {
      case TTimeActionField::Time:
        a.Time = TimeTextToMs(edit.Text, 24);
        break;
      case TTimeActionField::Spread:
        a.Spread = TimeTextToMs(edit.Text, 24);
        break;
      case TTimeActionField::Style:
        a.Kind = edit.Value;
        break;
      case TTimeActionField::DayOfWeek:
      case TTimeActionField::DayOfMonth:
      case TTimeActionField::MonthOfYear:
        // Each list row is one bit of DayMask: Index 3 sets or clears 0x8 and leaves the other
        // days alone. The range check also keeps the shift below the 32 bits of the mask.
        if (edit.Index >= 0 && edit.Index < 32) {
          const uint32_t bit = 1u << edit.Index;
          a.DayMask = edit.Value ? (a.DayMask | bit) : (a.DayMask & ~bit);
        }
        break;
      case TTimeActionField::Active:
        a.Active = edit.Value != 0;
        break;
      case TTimeActionField::Scada:
        a.Scada = edit.Value != 0;
        break;
      case TTimeActionField::ScadaName:
        a.ScadaName = MakeIdentifier(edit.Text);
        break;
      // The name is written after the switch, for the focused row only, so that several selected
      // actions don't end up with the same name.
      case TTimeActionField::Name:
        break;
    }
    if (r == Focused) a.Caption = edit.Name;
    row.Changed = true;
  }
}

// Stores the clamped text rather than the typed one, so the action and the text the window shows
// agree.
TTimeTextFix TTimeActionSetup::OnTimeChange(bool spread, std::string_view text, const std::string& name) {
  TTimeTextFix fix = FixTimeText(text);
  Store({spread ? TTimeActionField::Spread : TTimeActionField::Time, fix.Text, 0, 0, name});
  return fix;
}

void TTimeActionSetup::ChooseEvent(int entry) {
  TTimeAction* action = FocusedAction();
  if (!action || entry < 0 || entry >= static_cast<int>(Choice.Entries.size())) return;
  Choice.Selected = entry;
  Modified = true;
  action->Event = Choice.Entries[entry].GUID;
}

// The new row is not selected and takes the focus only when no row had it, so adding does not move
// the user off the current action.
bool TTimeActionSetup::Add() {
  if (!CanAdd()) return false;
  Modified = true;
  Rows.push_back({std::make_unique<TTimeAction>(true), false, false});
  if (Focused < 0) Focus(static_cast<int>(Rows.size()) - 1);
  return true;
}

// Without an askDelete callback the row goes without a question.
bool TTimeActionSetup::DeleteFocused(const std::function<bool()>& askDelete) {
  if (!FocusedAction() || !CanDeleteAndStyle()) return false;
  if (askDelete && !askDelete()) return false;
  Modified = true;
  Rows.erase(Rows.begin() + Focused);
  // The focus stays at the same index, now the following row, or falls back to the new last one:
  // deleting index 4 of five rows focuses index 3.
  Focus(Rows.empty() ? -1 : std::min(Focused, static_cast<int>(Rows.size()) - 1));
  if (Focused >= 0) Rows[Focused].Selected = true;
  return true;
}

// Replaces the event list only; the caller has to refill Choice afterwards, as its entries came
// from the old list.
void TTimeActionSetup::ReloadEvents() {
  EventList = MasterEvent_LoadAllFromFile(ProjectIni ? ProjectIni->FileName() : std::string(), false);
}

void TTimeActionSetup::RunEventButton(const TOpenManager& openManager) {
  TTimeAction* action = FocusedAction();
  if (!action) return;
  std::unique_ptr<TMasterEventList> newEvent;
  std::string select = Choice.SelectedGUID();
  if (Choice.Selected == 0) {
    Modified = true;
    newEvent = std::make_unique<TMasterEventList>(true);
    newEvent->GroupMask = ehTime;
    newEvent->Caption = action->Caption;
    // The GUID is taken here because newEvent is moved into the manager call below.
    select = newEvent->GUID;
    // The action runs the new event from now on, also when the manager is cancelled and the event
    // never reaches the file: the choice then shows it as missing.
    action->Event = newEvent->GUID;
  }
  const TEventButtonAnswer answer = openManager ? openManager(std::move(newEvent), select) : TEventButtonAnswer{};
  if (answer.Saved) Modified = true;
  // Runs after the manager returns, so events it wrote to the file appear in the refilled choice.
  ReloadEvents();
  Choice = FillEventChoice(EventList, ehTime, NoneText);
  ShowEventChoice(Choice, EventList, answer.GUID.empty() ? action->Event : answer.GUID);
}

std::string TTimeActionSetup::SideFileName() const {
  return TimeAction_SideFileName(ProjectIni ? ProjectIni->FileName() : std::string());
}

// The callback answers with an empty text for success and a reason for failure.
bool TTimeActionSetup::CloseQuery(bool& ok, const std::function<TSaveAnswer()>& askSave,
                                  const std::function<bool()>& askOverwrite, std::string* error) {
  return SideFileCloseQuery(
      Modified, FileUnclean, ok, {askSave, askOverwrite}, SideFileName(),
      [this] {
        // The list to save gets copies of the actions, so the rows keep theirs and can still be
        // edited when the write fails and the window stays open.
        TTimeActionList list;
        for (const TTimeActionRow& row : Rows)
          list.push_back({row.Action->Caption, std::make_unique<TTimeAction>(*row.Action)});
        std::string reason;
        if (!TimeAction_SaveAllCaption(ProjectIni ? ProjectIni->FileName() : std::string(), &list, true, &reason))
          return reason.empty() ? std::string("the file could not be written") : reason;
        return std::string();
      },
      error);
}
